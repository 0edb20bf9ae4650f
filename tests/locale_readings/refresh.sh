#!/usr/bin/env bash
# Asks oleaut32, under Wine, how it reads the locale readings corpus in each measured user locale,
# and writes its answers, one file per locale, into a folder:
#   tests/locale_readings/refresh.sh WINDOWS_BUILD OUTPUT_FOLDER
# tests/locale_readings/answers/ is such a folder, kept in the repository; refresh it with
#   tests/locale_readings/refresh.sh build-windows tests/locale_readings/answers
# Wine takes the user locale from LANG and LC_ALL when a process starts, so one prefix serves
# every locale: WINEPREFIX when set, else the build's own (made here when missing, about ten
# seconds).
set -euo pipefail

build=$(realpath "$1")
output=$(realpath -m "$2")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEPREFIX=${WINEPREFIX:-$build/wine}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wine wineboot --init </dev/null >"$work/wineboot.log" 2>&1
fi

# Relative names: the programs run in the work folder, which Wine reaches through its drive Z:.
cd "$work"
wine "$build/bin/write_locale_corpus.exe" corpus.txt </dev/null >log.txt 2>&1 || {
  cat log.txt >&2
  exit 1
}
mkdir -p "$output"
for locale in en_US de_DE cs_CZ pl_PL fr_FR; do
  name=${locale/_/-}
  LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 wine "$build/bin/locale_readings_probe.exe" \
    corpus.txt "$name.tsv" </dev/null >log.txt 2>&1 || {
    cat log.txt >&2
    exit 1
  }
  if [ "$(head -n 1 "$name.tsv")" != "# user locale $name" ]; then
    echo "error: Wine ran the probe in $(head -n 1 "$name.tsv"), not in $name;" \
      "is the $locale.UTF-8 locale installed (locales-all)?" >&2
    exit 1
  fi
  cp "$name.tsv" "$output/$name.tsv"
done
