# Shared by the scripts in this folder: installing what the build needs, and building.
# Sourced, not run.

QUIB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build and the tests need. The tests parse quibconv's JSON with
# nlohmann-json; the package test builds a .deb (dpkg-dev and file compute its dependencies) and
# checks its manual pages and metainfo (groff-base, appstream). Textures as pictures need libspng,
# zlib (the tests' checksums) and libsquish; the real-atlas test renders DejaVu glyphs with FreeType,
# writes them with libpng and compares with ImageMagick, whose decoding every command that reads a
# texture is held against (tests/cli/decoded_pictures_test.cpp, which fails without it). make-font renders with FreeType, packs with
# stb's rect pack and kerns with HarfBuzz. The desktop entry and the MIME type are checked with
# desktop-file-utils and shared-mime-info. bench/run adds CJK letters from fonts-wqy-microhei.
QUIB_PACKAGES=(cmake g++ make pkg-config clang-format libxml2-dev qt6-base-dev libgtest-dev libcli11-dev
  nlohmann-json3-dev locales-all dpkg-dev file groff-base appstream lintian
  libspng-dev zlib1g-dev libsquish-dev libfreetype-dev libpng-dev fonts-dejavu-core fonts-urw-base35 imagemagick libstb-dev libharfbuzz-dev
  desktop-file-utils shared-mime-info unicode-data fonts-wqy-microhei)
# Only for the Windows build (scripts/build-windows): the cross compiler, Wine to run the tests
# and Xvfb for the display Wine's consoles and windows need, dpkg-dev to unpack Debian's libxml2
# sources and the autotools to regenerate its build files as Debian does after patching, the
# GoogleTest sources and CLI11's headers, locales-all for the user locales Wine runs the number
# readings in, ImageMagick to make the window's icon, Wine's own fonts (Tahoma, and Marlett for
# the title bar's boxes), NSIS for the installer, stb's rect pack header for make-font and the
# DejaVu font its tests make fonts from.
QUIB_WINDOWS_PACKAGES=(cmake make pkg-config g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev xvfb
  autoconf automake libtool googletest libcli11-dev nlohmann-json3-dev locales-all imagemagick
  fonts-wine nsis libstb-dev fonts-dejavu-core fonts-urw-base35 unicode-data)
# Only for scripts/screenshot: a virtual X display, xwininfo to find the window, and
# ImageMagick's import to photograph it.
QUIB_SCREENSHOT_PACKAGES=(xvfb x11-utils imagemagick openbox)

# Sets QUIB_SUDO to what runs a command as root: nothing for root, else sudo. Fails when this user
# has neither.
quib_find_root() {
  QUIB_SUDO=()
  [ "$(id -u)" -eq 0 ] && return 0
  command -v sudo >/dev/null 2>&1 || return 1
  QUIB_SUDO=(sudo)
}

quib_install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing missing packages: ${missing[*]}"
  if ! quib_find_root; then
    echo "error: these Debian packages are missing and this user cannot install them:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${QUIB_SUDO[@]}" apt-get update -q || true
  if ! "${QUIB_SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    echo "error: could not install: ${missing[*]}" >&2
    echo "Install them by hand (apt-get install ${missing[*]}) and run this script again." >&2
    return 1
  fi
}

# Fails, naming the files, when a C++ source is not laid out as clang-format lays it out.
quib_check_format() {
  cd "$QUIB_ROOT" || return 1
  local sources
  mapfile -t sources < <(find src tests fuzz bench -name '*.cpp' -o -name '*.h' | sort)
  clang-format --dry-run --Werror "${sources[@]}" >/dev/null 2>&1 && return 0
  local drifted=()
  for file in "${sources[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || drifted+=("$file")
  done
  [ ${#drifted[@]} -eq 0 ] && return 0
  echo "error: not formatted as .clang-format asks (run clang-format -i on them):" >&2
  printf '  %s\n' "${drifted[@]}" >&2
  return 1
}

# Fails, naming the include, when a file in src/ includes a header of a layer above its own or
# of another front end, or when a file outside src/platform includes an operating system's own
# header. The layers, bottom up: errors and platform (each on its own), formats, then the core's
# folders files < containers < game_font, and beside them font_file (font files: FreeType and
# HarfBuzz), which only glyphs above them both may include; then the two front ends (cli, ui),
# which share nothing. Inside ui, the batch rules in src/ui itself
# include no toolkit; the Qt window (src/ui/qt) alone includes Qt, and the Win32 window
# (src/ui/win32) alone the Win32 API's window headers, which are no file system access. Inside
# formats, text/ is at the bottom, numbers/ and picture/ stand on it alone, container/ never reads
# the descriptor, and nothing in src/ includes the tests' reference reader.
quib_check_layers() {
  cd "$QUIB_ROOT" || return 1
  declare -A allowed=(
    [errors]="errors"
    [platform]="platform"
    [formats]="errors platform formats"
    [font_file]="errors platform formats font_file"
    [files]="errors platform formats files"
    [containers]="errors platform formats files containers"
    [game_font]="errors platform formats files containers game_font"
    [glyphs]="errors platform formats font_file files containers game_font glyphs"
    [cli]="errors platform formats font_file files containers game_font glyphs cli"
    [ui]="errors platform formats files containers game_font ui")
  local system_headers='^#include <(unistd|fcntl|malloc|iconv|pthread|strings|dirent|termios|windows|io)\.h>|^#include <(sys|linux)/|^#include <(csignal|signal\.h)>'
  local window_headers='^#include <(windows|commctrl|commdlg|shellapi|objbase)\.h>'
  local qt_headers='^#include <Q'
  # Inside formats, by folder: what each idea may include of the others ("." is the root of
  # formats/, the byte order and the messages every format shares, which include no folder).
  declare -A formats_allowed=(
    [.]="."
    [text]="text"
    [numbers]=". text numbers"
    [picture]=". text picture"
    [container]=". text container"
    [descriptor]=". text numbers container descriptor")
  local wrong=() file layer include toolkit idea target
  while IFS= read -r file; do
    layer=${file#src/}
    layer=${layer%%/*}
    toolkit=""
    case $file in src/ui/qt/*) toolkit=qt ;; src/ui/win32/*) toolkit=win32 ;; esac
    idea=${file#src/formats/}
    [[ $idea == */* ]] && idea=${idea%%/*} || idea=.
    while IFS= read -r include; do
      [[ " ${allowed[$layer]:-} " == *" ${include%%/*} "* ]] || wrong+=("$file: $include")
      [[ $include == reference/* ]] &&
        wrong+=("$file: $include (the reference reader is the tests' own)")
      if [ "$layer" = formats ] && [[ $include == formats/* ]]; then
        target=${include#formats/}
        [[ $target == */* ]] && target=${target%%/*} || target=.
        [[ " ${formats_allowed[$idea]:-} " == *" $target "* ]] ||
          wrong+=("$file: $include (formats/$idea may include only: ${formats_allowed[$idea]:-})")
      fi
      case $include in
        ui/qt/* | ui/win32/*)
          [[ $include == "ui/$toolkit/"* ]] || wrong+=("$file: $include (another window's own)") ;;
      esac
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    if [ "$layer" = ui ] && [ "$toolkit" != qt ]; then
      while IFS= read -r include; do
        wrong+=("$file: $include (Qt belongs to src/ui/qt)")
      done < <(grep -E "$qt_headers" "$file" || true)
    fi
    if [ "$layer" != platform ]; then
      while IFS= read -r include; do
        [ "$toolkit" = win32 ] && [[ $include =~ $window_headers ]] && continue
        wrong+=("$file: $include (the operating system is reached through src/platform)")
      done < <(grep -E "$system_headers|$window_headers" "$file" || true)
    fi
  done < <(find src -name '*.cpp' -o -name '*.h' | sort)
  [ ${#wrong[@]} -eq 0 ] && return 0
  echo "error: includes that run against the layers (errors, platform < formats < files < containers < game_font < glyphs < cli, ui; font_file < glyphs):" >&2
  printf '  %s\n' "${wrong[@]}" >&2
  return 1
}

# Configures (once) and builds the given preset. Quiet unless something goes wrong.
quib_build() {
  local preset=${1:-default}
  local log
  log=$(mktemp)
  cd "$QUIB_ROOT" || return 1
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" --parallel "$(nproc)"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "error: the build failed (preset $preset)" >&2
    return 1
  fi
  grep -E 'warning:' "$log" >&2 || true
  rm -f "$log"
}

# Lets apt-get source fetch Debian's source packages: when no deb-src entry is configured, adds one
# for every archive the machine's deb entries already use (so the sources match the binaries), and
# refreshes the package lists.
quib_enable_deb_src() {
  local sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  grep -qsE '^(deb-src[[:space:]]|Types:.*deb-src)' "${sources[@]}" && return 0

  if ! quib_find_root; then
    echo "error: apt has no deb-src entry and this user cannot add one." >&2
    echo "Add a deb-src line for the archive in /etc/apt/sources.list.d/ as root, then run apt-get update." >&2
    return 1
  fi
  local file deb822='' one_line=''
  for file in "${sources[@]}"; do
    [ -f "$file" ] || continue
    case "$file" in
      *.sources) deb822+=$(sed 's/^Types:.*/Types: deb-src/' "$file")$'\n\n' ;;
      *) one_line+=$(sed -n 's/^deb[[:space:]]/deb-src /p' "$file")$'\n' ;;
    esac
  done
  echo "Adding deb-src entries for the archives apt already uses"
  if [ -n "${deb822//[[:space:]]/}" ]; then
    printf '%s' "$deb822" | "${QUIB_SUDO[@]}" tee /etc/apt/sources.list.d/quib-deb-src.sources >/dev/null
  fi
  if [ -n "${one_line//[[:space:]]/}" ]; then
    printf '%s' "$one_line" | "${QUIB_SUDO[@]}" tee /etc/apt/sources.list.d/quib-deb-src.list >/dev/null
  fi
  "${QUIB_SUDO[@]}" apt-get update -q
}

# Runs the Windows build's tests under Wine, in a fresh Wine prefix under build-windows/ (the one,
# and the settings, the toolchain file gives the tests). The Wine server is kept up for the whole run and its
# services started before ctest: a test would otherwise wait for them to time out, as they hold
# its output open. The server is stopped however the script ends, and one an interrupted run left
# is stopped before its prefix goes.
# Starts a virtual X display for the rest of this shell and exports DISPLAY. Under Wine a
# console, like any window, needs one; the tests read what quibconv shows on a console.
quib_start_virtual_display() {
  local display_file
  display_file=$(mktemp)
  # Xvfb picks a free display number and writes it to the descriptor given.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  QUIB_XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  if [ ! -s "$display_file" ]; then
    rm -f "$display_file"
    echo "error: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
}

quib_test_windows() {
  cd "$QUIB_ROOT" || return 1
  export WINEDEBUG=-all WINEPREFIX=$QUIB_ROOT/build-windows/wine WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  quib_start_virtual_display || return 1
  trap 'wineserver -k >/dev/null 2>&1 || true; kill "$QUIB_XVFB_PID" 2>/dev/null || true' EXIT
  wineserver -p </dev/null
  local status=0
  wine wineboot --init </dev/null >/dev/null 2>&1 || status=$?
  [ $status -eq 0 ] && { ctest --preset windows --parallel "$(nproc)" || status=$?; }
  [ $status -eq 0 ] && { tests/windows/same_outputs.sh build build-windows examples || status=$?; }
  [ $status -eq 0 ] && { quib_test_windows_decoded_pictures || status=$?; }
  [ $status -eq 0 ] && { quib_check_locale_answers || status=$?; }
  return $status
}

# The pictures quibconv.exe writes and shows, held against ImageMagick's decoding of the textures:
# a Windows program cannot run ImageMagick, so the Linux build's test runs quibconv.exe under Wine
# in place of its own quibconv. Fails when the filter finds no case, as when the case is renamed.
quib_test_windows_decoded_pictures() {
  local log status=0
  log=$(mktemp)
  QUIB_WINDOWS_QUIBCONV="$QUIB_ROOT/build-windows/bin/quibconv.exe" build/bin/quib_cli_tests \
    --gtest_filter=DecodedPictures.CommandsWriteAndShowTheDecodersPixels >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test' "$log"; then
    cat "$log" >&2
    echo "error: quibconv.exe under Wine did not write or show ImageMagick's pixels" >&2
    status=1
  else
    echo "quibconv.exe under Wine writes and shows ImageMagick's pixels of the textures"
  fi
  rm -f "$log"
  return $status
}

# The probe's answers in tests/locale_readings/answers, which the Linux tests hold the model of
# the system's number readings to, must be what oleaut32 answers today: asks it again (a few
# seconds, in the running Wine prefix) and fails on any difference.
quib_check_locale_answers() {
  local fresh status=0
  fresh=$(mktemp -d)
  tests/locale_readings/refresh.sh build-windows "$fresh" || status=$?
  if [ $status -eq 0 ] && ! diff -r tests/locale_readings/answers "$fresh" >"$fresh.diff"; then
    sed -n 1,20p "$fresh.diff" >&2
    echo "error: oleaut32 under Wine no longer answers as tests/locale_readings/answers holds." >&2
    echo "Refresh the answers with" >&2
    echo "  tests/locale_readings/refresh.sh build-windows tests/locale_readings/answers" >&2
    echo "then mend the model until the Linux tests agree again, and commit both." >&2
    status=1
  fi
  rm -rf "$fresh" "$fresh.diff"
  return $status
}
