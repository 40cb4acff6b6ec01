#!/bin/sh
# The game as a user runs it without a terminal: twice through redirected input, in a session of
# its own (no /dev/tty), so that the unlock word and the keys both come from standard input.
#   tests/redirected_run.sh GAME WORD
# An empty word must give page a and the locked box; WORD, the build's unlock word, must give page A
# and the unlocked box (skipped when WORD is empty: the build was given none for its tests).
# Needs only sh, setsid and grep, so the Debian package build runs it too.
set -eu
game=$1
word=$2
pages=$(dirname "$0")/../viewer/pages

fail() {
  echo "redirected_run: $*" >&2
  exit 1
}

# Prints the game's standard output for the word $1 and then the keys $2; fails on any exit
# status but 0.
run() {
  status=0
  output=$(printf '%s\n%s' "$1" "$2" | timeout 60 setsid -w "$game" 2>/dev/null) || status=$?
  [ "$status" -eq 0 ] || fail "$game exited with status $status for the keys '$2'"
  printf '%s\n' "$output"
}

locked=$(run '' 'a*')
printf '%s\n' "$locked" | grep -qF "$(head -n 1 "$pages/lower/a.txt")" || fail "no page a"
printf '%s\n' "$locked" | grep -qF 'Pieleen meni, otan osaa.' || fail "an empty word unlocked it"

if [ -z "$word" ]; then
  echo "redirected_run: $game runs through redirected input, locked (no unlock word given)"
  exit 0
fi
unlocked=$(run "$word" 'A*')
printf '%s\n' "$unlocked" | grep -qF "$(head -n 1 "$pages/upper/A.txt")" || fail "no page A"
printf '%s\n' "$unlocked" | grep -qF 'JEP! Salasana on oikea!' || fail "'$word' did not unlock it"

echo "redirected_run: $game runs through redirected input, locked and unlocked"
