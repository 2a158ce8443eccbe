"""Typing slips for the suggestion benchmark: one edit of a word, drawn from
a seeded generator, so that every run and every machine makes the same.

The four kinds of edit come equally often: a letter inserted (any letter,
anywhere), a letter dropped, a letter replaced by one whose key touches its
own on a QWERTY keyboard, two neighbouring letters swapped.
"""

ROWS = ("qwertyuiop", "asdfghjkl", "zxcvbnm")
ROW_OFFSET = (0, 1, 3)  # each row set off to the right, in quarter keys
LETTERS = "abcdefghijklmnopqrstuvwxyz"


def _place(c):
    for r, row in enumerate(ROWS):
        if c in row:
            return r, row.index(c) * 4 + ROW_OFFSET[r]
    return None


def neighbours(c):
    """The letters whose keys touch that of c (lower case)."""
    here = _place(c)
    if here is None:
        return []
    out = []
    for d in LETTERS:
        there = _place(d)
        if d == c:
            continue
        dx = abs(here[1] - there[1])
        if (here[0] == there[0] and dx == 4) or (abs(here[0] - there[0]) == 1 and dx < 4):
            out.append(d)
    return out


def typo(word, rng):
    """One slip in word (lower case, three letters or more)."""
    kind = rng.choice(("insert", "drop", "replace", "swap"))
    if kind == "insert":
        at = rng.randrange(len(word) + 1)
        return word[:at] + rng.choice(LETTERS) + word[at:]
    if kind == "drop":
        at = rng.randrange(len(word))
        return word[:at] + word[at + 1:]
    if kind == "replace":
        at = rng.randrange(len(word))
        near = neighbours(word[at])
        if not near:
            return typo(word, rng)
        return word[:at] + rng.choice(near) + word[at + 1:]
    pairs = [i for i in range(len(word) - 1) if word[i] != word[i + 1]]
    if not pairs:
        return typo(word, rng)
    at = rng.choice(pairs)
    return word[:at] + word[at + 1] + word[at] + word[at + 2:]
