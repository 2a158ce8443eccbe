#!/usr/bin/env bash
# lexidor ended by SIGTERM or SIGHUP at random moments of a session, a Save
# included: every time the terminal is given back with its modes, and the
# dictionary is the old file or the saved one, and sound.
. "$(dirname "$0")/lib.sh"

LEXIDOR="$BUILD_DIR/lexidor"
DICT="$BUILD_DIR/lexidor-dict"
work="$E2E_DIR/work"
mkdir -p "$work"

# A dictionary with enough user words that a Save takes long enough to be
# caught in the middle: its countdown shows on the screen before the signal
# is sent.
printf 'apple\nbanana\ncherry\n' > "$E2E_DIR/main-words"
"$DICT" build "$E2E_DIR/before" --main "$E2E_DIR/main-words" > /dev/null
awk 'BEGIN { srand(3); for (i = 0; i < 100000; i++) { w = "";
       n = 3 + int(rand() * 8); for (j = 0; j < n; j++) w = w sprintf("%c", 65 + int(rand() * 26));
       print w } }' > "$E2E_DIR/user-words"
"$DICT" save "$E2E_DIR/before" "$E2E_DIR/user-words" > /dev/null
# What a Save that adds OWL leaves.
{ "$DICT" words "$E2E_DIR/before"; echo OWL; } > "$E2E_DIR/saved-words"
cp "$E2E_DIR/before" "$E2E_DIR/saved"
"$DICT" save "$E2E_DIR/saved" "$E2E_DIR/saved-words" > /dev/null

press() { send_keys "$@"; wait_input_read; }

# The status the run in the pane ended with, once it has ended.
exit_status() {
  wait_for "exit status"
  screen_text | sed -n 's/^exit status //p'
}

# A session with OWL added, on a fresh copy of the dictionary.
start_session() {
  cp "$E2E_DIR/before" "$work/TAVIN.DIC"
  start_pane 80 25 "cd '$work' && '$LEXIDOR'"
  wait_for "[H]elp"
  press A; press owl Enter
}

RANDOM=11
old=0 new=0
for round in 1 2 3 4 5 6 7 8; do
  signal=TERM
  [ $((round % 2)) = 0 ] && signal=HUP
  by_signal=$((128 + $(kill -l "$signal")))
  # Rounds 1 to 4 end in the middle of the session, 5 to 8 in the middle of
  # the Save, once its countdown shows. A Save may still end on its own
  # before the signal reaches it (a busy machine takes long to show the
  # countdown); that round is run again, at most five times.
  for attempt in 1 2 3 4 5; do
    start_session
    # Found before the moment comes, so that the signal follows the
    # countdown as closely as a shell can send it.
    shell=$(pane_format '#{pane_pid}')
    pid=$(pgrep -P "$shell" -x lexidor) || fail "round $round: lexidor is not running"
    if [ "$round" -gt 4 ]; then
      send_keys S Y
      deadline=$((SECONDS + E2E_TIMEOUT))
      until screen_text | grep -qE "Words to save|exit status"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "round $round: no countdown of the Save"
        sleep 0.02
      done
    else
      sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    fi
    kill -"$signal" "$pid" 2>/dev/null || true
    status=$(exit_status)
    # The run ends by the signal, not on its own: a Save that finished
    # before the signal arrived would prove nothing about a signal during
    # a Save.
    [ "$status" = "$by_signal" ] && break
    [ "$round" -gt 4 ] && [ "$status" = 0 ] && [ "$attempt" -lt 5 ] ||
      fail "round $round (SIG$signal, attempt $attempt): exit status $status, not $by_signal"
    cmp -s "$work/TAVIN.DIC" "$E2E_DIR/saved" || fail "round $round: a Save that ended well left another file"
  done
  expect_terminal_given_back
  if cmp -s "$work/TAVIN.DIC" "$E2E_DIR/before"; then
    old=$((old + 1))
  elif cmp -s "$work/TAVIN.DIC" "$E2E_DIR/saved"; then
    new=$((new + 1))
  else
    fail "round $round (SIG$signal): the dictionary is neither the old file nor the saved one"
  fi
  "$DICT" check "$work/TAVIN.DIC" > /dev/null || fail "round $round: the check finds faults"
done
echo "signals: 8 rounds, 4 of them during a Save; the old file $old times, the saved file $new times"

# Any other signal whose default ends the process ends the run the same
# way; SIGPIPE and SIGXFSZ are ignored, and the run goes on.
for signal in USR1 USR2 ALRM VTALRM XCPU RTMIN PIPE XFSZ; do
  cp "$E2E_DIR/before" "$work/TAVIN.DIC"
  start_pane 80 25 "cd '$work' && '$LEXIDOR'"
  wait_for "[H]elp"
  shell=$(pane_format '#{pane_pid}')
  pid=$(pgrep -P "$shell" -x lexidor) || fail "SIG$signal: lexidor is not running"
  kill -"$signal" "$pid"
  case $signal in
    PIPE | XFSZ)
      sleep 0.3
      kill -0 "$pid" 2>/dev/null || fail "SIG$signal ended the run"
      press Q
      wait_for "exit status 0"
      ;;
    *)
      wait_for "exit status $((128 + $(kill -l "$signal")))"
      ;;
  esac
  expect_terminal_given_back
  cmp -s "$work/TAVIN.DIC" "$E2E_DIR/before" || fail "SIG$signal: the dictionary changed"
done
echo "signals: SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU and SIGRTMIN give the terminal back; SIGPIPE and SIGXFSZ are ignored"
echo "ok"
