# Shared by the scripts in this folder: installing what the build needs, and building.
# Sourced, not run.

QUIB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build and the tests need. The tests parse quibconv's JSON with
# nlohmann-json; the package test builds a .deb (dpkg-dev and file compute its dependencies) and
# checks its manual pages and metainfo (groff-base, appstream).
QUIB_PACKAGES=(cmake g++ make pkg-config clang-format libxml2-dev qt6-base-dev libgtest-dev libcli11-dev
  nlohmann-json3-dev locales-all dpkg-dev file groff-base appstream)
# Only for scripts/screenshot: a virtual X display, xwininfo to find the window, and
# ImageMagick's import to photograph it.
QUIB_SCREENSHOT_PACKAGES=(xvfb x11-utils imagemagick openbox)

quib_install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "error: these Debian packages are missing and this user cannot install them:" >&2
      echo "  ${missing[*]}" >&2
      echo "Install them as root: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q || true
  if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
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
# header. The layers, bottom up: errors and platform (each on its own), formats, conversion, then
# the two front ends (cli, ui), which share nothing.
quib_check_layers() {
  cd "$QUIB_ROOT" || return 1
  declare -A allowed=(
    [errors]="errors"
    [platform]="platform"
    [formats]="errors platform formats"
    [conversion]="errors platform formats conversion"
    [cli]="errors platform formats conversion cli"
    [ui]="errors platform formats conversion ui")
  local system_headers='^#include <(unistd|fcntl|malloc|iconv|pthread|strings|dirent|termios|windows|io)\.h>|^#include <(sys|linux)/|^#include <(csignal|signal\.h)>'
  local wrong=() file layer include
  while IFS= read -r file; do
    layer=${file#src/}
    layer=${layer%%/*}
    while IFS= read -r include; do
      [[ " ${allowed[$layer]:-} " == *" ${include%%/*} "* ]] || wrong+=("$file: $include")
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    if [ "$layer" != platform ]; then
      while IFS= read -r include; do
        wrong+=("$file: $include (the operating system is reached through src/platform)")
      done < <(grep -E "$system_headers" "$file" || true)
    fi
  done < <(find src -name '*.cpp' -o -name '*.h' | sort)
  [ ${#wrong[@]} -eq 0 ] && return 0
  echo "error: includes that run against the layers (errors, platform < formats < conversion < cli, ui):" >&2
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
