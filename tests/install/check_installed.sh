#!/usr/bin/env bash
# check_installed.sh PREFIX VERSION BUILD_DIR
#
# Checks an installed tree under PREFIX (bin/rhythmpads, share/...): its
# layout, the desktop entry, AppStream metadata, icons and manual page, then
# runs the installed binary headless from a scratch folder. To show that the
# installed data and recordings are the ones in use (and not the source tree's
# or the build's), it finally breaks the installed copies and checks that the
# app names them, so PREFIX must be a scratch copy.
set -euo pipefail
prefix=$(realpath "$1")
version=$2
build=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
share=$prefix/share/rhythmpads

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# WIDTH HEIGHT of a PNG file, from its header.
png_size() {
  local header
  header=$(od -An -tx1 -N24 "$1" | tr -d ' \n')
  [[ ${header:0:16} == 89504e470d0a1a0a ]] || {
    echo "not a PNG"
    return
  }
  echo "$((16#${header:32:8})) $((16#${header:40:8}))"
}

# Layout.
[[ -x $prefix/bin/rhythmpads ]] || fail "no executable $prefix/bin/rhythmpads"
for file in fonts.json sprites.json catalogue.json sounds.json links.json settings.json rhythms.json; do
  [[ -f $share/data/$file ]] || fail "data/$file not installed"
done
for folder in images screens; do
  [[ -n $(ls -A "$share/data/$folder") ]] || fail "data/$folder/ is empty"
done
[[ ! -e $share/data/maker_site ]] || fail "data/maker_site/ is not for the app but was installed"
built=$(find "$build/recordings" -maxdepth 1 -name '*.flac' | wc -l)
installed=$(find "$share/recordings" -maxdepth 1 -name '*.flac' | wc -l)
((built > 0)) || fail "the build has no recordings"
((installed == built)) || fail "$installed recordings installed, $built built"
desktop=$prefix/share/applications/rhythmpads.desktop
grep -qx 'Exec=rhythmpads' "$desktop" || fail "$desktop: no Exec=rhythmpads"
grep -qx 'Icon=rhythmpads' "$desktop" || fail "$desktop: no Icon=rhythmpads"
desktop-file-validate "$desktop" || fail "$desktop does not validate"
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
[[ $(wc -l <<< "$metainfo") -eq 1 && -n $metainfo ]] || fail "expected one metainfo file: $metainfo"
grep -q '<launchable type="desktop-id">rhythmpads.desktop</launchable>' "$metainfo" ||
  fail "$metainfo does not launch rhythmpads.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo has no release $version"
appstreamcli validate --no-net "$metainfo" > "$work/appstream.log" ||
  fail "$metainfo does not validate: $(cat "$work/appstream.log")"
icons=$prefix/share/icons/hicolor
grep -q '<svg' "$icons/scalable/apps/rhythmpads.svg" || fail "no SVG icon"
# The sizes menus and docks ask for, and every PNG as large as its folder says.
for size in 16 32 48 256; do
  [[ -f $icons/${size}x$size/apps/rhythmpads.png ]] || fail "no ${size}x$size icon"
done
for png in "$icons"/*x*/apps/rhythmpads.png; do
  folder=${png#"$icons/"}
  folder=${folder%%/*}
  [[ $(png_size "$png") == "${folder%x*} ${folder#*x}" ]] ||
    fail "$png is not a $folder PNG: $(png_size "$png")"
done
manual=$prefix/share/man/man6/rhythmpads.6.gz
[[ -f $manual ]] || fail "no manual page $manual"
gzip -dc "$manual" | sed 's/\\-/-/g' > "$work/manual.txt"

app=$prefix/bin/rhythmpads
run_dir=$work/run
mkdir -p "$run_dir/storage"
cd "$run_dir"

# Command line.
"$app" --help > help.txt || fail "--help exit status $?"
for option in --headless --frames --input --trace --screenshot --audio-out --storage --today \
  --maker-server --store --ca-file --http-replies --ads --start-screen --data --version; do
  grep -q -- "$option" help.txt || fail "--help does not list $option"
done
# The manual page describes every option --help lists.
for option in $(grep -oE '(^|[ ,])--?[a-z][a-z-]*' help.txt | tr -d ' ,' | sort -u); do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" "$work/manual.txt" ||
    fail "the manual page does not describe $option"
done
for file in check_.ini recordings/ share/rhythmpads/data; do
  grep -qF -- "$file" "$work/manual.txt" || fail "the manual page does not name $file"
done
[[ $("$app" --version) == "rhythmpads $version" ]] || fail "--version printed: $("$app" --version)"

# Lines on stderr other than the advertising stand-in's notes (a missing or
# unreadable recording would show here too).
check_stderr() {
  if grep -v '^INFO: AdMob: ' "$1" | grep -q .; then
    cat "$1" >&2
    fail "$2 wrote to stderr"
  fi
}
# The screen of frame N of a trace.
screen_of() {
  grep -o "^{\"frame\":$2,\"screen\":\"[^\"]*\"" "$1" | sed 's/.*"screen":"//; s/"$//'
}

# The launch: the availability gate's reply is "1", so frame 181 is first_page.
echo "3 0 1" > replies.txt
status=0
"$app" --headless --frames 200 --storage storage --today 2026-03-01 \
  --http-replies replies.txt --trace launch.jsonl 2> launch.err || status=$?
((status == 0)) || fail "launch run exit status $status: $(cat launch.err)"
check_stderr launch.err "the launch run"
[[ $(wc -l < launch.jsonl) -eq 201 ]] || fail "launch trace has $(wc -l < launch.jsonl) lines"
[[ $(screen_of launch.jsonl 181) == first_page ]] || fail "frame 181 is not on first_page"
[[ $(screen_of launch.jsonl 200) == first_page ]] || fail "frame 200 is not on first_page"

# A pad on the first rhythm screen plays its recording: pad 1, where the
# screen's first frame places it (the view starts at the top).
"$app" --headless --start-screen room_1_sharqy_1 --frames 1 --storage storage \
  --trace look.jsonl 2> look.err || fail "look run: $(cat look.err)"
pad_at=$(grep -o '"type":"sngs_1","x":[0-9.]*,"y":[0-9.]*' look.jsonl | head -n 1 |
  sed 's/.*"x":\([0-9.]*\),"y":\([0-9.]*\)/\1 \2/')
[[ -n $pad_at ]] || fail "pad 1 is not on room_1_sharqy_1"
printf '10 down %s\n12 up %s\n' "$pad_at" "$pad_at" > pad.txt
status=0
"$app" --headless --start-screen room_1_sharqy_1 --frames 30 --storage storage \
  --input pad.txt --trace pad.jsonl 2> pad.err || status=$?
((status == 0)) || fail "pad run exit status $status: $(cat pad.err)"
check_stderr pad.err "the pad run"
grep -q '"op":"play","sound":[0-9]*,"loop":true' pad.jsonl || fail "the pad played nothing"

# The installed recordings are the ones read: empty them and the app names them.
for file in "$share"/recordings/*.flac; do : > "$file"; done
"$app" --headless --start-screen room_1_sharqy_1 --frames 30 --storage storage \
  --input pad.txt 2> broken_sound.err || true
grep -q "cannot decode $share/recordings/" broken_sound.err ||
  fail "emptied installed recordings were not the ones read"

# The installed data folder is the default one: break it and the app names it.
echo '{' > "$share/data/settings.json"
status=0
"$app" --headless --frames 5 --storage storage 2> broken_data.err || status=$?
((status == 3)) || fail "broken installed settings.json: exit status $status, expected 3"
grep -q "$share/data/settings.json" broken_data.err ||
  fail "broken installed settings.json not named: $(cat broken_data.err)"

echo "installed tree at $prefix: layout, metadata, command line and headless runs as expected"
