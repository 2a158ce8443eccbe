#!/usr/bin/env python3
"""Makes the benchmark fixture from Debian's word lists; nothing of it is
committed.

    fixture.py OUTDIR

writes into OUTDIR:
  main.txt               the main word stock (wamerican, as the builder gets it)
  user-N.txt             N user words, N = 1000, 10000, 100000: real words that
                         the main stock does not hold, each set part of the
                         next one, in ascending order
  shuffled-N.txt         the same words in a fixed shuffled order
  load-N.txt             word files of N lines (CR LF) for [L]: wamerican
                         words in a fixed shuffled order, as people type them
                         (mixed case, with 's forms), so some lines filter
                         down to words already loaded
  text.txt               a large real English text: every copyright file under
                         /usr/share/doc, concatenated

The dictionaries themselves are built by bench/run with lexidor-dict, so
that they always match the code being measured.
"""

import glob
import hashlib
import os
import re
import sys

SIZES = (1000, 10000, 100000)

MAIN_LIST = "/usr/share/dict/american-english"
# Real words first: the British list, then the large American list, both
# outside the main stock.
EXTRA_LISTS = ("/usr/share/dict/british-english",
               "/usr/share/dict/american-english-huge")

# The characters a user word keeps (the list's filter), and the dictionary's
# 32 symbols.
USER_WORD = re.compile(rb"^[A-Z'-]{2,20}$")
DICT_WORD = re.compile(rb"^[A-Z'./_*-]{1,30}$")


def read_words(path):
    with open(path, "rb") as f:
        return [line.rstrip(b"\r\n") for line in f]


def upper(word):
    return word.translate(bytes.maketrans(b"abcdefghijklmnopqrstuvwxyz",
                                          b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"))


def fixed_order(words, salt):
    """A shuffle that is the same on every machine and every run."""
    return sorted(words, key=lambda w: hashlib.sha1(salt + w).digest())


def user_words(main_stock):
    """Words a user could add that the main stock does not find: not in
    it, and not a stock word followed by 's (which lookup counts as
    present). Ordered real-British first, then the large list."""
    chosen, seen = [], set()
    for n, path in enumerate(EXTRA_LISTS):
        batch = []
        for w in read_words(path):
            w = upper(w)
            if not USER_WORD.match(w) or w in main_stock or w in seen:
                continue
            if w.endswith(b"'S"):
                continue
            seen.add(w)
            batch.append(w)
        chosen += fixed_order(batch, b"user%d" % n)
    if len(chosen) < SIZES[-1]:
        sys.exit("fixture: only %d user words found, %d needed"
                 % (len(chosen), SIZES[-1]))
    return chosen[:SIZES[-1]]


def write_lines(path, words, end=b"\n"):
    with open(path, "wb") as f:
        f.write(b"".join(w + end for w in words))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fixture.py OUTDIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    main_words = read_words(MAIN_LIST)
    write_lines(os.path.join(out, "main.txt"), main_words)
    main_stock = {upper(w) for w in main_words if DICT_WORD.match(upper(w))}

    users = user_words(main_stock)
    for n in SIZES:  # in the order a Save inserts them, and shuffled
        write_lines(os.path.join(out, "user-%d.txt" % n), sorted(users[:n]))
        write_lines(os.path.join(out, "shuffled-%d.txt" % n), users[:n])

    lines = fixed_order(main_words, b"load")
    while len(lines) < SIZES[-1]:
        lines += lines
    for n in SIZES:
        write_lines(os.path.join(out, "load-%d.txt" % n), lines[:n], b"\r\n")

    with open(os.path.join(out, "text.txt"), "wb") as f:
        for path in sorted(glob.glob("/usr/share/doc/*/copyright")):
            try:
                with open(path, "rb") as src:
                    f.write(src.read())
            except OSError:
                pass  # a dangling link or an unreadable file: skip it


if __name__ == "__main__":
    main()
