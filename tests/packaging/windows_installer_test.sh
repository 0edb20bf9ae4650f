#!/usr/bin/env bash
# The Windows installer under Wine, as a user who installs it unattended for themselves: the
# programs land in the per-user programs folder with a Start-menu entry, an entry in Apps, "Open
# with" for containers and quibconv on the user's PATH; the installed quibconv.exe converts the example font; the
# uninstaller then takes away everything the installer put there, and nothing else.
#   tests/packaging/windows_installer_test.sh INSTALLER EXAMPLES
# Wine's settings (WINEPREFIX and the rest) come from the caller, as for the Windows tests.
set -euo pipefail

installer=$(realpath "$1")
examples=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A Windows path as this machine sees it.
unix_path() { winepath -u "$1" 2>/dev/null; }

# The user's PATH as the registry holds it ("" when there is none).
user_path() {
  { wine reg query 'HKCU\Environment' /v Path 2>/dev/null || true; } | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuibConverter'
programs=$(unix_path "$(wine cmd /c echo '%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")/Programs
folder="$programs/Quib Converter"
start_menu=$(unix_path "$(wine cmd /c echo '%APPDATA%' 2>/dev/null | tr -d '\r')")
start_menu="$start_menu/Microsoft/Windows/Start Menu/Programs"
path_before=$(user_path)

# Installing: the programs, their entries, the PATH.
wine "$installer" /S /CurrentUser /AddToPath >/dev/null 2>&1 || fail "the installer failed"
for name in quib-converter.exe quibconv.exe README.txt LICENSE.txt uninstall.exe examples/tiny.quib; do
  [ -f "$folder/$name" ] || fail "not installed: $name"
done
[ -f "$start_menu/Quib Converter.lnk" ] || fail "no Start-menu entry"
wine reg query "$uninstall_key" /v QuietUninstallString >/dev/null 2>&1 || fail "not listed in Apps"
installed=$(wine winepath -w "$folder" 2>/dev/null | tr -d '\r')
[[ ";$(user_path);" == *";$installed;"* ]] || fail "quibconv is not on the PATH: $(user_path)"
opens=$(wine reg query 'HKCU\Software\Classes\QuibConverter.Container\shell\open\command' /ve 2>/dev/null | tr -d '\r')
[[ $opens == *"\"$installed\\quib-converter.exe\" \"%1\""* ]] || fail "no \"Open with\" for containers: $opens"
wine reg query 'HKCU\Software\Classes\.quib\OpenWithProgids' /v QuibConverter.Container >/dev/null 2>&1 ||
  fail "containers do not offer the window in \"Open with\""

# The installed quibconv converts the example font, found through the PATH as a user's cmd finds it.
cp "$examples/tiny.quib" "$work/"
(cd "$work" && wine cmd /c 'quibconv unpack tiny.quib' >/dev/null 2>&1) || fail "the installed quibconv failed"
cmp -s "$work/tiny.xml" "$examples/tiny.xml" || fail "the installed quibconv wrote another descriptor"
cmp -s "$work/tiny.dds" "$examples/tiny.dds" || fail "the installed quibconv wrote another texture"

# Uninstalling. The uninstaller runs a copy of itself and returns at once; the copy is done when
# the folder has gone. (A bound, so that a broken uninstaller fails the test instead of hanging it.)
wine "$folder/uninstall.exe" /S /CurrentUser >/dev/null 2>&1 || fail "the uninstaller failed"
for _ in $(seq 600); do [ -e "$folder" ] || break; sleep 0.2; done
[ -e "$folder" ] && fail "left behind: $(find "$folder" | tr '\n' ' ')"
[ -e "$start_menu/Quib Converter.lnk" ] && fail "the Start-menu entry is left"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "still listed in Apps"
for key in QuibConverter.Container .quib Applications\\quib-converter.exe .dds\\OpenWithList; do
  wine reg query "HKCU\\Software\\Classes\\$key" >/dev/null 2>&1 && fail "left in the registry: $key"
done
[ "$(user_path)" == "$path_before" ] || fail "the PATH was not put back: '$(user_path)', was '$path_before'"

[ "$failures" -eq 0 ] && echo "The installer installs, works and uninstalls cleanly"
exit $((failures > 0))
