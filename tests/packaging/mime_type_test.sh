#!/usr/bin/env bash
# The package's MIME type for containers compiles with shared-mime-info (by the *.quib glob and by
# the magic "biuq" at offset 0), and the desktop entry opens it and DDS textures with their paths.
#   mime_type_test.sh MIME_XML DESKTOP_FILE
set -euo pipefail
mime_xml=$1
desktop=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
mkdir "$database/packages"
cp "$mime_xml" "$database/packages/"
# It warns that the scratch folder is not where applications look; a bad definition fails it.
update-mime-database "$database" >"$database.log" 2>&1 || { cat "$database.log" >&2; fail "update-mime-database failed"; }
rm -f "$database.log"
grep -qx 'application/x-quib:\*\.quib' <(cut -d: -f2- "$database/globs2") ||
  fail "no *.quib glob for application/x-quib"
grep -q 'application/x-quib' "$database/magic" && grep -qa 'biuq' "$database/magic" ||
  fail "no biuq magic for application/x-quib"

grep -qx 'Exec=quib-converter %F' "$desktop" || fail "Exec does not pass the files"
grep -qx 'MimeType=application/x-quib;image/x-dds;' "$desktop" || fail "MimeType lacks the types"
