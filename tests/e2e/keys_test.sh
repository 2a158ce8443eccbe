#!/usr/bin/env bash
# lexidor's keys under several TERM values, sent as the raw bytes of other
# terminals: keypad keys, sequences of the other cursor mode, unknown
# sequences, Alt with a digit and an undecodable byte never turn into
# commands; Home and End work.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lexidor_lib.sh"

work="$E2E_DIR/work"
make_dictionary "$work"
"$DICT" insert "$work/TAVIN.DIC" ant bee cow > /dev/null
cp "$work/TAVIN.DIC" "$E2E_DIR/before"

for term in xterm-256color tmux-256color screen linux; do
  echo "# TERM=$term"
  start_lexidor "$work" 80 25 TERM=$term
  # Keypad Enter, 1 and 3 in application mode once asked to mark all, quit
  # and save; Up and Left of the other cursor mode opened the add box and
  # the delete question; Alt+2 answered N.
  press -H 1b 4f 4d
  press -H 1b 4f 71
  press -H 1b 4f 73
  press -H 1b 5b 41
  press -H 1b 5b 44
  press -H 1b 5b 39 39 7e
  press -H 1b 32
  press -H ff
  press -H 1b 5b 34 7e     # End, as tmux and screen send it
  press Space
  wait_for "║►COW"
  press -H 1b 5b 31 7e     # Home
  press Space
  wait_for "║►ANT"
  press End Space Home KPEnter
  wait_gone "║►COW"
  # Alt+1 and Alt+2 once answered N; no extended key answers now.
  press D; wait_for "Are you sure?"
  press -H 1b 31
  press -H 1b 32
  press F6 S-F6
  screen_text | grep -qF "Are you sure?" || fail "a key with Alt or a function key answered"
  press n; wait_gone "Are you sure?"
  for question in "Are you sure?" "Word to add" "Save current" "Abandon"; do
    screen_text | grep -qF "$question" && fail "a key asked \"$question\""
  done
  # An undecodable byte leaves the keyboard working.
  press -H ff
  press q
  expect_exit 0
  cmp -s "$work/TAVIN.DIC" "$E2E_DIR/before" || fail "the dictionary changed"
done
echo "ok"
