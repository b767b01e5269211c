#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Times the Python module: sylvert.to_unicode on whole corpora read as str, the way back
sylvert.to_romanised on their Tibetan, and the cost of a call on one syllable. Run by
bench/run with the interpreter the module was built for.

    python_module.py MODULE_DIR SYLVERT RUNS CORPUS_LABEL=FILE... [--against-command=LABEL=FILE]

First checks that to_unicode gives for each corpus the bytes of the sylvert command on
it. Prints, for each corpus, the median wall time of to_unicode over RUNS runs (and the
fastest and slowest) and its throughput in MB/s of input (1 MB = 10^6 bytes), then the
mean time of a call on "ka" over a million calls, best of RUNS, against the targets
(100 MB/s or more; under 2 us). The way back is timed on the corpus's Tibetan (what
sylvert --reports=none writes), its output first checked against sylvert --from=unicode,
its throughput in MB/s of UTF-8 Tibetan; it has no target here. With --against-command,
to_unicode on that corpus and the command writing it to a file (sylvert ROMANISED > OUT,
both on as many threads as there are cores, up to 8) take turns, RUNS times: the module's
speed at least LEAST_COMMAND_SHARE of the command's. Exit status 0, or 1 if an output
differs.
"""

import os
import statistics
import subprocess
import sys
import time
import timeit

MB = 1_000_000
LEAST_MB_PER_S = 100
MOST_CALL_US = 2.0
LEAST_COMMAND_SHARE = 0.8  # to_unicode's speed on 100 MB against the command's


def main():
    module_dir, sylvert_command, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sys.path.insert(0, module_dir)
    import sylvert

    same = True
    missed = []
    print(f"{'corpus':10} {'call':30} {'input':>9} {'median s':>9} {'(fastest':>9}"
          f" {'slowest)':>9} {'MB/s':>6}")
    against = [a.split("=", 1)[1] for a in sys.argv[4:] if a.startswith("--against-command=")]
    for argument in (a for a in sys.argv[4:] if not a.startswith("--against-command=")):
        label, path = argument.split("=", 1)
        with open(path, "rb") as f:
            data = f.read()
        text = data.decode("utf-8", "surrogateescape")
        expected = subprocess.run([sylvert_command, "-j1", path], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, check=True).stdout
        made = sylvert.to_unicode(text).text.encode("utf-8", "surrogateescape")
        if made != expected:
            print(f"bench/run: sylvert.to_unicode on {path} differs from the sylvert command",
                  file=sys.stderr)
            same = False
        walls = []
        for _ in range(runs):
            start = time.perf_counter()
            sylvert.to_unicode(text)
            walls.append(time.perf_counter() - start)
        median = statistics.median(walls)
        rate = len(data) / MB / median
        if rate < LEAST_MB_PER_S:
            missed.append(f"{label} {rate:.0f} MB/s")
        print(f"{label:10} {'sylvert.to_unicode(str)':30} {len(data) / MB:7.1f}MB {median:9.3f}"
              f" {min(walls):9.3f} {max(walls):9.3f} {rate:6.0f}")
        same = time_the_way_back(sylvert, sylvert_command, runs, label, text) and same
    for argument in against:
        label, path = argument.split("=", 1)
        share, same_bytes = against_command(sylvert, sylvert_command, runs, label, path)
        same = same and same_bytes
        if share < LEAST_COMMAND_SHARE:
            missed.append(f"{label} {share:.2f} x the command's speed")
    calls = 1_000_000
    best = min(timeit.repeat('to_unicode("ka")', globals={"to_unicode": sylvert.to_unicode},
                             number=calls, repeat=runs))
    call_us = best / calls * 1e6
    print(f"sylvert.to_unicode(\"ka\"): {call_us:.2f} us a call (best of {runs} runs of"
          f" {calls} calls)")
    if call_us >= MOST_CALL_US:
        missed.append(f"a call {call_us:.2f} us")
    print(f"Python module targets (>= {LEAST_MB_PER_S} MB/s on 10 MB; a call under"
          f" {MOST_CALL_US} us; on 100 MB >= {LEAST_COMMAND_SHARE} x the command's speed;"
          " not in the exit status):",
          f"NOT met ({', '.join(missed)})" if missed else "met")
    return 0 if same else 1


def against_command(sylvert, sylvert_command, runs, label, path):
    """to_unicode on the text of path and the command writing its conversion to a file,
    in turn; the module's speed as a share of the command's, and whether the bytes are
    the same."""
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-8", "surrogateescape")
    out = path + ".against-python"
    command = [sylvert_command, "-q", path]
    module_walls, command_walls = [], []
    for _ in range(runs):
        start = time.perf_counter()
        made = sylvert.to_unicode(text).text
        module_walls.append(time.perf_counter() - start)
        with open(out, "wb") as f:
            start = time.perf_counter()
            subprocess.run(command, stdout=f, stderr=subprocess.DEVNULL, check=True)
            command_walls.append(time.perf_counter() - start)
    with open(out, "rb") as f:
        same = made.encode("utf-8", "surrogateescape") == f.read()
    os.unlink(out)
    if not same:
        print(f"bench/run: sylvert.to_unicode on {path} differs from the sylvert command",
              file=sys.stderr)
    module, reference = statistics.median(module_walls), statistics.median(command_walls)
    size = len(data) / MB
    print(f"{label:10} {'sylvert.to_unicode(str)':30} {size:7.1f}MB {module:9.3f}"
          f" {min(module_walls):9.3f} {max(module_walls):9.3f} {size / module:6.0f}")
    print(f"{label:10} {'sylvert ROMANISED > OUT':30} {size:7.1f}MB {reference:9.3f}"
          f" {min(command_walls):9.3f} {max(command_walls):9.3f} {size / reference:6.0f}")
    print(f"{label}: to_unicode at {reference / module:.2f} x the command's speed")
    return reference / module, same


def time_the_way_back(sylvert, sylvert_command, runs, label, text):
    """Times to_romanised on the Tibetan of text; whether it gave the command's bytes."""
    tibetan = sylvert.to_unicode(text, reports="none").text
    size = len(tibetan.encode("utf-8"))
    expected = subprocess.run([sylvert_command, "--from=unicode"], input=tibetan.encode("utf-8"),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              check=True).stdout
    same = sylvert.to_romanised(tibetan).text.encode("utf-8") == expected
    if not same:
        print(f"bench/run: sylvert.to_romanised on the Tibetan of {label} differs from"
              " sylvert --from=unicode", file=sys.stderr)
    walls = []
    for _ in range(runs):
        start = time.perf_counter()
        sylvert.to_romanised(tibetan)
        walls.append(time.perf_counter() - start)
    median = statistics.median(walls)
    print(f"{label:10} {'sylvert.to_romanised(str)':30} {size / MB:7.1f}MB {median:9.3f}"
          f" {min(walls):9.3f} {max(walls):9.3f} {size / MB / median:6.0f}")
    return same


if __name__ == "__main__":
    sys.exit(main())
