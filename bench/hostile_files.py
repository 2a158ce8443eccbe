#!/usr/bin/env python3
"""Times lexidor-dict and the headless program on dictionaries made to hurt.

    hostile_files.py BUILD_DIR [--before OTHER_BUILD_DIR] [--limit SECONDS]

BUILD_DIR is a Release build with the benchmarks (bench/run makes one in
build-bench/).
Each workload must end in bounded work: time and peak memory stay those of
the real sections, whatever follows them or however their bytes are
damaged. With --before, every workload also runs on another build (an
older one, say) in the same run, side by side. A run is stopped after
--limit seconds (default 60) and shown as "> N s".

Files: the compact main section of Debian's wamerican with 1,000 user
words (the real dictionary); it followed by 1 MiB of zeros; 1 MiB of zeros
alone; it followed by a 2 GiB hole (a sparse file); its first header
claiming a Capacity of 2^31 - 1 nodes over a 2 GiB hole; it with 3,368
bytes of its main section zeroed where the paths through shared runs
multiply; and a FIFO.
"""

import os
import random
import subprocess
import sys
import tempfile

WORDS = "/usr/share/dict/american-english"


def make_fixture(tool, where):
    """Returns {name: path} of the files."""
    paths = {}
    real = os.path.join(where, "real.dic")
    subprocess.run([tool, "build", "--force", real, "--main", WORDS], check=True,
                   stdout=subprocess.DEVNULL)
    rng = random.Random(3)
    users = os.path.join(where, "users")
    with open(users, "w") as f:
        for _ in range(1000):
            f.write("".join(rng.choice("QXZJK") for _ in range(rng.randint(4, 9))) + "\n")
    subprocess.run([tool, "save", real, users], check=True, stdout=subprocess.DEVNULL)
    paths["real"] = real
    data = open(real, "rb").read()

    def put(name, content):
        path = os.path.join(where, name)
        with open(path, "wb") as f:
            f.write(content)
        paths[name] = path
        return path

    put("real + 1 MiB zeros", data + bytes(1 << 20))
    put("1 MiB zeros", bytes(1 << 20))
    sparse = put("real + 2 GiB hole", data)
    os.truncate(sparse, 2 << 30)
    # Capacity is the header's second 32-bit count, after 69 bytes of text
    # and UsedCount.
    huge = put("huge Capacity + 2 GiB hole", data[:73] + (2**31 - 1).to_bytes(4, "little") +
               data[77:86])
    os.truncate(huge, 2 << 30)
    # The main section's runs from byte 7,689 on lose their LastSibling
    # nodes: for the compact layout of wamerican this multiplies the paths.
    damaged = bytearray(data)
    damaged[7689:7689 + 3368] = bytes(3368)
    put("main section zeroed 3,368 bytes", bytes(damaged))
    fifo = os.path.join(where, "fifo")
    os.mkfifo(fifo)
    paths["FIFO"] = fifo
    paths["text"] = put("text", b"cat qqqqq\n")
    return paths


def measure(argv, limit, cwd=None):
    """(seconds, peak KB, exit code) of one run; seconds None past the limit."""
    cmd = ["/usr/bin/time", "-f", "%e %M", "timeout", str(limit)] + argv
    proc = subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    last = proc.stderr.decode(errors="replace").strip().splitlines()[-1].split()
    try:
        seconds, kb = float(last[0]), int(last[1])
    except (ValueError, IndexError):
        seconds, kb = None, 0
    if proc.returncode == 124:
        seconds = None
    return seconds, kb, proc.returncode


def shown(result, limit):
    seconds, kb, code = result
    if seconds is None:
        return "> %d s" % limit
    return "%.2f s, %.0f MB%s" % (seconds, kb / 1024, "" if code in (0, 1) else ", exit %d" % code)


def workloads(paths):
    """(workload, file, argv of lexidor-dict, or the keys of the headless start-up)."""
    rows = []
    for name in ("real", "real + 1 MiB zeros", "1 MiB zeros", "real + 2 GiB hole",
                 "huge Capacity + 2 GiB hole"):
        rows.append(("words", name, ["words", paths[name]]))
        rows.append(("lookup of 2 words", name, ["lookup", paths[name], "CAT", "QQQQQ"]))
        rows.append(("check", name, ["check", paths[name]]))
        rows.append(("spell of 2 words", name, ["spell", paths[name], paths["text"]]))
    # A damaged file opens with a message that the Save is off: a key ends it.
    for name, keys in (("real", "Q"), ("real + 1 MiB zeros", " Q")):
        rows.append(("start-up and Quit, headless", name, keys))
    for name in ("real", "main section zeroed 3,368 bytes"):
        rows.append(("words --main", name, ["words", paths[name], "--main"]))
    rows.append(("info", "FIFO", ["info", paths["FIFO"]]))
    return rows


def run_workload(build, command, path, limit, where):
    if isinstance(command, list):
        return measure([os.path.join(build, "lexidor-dict")] + command, limit)
    home = tempfile.mkdtemp(dir=where)
    os.symlink(path, os.path.join(home, "TAVIN.DIC"))
    return measure([os.path.join(build, "bench", "headless"), command], limit, cwd=home)


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    build = os.path.abspath(args[0])
    before = None
    limit = 60
    if "--before" in args:
        before = os.path.abspath(args[args.index("--before") + 1])
    if "--limit" in args:
        limit = int(args[args.index("--limit") + 1])
    where = tempfile.mkdtemp(prefix="lexidor-hostile-")
    paths = make_fixture(os.path.join(build, "lexidor-dict"), where)
    header = "| workload | file | this build |" + (" before |" if before else "")
    print(header)
    print("|" + "---|" * (header.count("|") - 1))
    for workload, name, argv in workloads(paths):
        row = "| %s | %s | %s |" % (workload, name,
                                    shown(run_workload(build, argv, paths[name], limit, where),
                                          limit))
        if before:
            row += " %s |" % shown(run_workload(before, argv, paths[name], limit, where), limit)
        print(row, flush=True)
    subprocess.run(["rm", "-rf", where])


if __name__ == "__main__":
    main()
