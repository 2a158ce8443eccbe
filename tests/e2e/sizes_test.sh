#!/usr/bin/env bash
# lexidor on terminals of other sizes and kinds: 80 x 24 (the bottom row
# left out, everything usable), smaller (the note: keys kept, Q and Ctrl+C
# quit, asking when the Word List changed), a terminal without an
# alternate screen (cleared at the end), and Ctrl+Z and fg in a shell with
# job control.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lexidor_lib.sh"

work="$E2E_DIR/work"
make_dictionary "$work"
cp "$work/TAVIN.DIC" "$E2E_DIR/before"
unchanged() { cmp -s "$work/TAVIN.DIC" "$E2E_DIR/before" || fail "the dictionary changed"; }

echo "# 80 x 24: rows 1 to 24 of the screen, and all of it works"
start_lexidor "$work" 80 24
expect_line 1 '^ ╔\[ Word List \]'
expect_line 24 '^ ║ *║ \[H\]elp *║ *║$'
screen_text | grep -q 'PgUp/PgDn' && fail "the bottom row shows"
press A; wait_for "Word to add:"
press owl Enter
wait_row 13 '║►OWL '
press H; wait_for "Left / Right Arrows"
press Escape
wait_gone "Left / Right Arrows"
press S; wait_for "Save current word list?"; press Y
expect_exit 0
[ "$(user_words "$work/TAVIN.DIC")" = "OWL " ] || fail "saved: $(user_words "$work/TAVIN.DIC")"
cp "$E2E_DIR/before" "$work/TAVIN.DIC"

echo "# 80 x 20: the note; keys typed meanwhile are kept for the screen"
start_lexidor "$work" 80 20
wait_for "Terminal too small: 80 x 20"
wait_for "Please enlarge it to 80 x 24"
press A; press owl Enter
screen_text | grep -q 'Word to add' && fail "a box showed while too small"
tmux_ resize-window -t e2e -x 80 -y 25
wait_row 13 '║►OWL '

echo "# letters typed into an open box while too small reach it"
press A; wait_for "Word to add:"
tmux_ resize-window -t e2e -x 80 -y 20
wait_for "Terminal too small: 80 x 20"
press e m u
tmux_ resize-window -t e2e -x 80 -y 25
wait_for "Word to add:"
press Enter
wait_for "║►EMU"

echo "# Q in the note asks when the Word List has changes; N goes on, Y ends"
tmux_ resize-window -t e2e -x 80 -y 20
wait_for "Terminal too small: 80 x 20"
press A; press q
wait_for "Abandon changes?"
press n
wait_gone "Abandon changes?"
press C-c
wait_for "Abandon changes?"
press Y
expect_exit 0
unchanged

echo "# Ctrl+C and Q in the note end at once without changes"
for key in C-c Q; do
  start_lexidor "$work" 70 30
  wait_for "Terminal too small: 70 x 30"
  press x "$key"
  expect_exit 0
  screen_text | grep -q "Abandon changes?" && fail "$key asked without changes"
done
unchanged

echo "# no alternate screen: the screen is cleared at the end"
start_lexidor "$work" 80 25 TERM=linux
[ "$(pane_format '#{alternate_on}')" = 0 ] || fail "an alternate screen on TERM=linux"
press Q
expect_exit 0
screen_text | grep -q '[║╔═]' && fail "the frame stayed on the screen"
expect_line 1 '^exit status 0$'

echo "# Ctrl+Z suspends, fg brings the screen back whole"
start_pane 80 25 "PS1='shell> ' bash --norc --noprofile -i"
wait_for "shell>"
send_keys "cd '$work' && '$LEXIDOR'" Enter
wait_for "[H]elp"
press A; press owl Enter
wait_row 13 '║►OWL '
press C-z
wait_for "Stopped"
wait_for_format '#{alternate_on} #{cursor_flag}' "0 1"
send_keys "fg" Enter
wait_for_format '#{alternate_on}' 1
wait_row 13 '║►OWL '
wait_for "[H]elp"
expect_same_as_repaint
press Q; wait_for "Abandon changes?"; press Y
wait_for "shell>"
send_keys "exit" Enter
expect_exit 0
unchanged
echo "ok"
