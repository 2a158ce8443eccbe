# Shared by the tests of lexidor itself, sourced after lib.sh: dictionaries,
# a pane that runs lexidor, keys and waits on rows.

LEXIDOR="$BUILD_DIR/lexidor"
DICT="$BUILD_DIR/lexidor-dict"

# A dictionary of a few main words in directory $1.
make_dictionary() {
  mkdir -p "$1"
  printf 'apple\nbanana\ncherry\n' > "$E2E_DIR/main-words"
  "$DICT" build "$1/TAVIN.DIC" --main "$E2E_DIR/main-words" > /dev/null
}

# start_lexidor DIR [WIDTH HEIGHT [VAR=value...]]: runs lexidor in
# directory DIR in a fresh pane (80 x 25 unless given) and, when the pane
# is big enough to show it, waits for the main screen, whole.
start_lexidor() {
  local dir=$1 width=${2:-80} height=${3:-25}
  shift $(($# < 3 ? $# : 3))
  start_pane "$width" "$height" "cd '$dir' && '$LEXIDOR'" "$@"
  if [ "$width" -ge 80 ] && [ "$height" -ge 24 ]; then
    wait_for "[H]elp"
    wait_settled
  fi
}

# press KEY...: sends the keys and waits until the program has read them.
press() {
  send_keys "$@"
  wait_input_read
}

# wait_row N PATTERN: waits until row N matches the grep pattern.
wait_row() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until screen_line "$1" | grep -q -- "$2"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "row $1 does not match '$2'"
    sleep 0.05
  done
}

# wait_gone TEXT: waits until TEXT shows nowhere on the pane.
wait_gone() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while screen_text | grep -qF -- "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "\"$1\" did not go"
    sleep 0.05
  done
}

expect_exit() {  # expect_exit STATUS
  wait_for "exit status $1"
  expect_terminal_given_back
}

# The user words of dictionary $1, on one line.
user_words() { "$DICT" words "$1" | tr '\n' ' '; }
