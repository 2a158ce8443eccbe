"""One key press in a real terminal: what lexidor writes for it.

lexidor runs in an 80 x 25 tmux pane under strace, which logs its write
calls. Once the screen has settled, one key is sent; the write calls logged
for it are counted, and the pane's cells before and after are compared: the
floor is the bytes (UTF-8) of the characters of the cells that changed, in
character or in colour, the least any terminal output could send.
"""

import os
import re
import subprocess
import time

# (name, keys sent first to reach the state, what the pane shows then, the
# key measured), in tmux's key names. Fifteen Downs fill the Word List panel
# above the cursor row as well as below it; A opens the prompt box
# "Word to add: ".
CASES = (
    ("Down in a full panel", ["Down"] * 15, "Holding List", "Down"),
    ("typing in a prompt box", ["a"], "Word to add:", "x"),
)

WRITE = re.compile(r"^(?:\d+ +)?(write|writev|pwrite64)\((\d+),.*\) += (\d+)$")
SGR = re.compile(r"\x1b\[([0-9;:]*)m")


class Pane:
    count = 0

    def __init__(self, directory, command):
        Pane.count += 1
        self.socket = "lexidor-bench-%d-%d" % (os.getpid(), Pane.count)
        self.tmux = ["tmux", "-L", self.socket, "-f", "/dev/null"]
        subprocess.run(self.tmux + ["new-session", "-d", "-x", "80", "-y", "25",
                                    "-c", directory, command], check=True)

    def send(self, key):
        subprocess.run(self.tmux + ["send-keys", key], check=True)

    def capture(self):
        out = subprocess.run(self.tmux + ["capture-pane", "-p", "-e", "-N"],
                             check=True, capture_output=True).stdout
        return parse_cells(out.decode("utf-8", errors="replace"))

    def close(self):
        subprocess.run(self.tmux + ["kill-server"], stderr=subprocess.DEVNULL)


def parse_cells(text):
    """The pane as rows of (character, style) cells, style being the SGR
    state that tmux reports for the cell."""
    rows = []
    for line in text.split("\n")[:25]:
        style, cells, pos = (), [], 0
        for m in SGR.finditer(line):
            cells += [(ch, style) for ch in line[pos:m.start()]]
            style = apply_sgr(style, m.group(1))
            pos = m.end()
        cells += [(ch, style) for ch in line[pos:]]
        rows.append(cells[:80] + [(" ", ())] * (80 - len(cells)))
    return rows


def apply_sgr(style, params):
    """SGR parameters onto a style kept as a sorted tuple of (kind, value)."""
    state = dict(style)
    codes = [p for p in re.split(r"[;:]", params)] if params else ["0"]
    i = 0
    while i < len(codes):
        c = int(codes[i] or 0)
        if c == 0:
            state = {}
        elif c in (38, 48):  # extended colour: 5;n or 2;r;g;b
            take = 3 if codes[i + 1:i + 2] == ["5"] else 5
            state["fg" if c == 38 else "bg"] = ",".join(codes[i + 1:i + take])
            i += take - 1
        elif 30 <= c <= 37 or 90 <= c <= 97:
            state["fg"] = str(c)
        elif 40 <= c <= 47 or 100 <= c <= 107:
            state["bg"] = str(c)
        elif c == 39:
            state.pop("fg", None)
        elif c == 49:
            state.pop("bg", None)
        elif 21 <= c <= 29:
            state.pop("a%d" % (c - 20), None)
            if c == 22:
                state.pop("a2", None)
        else:
            state["a%d" % c] = 1
        i += 1
    return tuple(sorted(state.items()))


def log_lines(path):
    try:
        with open(path, errors="replace") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def settle(pane, log, after, shows="", quiet=0.6, limit=30.0):
    """Waits until the log holds more than `after` lines, the pane shows
    `shows`, and then neither the log nor the pane changed for `quiet`
    seconds. When nothing is written within a few seconds, the key wrote
    nothing."""
    end = time.monotonic() + limit
    first = time.monotonic() + 5.0
    last, since = None, time.monotonic()
    while time.monotonic() < end:
        lines = len(log_lines(log)) if log else after + 1
        screen = pane.capture()
        text = "\n".join("".join(ch for ch, _ in row) for row in screen)
        if (lines <= after and time.monotonic() < first) or shows not in text:
            last = None
            time.sleep(0.05)
            continue
        now = (lines, screen)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
        time.sleep(0.1)
    raise RuntimeError("the screen did not settle")


def measure(lexidor, directory, prepare, before, shows, key):
    """Returns (write calls, bytes written, changed cells, their bytes)."""
    prepare()
    log = os.path.join(directory, "strace.log")
    if os.path.exists(log):
        os.remove(log)
    pane = Pane(directory, "exec strace -qq -s 0 -e trace=write,writev,pwrite64 "
                "-e signal=none -o %s %s" % (log, lexidor))
    try:
        settle(pane, log, 0, "Holding List")
        for k in before:
            count = len(log_lines(log))
            pane.send(k)
            settle(pane, log, count, shows)
        start, screen = len(log_lines(log)), pane.capture()
        pane.send(key)
        settle(pane, log, start)
        after = pane.capture()
        calls = [m for m in map(WRITE.match, log_lines(log)[start:]) if m]
        pane.send("Escape")
        pane.send("q")
    finally:
        pane.close()
    changed = [c for r0, r1 in zip(screen, after) for c0, c in zip(r0, r1) if c0 != c]
    return (len(calls), sum(int(m.group(3)) for m in calls), len(changed),
            sum(len(ch.encode("utf-8")) for ch, _ in changed))


def peak_rss(lexidor, directory, prepare):
    """The peak resident memory of lexidor, in bytes, started in a pane on
    the dictionary in `directory` and quit once its screen is up."""
    prepare()
    out = os.path.join(directory, "rss.txt")
    if os.path.exists(out):
        os.remove(out)
    pane = Pane(directory, "exec /usr/bin/time -f %%M -o %s %s" % (out, lexidor))
    try:
        settle(pane, None, 0, "Holding List")
        pane.send("q")
        end = time.monotonic() + 10
        while time.monotonic() < end and not (os.path.exists(out) and
                                              os.path.getsize(out)):
            time.sleep(0.05)
    finally:
        pane.close()
    with open(out) as f:
        return int(f.read().split()[-1]) * 1024
