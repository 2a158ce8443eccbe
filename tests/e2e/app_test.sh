#!/usr/bin/env bash
# lexidor in a real terminal (tmux): a whole session of editing, word files,
# help and Save, checked afterwards with lexidor-dict; Quit with and without
# changes; the failure line; a kill in the middle of a session; a Save that
# finds the disk full.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lexidor_lib.sh"

echo "# no dictionary: the failure line, exit status 1"
mkdir -p "$E2E_DIR/empty"
start_pane 80 25 "cd '$E2E_DIR/empty' && PATH=/nonexistent '$LEXIDOR'"
wait_for "exit status 1"
expect_line 1 '^Loading words from dictionary\.\.\.$'
expect_line 2 '^I cannot find the dictionary!$'

echo "# a session: add, mark, exchange, delete, word files, help, Save"
work="$E2E_DIR/work"
make_dictionary "$work"
printf 'gecko\r\nhyena\r\napple\r\n' > "$work/in.txt"
start_lexidor "$work"
press A; wait_for "Word to add:"
press walrus Enter
press a; press zebra Enter
press A; press ibis Enter
# Words come marked; the first one added holds the cursor.
wait_row 12 '║►IBIS '
wait_row 13 '║►WALRUS '
wait_row 14 '║►ZEBRA '
# Move all three to the Holding List, then IBIS alone back.
press E; wait_for "Are you sure?"; press y
wait_row 13 '║ *║.*║►IBIS '
press Right Down Space Down Space
press E y
press Left
wait_row 12 '║ WALRUS *║$'
wait_row 13 '^ ║►IBIS .*║ ZEBRA '
# Load a word file into the Word List, unmarking it first.
press L; wait_for "Unmark Current list?"; press Y
wait_for "File to add:"; press in.txt Enter
wait_row 12 '║►HYENA '
wait_row 13 '║ IBIS '
# Delete what the file added: GECKO, HYENA and APPLE (a main word, but
# the list does not know that).
press D Y
wait_row 12 '^ ║  *║'
press W; wait_for "File write to:"; press out.txt Enter
press H; wait_for "Left / Right Arrows"
press Enter; wait_for "Load a file containing"
press Enter; wait_for "Unmark all words in the"
press Enter
wait_for "[H]elp"
press S; wait_for "Save current word list?"; press Y
expect_exit 0
[ "$(cat "$work/out.txt")" = $'IBIS\r' ] || fail "out.txt holds: $(od -c "$work/out.txt")"
[ "$(user_words "$work/TAVIN.DIC")" = "IBIS " ] || fail "saved: $(user_words "$work/TAVIN.DIC")"

echo "# a full panel after many keys shows what a repaint shows"
many="$E2E_DIR/many"
make_dictionary "$many"
# Sixty words whose letters stand for the digits of 100 to 159.
awk 'BEGIN { for (i = 100; i < 160; i++) { w = ""; n = i
       while (n > 0) { w = sprintf("%c", 97 + n % 10) w; n = int(n / 10) }
       printf "%sword\r\n", w } }' > "$many/words.txt"
start_lexidor "$many"
press L; wait_for "File to add:"; press words.txt Enter
wait_for "BAAWORD"
for key in Down Down Down NPage Down Down Up NPage Down End Up Up Home Down NPage; do
  press "$key"
done
expect_same_as_repaint
press A; wait_for "Word to add:"
press ocelot BSpace BSpace
wait_row 11 "║   ocel  "
expect_same_as_repaint
press Enter
wait_row 11 '║  *║  *║$'
press Right Down Left Down Down
expect_same_as_repaint
press Q; wait_for "Abandon changes?"; press Y
expect_exit 0

echo "# the saved words come back; Quit without changes asks nothing"
start_lexidor "$work"
wait_row 13 '^ ║ IBIS '
cp "$work/TAVIN.DIC" "$E2E_DIR/before"
press Right A; press owl Enter   # the Holding List only: no change
press Q
expect_exit 0
cmp -s "$work/TAVIN.DIC" "$E2E_DIR/before" || fail "Quit changed the dictionary"

echo "# Quit with changes asks first; N goes on, Y ends"
start_lexidor "$work"
press A; press owl Enter
press Q; wait_for "Abandon changes?"
press N
wait_for "║►OWL"
press Q; wait_for "Abandon changes?"; press Y
expect_exit 0
cmp -s "$work/TAVIN.DIC" "$E2E_DIR/before" || fail "Quit changed the dictionary"

echo "# SIGTERM in the middle of a session"
start_lexidor "$work"
press A; press owl Enter
wait_for "║►OWL"
shell=$(pane_format '#{pane_pid}')
pid=$(pgrep -P "$shell" -x lexidor) || fail "no lexidor process"
kill -TERM "$pid"
expect_exit 143
cmp -s "$work/TAVIN.DIC" "$E2E_DIR/before" || fail "the kill changed the dictionary"

echo "# a Save into a full file system leaves the dictionary and the program"
full="$E2E_DIR/full"
mkdir -p "$full"
if mount -t tmpfs -o size=256k tmpfs "$full" 2>/dev/null; then
  trap 'tmux_ kill-server 2>/dev/null || true; umount "$full" || true; e2e_cleanup' EXIT
  make_dictionary "$full"
  cp "$full/TAVIN.DIC" "$E2E_DIR/before-full"
  head -c 10M /dev/zero > "$full/filler" 2>/dev/null || true
  # Found along PATH, so that no process of the pane stands in the mount.
  start_pane 80 25 "cd '$E2E_DIR/empty' && PATH='$full' '$LEXIDOR'"
  wait_for "[H]elp"
  press A; press owl Enter
  press S Y
  wait_for "Save failed: write the new file in"
  wait_for "left on device"
  press Enter
  wait_for "║►OWL"
  press Q Y
  expect_exit 0
  cmp -s "$full/TAVIN.DIC" "$E2E_DIR/before-full" || fail "the failed Save changed the dictionary"
  [ "$(ls -A "$full")" = "$(printf 'TAVIN.DIC\nfiller')" ] || fail "left behind: $(ls -A "$full")"
else
  echo "  skipped: cannot mount a small tmpfs here"
fi
echo "ok"
