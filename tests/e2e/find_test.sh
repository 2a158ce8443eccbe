#!/usr/bin/env bash
# lexidor at 100,000 user words in a real terminal (tmux) of 80 x 30: Find
# and n, and the status line below the screen; the same screen without a
# status line at 80 x 25; a dictionary named on the command line; the
# usage error, which never takes the terminal over.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lexidor_lib.sh"

# The screen stands at rows 3 to 27 of 30; its middle panel row, screen row
# 13, is pane row 15; the status line is row 28.
MIDDLE=15
STATUS=28

# status_is COUNTS PATH LINE: LINE is COUNTS, " | " and PATH, whole or, in
# a line of 79 characters, shortened from the left to "..." and its end.
status_is() {
  local rest=${3#"$1 | "}
  [ "$rest" != "$3" ] || return 1
  [ "$rest" = "$2" ] && return 0
  [ "${#3}" -eq 79 ] && [[ "$rest" == ...* ]] && [[ "$2" == *"${rest#...}" ]]
}

# expect_status COUNTS [PATH]: the status line shows COUNTS and the path
# of the dictionary (by default the one of 100,000 words).
expect_status() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until status_is "$1" "${2:-$path}" "$(screen_line $STATUS)"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "status line '$(screen_line $STATUS)', not '$1 | ${2:-$path}'"
    sleep 0.05
  done
}

big="$E2E_DIR/big"
make_dictionary "$big"
# AAAAA, AAAAB, ...: five letters for the digits of 0 to 99,999 in base 26,
# so that the n-th word is the n-th in order.
awk 'BEGIN { for (i = 0; i < 100000; i++) { w = ""; n = i
       for (k = 0; k < 5; k++) { w = sprintf("%c", 65 + n % 26) w; n = int(n / 26) }
       print w } }' > "$E2E_DIR/words"
"$DICT" save "$big/TAVIN.DIC" "$E2E_DIR/words" > /dev/null
path=$(realpath "$big/TAVIN.DIC")

echo "# find and n in a Word List of 100,000, read off the status line"
start_lexidor "$big" 80 30
expect_status " Word List 1 of 100,000 | Holding List 0"
press /; wait_for "Find:"
press achov Enter                                    # the 40,270th word
wait_row $MIDDLE '║ ACHOV '
expect_status " Word List 40,270 of 100,000 | Holding List 0"
press Space
expect_status " Word List 40,270 of 100,000, 1 marked | Holding List 0"
press / acho Enter                                   # a beginning: its first word
wait_row $MIDDLE '║ ACHOA '
expect_status " Word List 40,249 of 100,000, 1 marked | Holding List 0"
press n
wait_row $MIDDLE '║ ACHOB '
expect_status " Word List 40,250 of 100,000, 1 marked | Holding List 0"
press n n n n n n n n n n n n n n n n n n n n n n n n  # through ACHOZ, the last ACHO word
wait_row $MIDDLE '║ ACHOZ '
expect_status " Word List 40,274 of 100,000, 1 marked | Holding List 0"
press n                                              # and round to the first
wait_row $MIDDLE '║ ACHOA '
expect_status " Word List 40,249 of 100,000, 1 marked | Holding List 0"
press F3 zz Enter                                    # after the last word
expect_status " Word List 100,000 of 100,000, 1 marked | Holding List 0"
press / ab Escape                                    # Escape: nothing moves
wait_gone "Find:"                                    # taken alone, not as Alt+ the next key
expect_status " Word List 100,000 of 100,000, 1 marked | Holding List 0"
press Right
expect_status " Word List 100,000, 1 marked | Holding List 0"
press F1; wait_for "Left / Right Arrows"
press Escape; wait_gone "Left / Right Arrows"
press q                                              # no change made: no question
expect_exit 0

echo "# at 80 x 25 the screen is the same, without the status line"
small="$E2E_DIR/small"
make_dictionary "$small"
printf 'gecko\nhyena\n' > "$E2E_DIR/user-words"
"$DICT" save "$small/TAVIN.DIC" "$E2E_DIR/user-words" > /dev/null
start_lexidor "$small" 80 30
expect_status " Word List 1 of 2 | Holding List 0" "$(realpath "$small/TAVIN.DIC")"
screen_text | sed -n 3,27p > "$E2E_DIR/tall"
[ -z "$(screen_text | sed -n '1,2p;29,30p' | tr -d ' ')" ] || fail "more than the screen and its status line"
press q; expect_exit 0
start_lexidor "$small"
screen_text > "$E2E_DIR/short"
cmp -s "$E2E_DIR/tall" "$E2E_DIR/short" ||
  fail "the screen differs: $(diff "$E2E_DIR/tall" "$E2E_DIR/short")"
screen_text | grep -q "Word List 1 of" && fail "a status line at 25 rows"
press q; expect_exit 0

echo "# a dictionary named on the command line instead of the search"
mkdir -p "$E2E_DIR/elsewhere"
start_pane 80 30 "cd '$E2E_DIR/elsewhere' && PATH=/nonexistent '$LEXIDOR' '$small/TAVIN.DIC'"
wait_for "[H]elp"
wait_row $MIDDLE '║ GECKO '
press q; expect_exit 0
start_pane 80 25 "cd '$big' && '$LEXIDOR' missing.dic"
wait_for "exit status 1"
expect_line 2 '^I cannot find the dictionary!$'

echo "# an unknown option: the usage line, status 2, the terminal untouched"
start_pane 80 25 "'$LEXIDOR' --hlep"
expect_exit 2
expect_line 1 '^lexidor: unknown option --hlep$'
expect_line 2 '^Usage: lexidor \[--help | --version | DICTIONARY\]$'
echo "ok"
