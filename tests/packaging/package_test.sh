#!/usr/bin/env bash
# Builds the Debian package from this build folder, unpacks it into a scratch folder the way
# dpkg would lay it out, checks what it holds, and converts the example font and makes a font
# with the installed quibconv.
#   package_test.sh BUILD_DIR EXAMPLES_DIR
set -euo pipefail
build_dir=$1
examples_dir=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

# The dependencies come from dpkg-shlibdeps, so the libraries both programs link must be there.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libxml2 libqt6widgets6 libstdc++6 libc6 libfreetype6 libharfbuzz0b; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for file in \
  usr/bin/quibconv \
  usr/bin/quib-converter \
  usr/libexec/quib-converter/quibconv-make-font \
  usr/share/applications/quib-converter.desktop \
  usr/share/mime/packages/quib-converter.xml \
  usr/share/metainfo/io.github.quib_converter.QuibConverter.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/quib-converter.svg \
  usr/share/icons/hicolor/16x16/apps/quib-converter.png \
  usr/share/icons/hicolor/256x256/apps/quib-converter.png \
  usr/share/man/man1/quibconv.1.gz \
  usr/share/man/man1/quib-converter.1.gz \
  usr/share/bash-completion/completions/quibconv \
  usr/share/doc/quib-converter/copyright; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "the metainfo file is not valid"; }
fi
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1) || fail "groff cannot read $page"
  [ -z "$warnings" ] || fail "$page: $warnings"
done
bash -n "$root/usr/share/bash-completion/completions/quibconv" || fail "the completion script does not parse"
if command -v lintian >/dev/null; then
  # Errors and warnings fail; lintian's notes on what Debian's own build tools would do (such as
  # dropping .comment sections) do not.
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian finds fault with the package"; }
fi

# The installed program converts the example font there and back, byte for byte.
work="$scratch/work"
mkdir "$work"
cp "$examples_dir/tiny.quib" "$work/"
"$root/usr/bin/quibconv" unpack "$work/tiny.quib"
cmp "$work/tiny.xml" "$examples_dir/tiny.xml" || fail "unpacked descriptor differs"
cmp "$work/tiny.dds" "$examples_dir/tiny.dds" || fail "unpacked texture differs"
rm "$work/tiny.quib"
"$root/usr/bin/quibconv" pack "$work/tiny.dds"
cmp "$work/tiny.quib" "$examples_dir/tiny.quib" || fail "packed container differs"
# make-font is the program quibconv hands the command to, installed in libexec.
"$root/usr/bin/quibconv" make-font -q /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  --chars 65-90 -o "$work/made.quib"
"$root/usr/bin/quibconv" info -q "$work/made.quib" | grep -qE '^  charCount +26$' ||
  fail "the installed make-font did not make the font"
echo "package ok: $(basename "$deb")"
