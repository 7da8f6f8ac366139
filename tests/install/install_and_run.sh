#!/usr/bin/env bash
# install_and_run.sh CMAKE BUILD_DIR VERSION
#
# Installs BUILD_DIR into a scratch prefix, checks the layout, then runs the
# installed binary headless from a scratch folder. To show that the installed
# data and recordings are the ones in use (and not the source tree's or the
# build's), it finally breaks the installed copies and checks that the app
# names them.
set -euo pipefail
cmake_command=$1
build=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
share=$prefix/share/rhythmpads

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake_command" --install "$build" --prefix "$prefix" > "$work/install.log"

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
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/rhythmpads.svg" || fail "no SVG icon"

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

# A pad on the first rhythm screen plays its recording.
printf '10 down 84 400\n12 up 84 400\n' > pad.txt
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

echo "install at $prefix: layout, command line and headless runs as expected"
