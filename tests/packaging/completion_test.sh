#!/usr/bin/env bash
# quibconv's bash completion offers the options of the command being typed, and all of them
# before a command. bash-completion's own helpers are stood in for, so that only the script is
# tested: _init_completion splits the line as bash does for a simple line.
set -uo pipefail  # not -e: compgen fails when nothing matches
script=$1

_init_completion() {
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
}
_filedir() { COMPREPLY=("files:$*"); }
complete() { :; }
source "$script"

failures=0
expect() {
    local line=$1 expected=$2
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quibconv
    local got="${COMPREPLY[*]}"
    if [[ $got != "$expected" ]]; then
        echo "\"$line\": expected \"$expected\", got \"$got\"" >&2
        failures=$((failures + 1))
    fi
}

expect "quibconv info -" "-r --recursive --keep-going -q --quiet -h --help -- --json"
expect "quibconv info --" "--recursive --keep-going --quiet --help -- --json"
expect "quibconv pack --" "--recursive --keep-going --quiet --help -- --output-dir --no-clobber --verbose --png"
expect "quibconv texture --" "--keep-going --quiet --help -- --output-dir --no-clobber --verbose"
expect "quibconv unpack -n --o" "--output-dir"
expect "quibconv info --o" ""
expect "quibconv --j" "--json"
expect "quibconv -o " "files:-d"
expect "quibconv pack " "files:dds"
expect "quibconv texture " "files:@(dds|png)"
expect "quibconv make-font --s" "--size --spacing --shadow"
expect "quibconv make-font --u" "--unpacked"
expect "quibconv make-font " "files:@(ttf|otf|ttc|pfb)"
expect "quibconv make-font --f" "--face"
expect "quibconv make-font --k" ""
expect "quibconv make-font a.ttf --face " ""
expect "quibconv make-f" "make-font"
expect "quibconv make-font a.ttf -o " "files:quib"
expect "quibconv unpack -o " "files:-d"
expect "quibconv make-font a.ttf --like " "files:quib"
expect "quibconv make-font a.ttf --size " ""
expect "quibconv make-font a.ttf --texture a" "auto"
expect "quibconv make-font a.ttf --chars " "cp1250"
expect "quibconv ch" "check"
expect "quibconv check -" "-r --recursive -q --quiet -h --help -- --json --text --chars"
expect "quibconv check " "files:@(quib|xml)"
expect "quibconv check a.quib --text " "files:"
expect "quibconv check a.quib --text a.txt " "files:"
expect "quibconv check a.quib --text a.txt -r " "files:@(quib|xml)"
expect "quibconv check a.quib --chars " "cp1250"
expect "quibconv make-font a.ttf --chars-from a.txt " "files:"
expect "quibconv make-font --o" "--output-dir --outline --outline-colour"
expect "quibconv make-font --m" "--match-style"
expect "quibconv make-font a.ttf --outline-colour " ""
expect "quibconv make-font a.ttf --shadow " "none"
expect "quibconv add-glyphs a.quib --o" "--output-dir --outline --outline-colour"
expect "quibconv add-glyphs a.quib --m" "--match-style"
expect "quibconv add-glyphs a.quib --shadow " "none"
expect "quibconv pre" "preview"
expect "quibconv preview " "files:@(quib|xml)"
expect "quibconv preview a.quib --c" "--compare"
expect "quibconv preview a.quib --compare " "files:@(quib|xml)"
expect "quibconv preview a.quib -o " "files:png"
expect "quibconv preview a.quib --text-file " "files:"
expect "quibconv preview a.quib --scale " ""
expect "quibconv preview a.quib --b" "--boxes --background"
expect "quibconv preview a.quib --p" ""
expect "quibconv add-glyphs a.quib --r" "--replace"
expect "quibconv add-glyphs a.quib --replace " "cp1250"
expect "quibconv add-glyphs a.quib --g" "--glyph"
expect "quibconv add-glyphs a.quib --glyph " ""
exit $((failures > 0))
