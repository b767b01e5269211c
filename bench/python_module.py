#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Times the Python module: sylvert.to_unicode on whole corpora read as str, the way back
sylvert.to_romanised on their Tibetan, and the cost of a call on one syllable. Run by
bench/run with the interpreter the module was built for.

    python_module.py MODULE_DIR SYLVERT RUNS CORPUS_LABEL=FILE...

First checks that to_unicode gives for each corpus the bytes of the sylvert command on
it. Prints, for each corpus, the median wall time of to_unicode over RUNS runs (and the
fastest and slowest) and its throughput in MB/s of input (1 MB = 10^6 bytes), then the
mean time of a call on "ka" over a million calls, best of RUNS, against the targets
(100 MB/s or more; under 2 us). The way back is timed on the corpus's Tibetan (what
sylvert --reports=none writes), its output first checked against sylvert --from=unicode,
its throughput in MB/s of UTF-8 Tibetan; it has no target here. Exit status 0, or 1 if
an output differs.
"""

import statistics
import subprocess
import sys
import time
import timeit

MB = 1_000_000
LEAST_MB_PER_S = 100
MOST_CALL_US = 2.0


def main():
    module_dir, sylvert_command, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sys.path.insert(0, module_dir)
    import sylvert

    same = True
    missed = []
    print(f"{'corpus':10} {'call':30} {'input':>9} {'median s':>9} {'(fastest':>9}"
          f" {'slowest)':>9} {'MB/s':>6}")
    for argument in sys.argv[4:]:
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
    calls = 1_000_000
    best = min(timeit.repeat('to_unicode("ka")', globals={"to_unicode": sylvert.to_unicode},
                             number=calls, repeat=runs))
    call_us = best / calls * 1e6
    print(f"sylvert.to_unicode(\"ka\"): {call_us:.2f} us a call (best of {runs} runs of"
          f" {calls} calls)")
    if call_us >= MOST_CALL_US:
        missed.append(f"a call {call_us:.2f} us")
    print(f"Python module targets (>= {LEAST_MB_PER_S} MB/s on 10 MB; a call under"
          f" {MOST_CALL_US} us; not in the exit status):",
          f"NOT met ({', '.join(missed)})" if missed else "met")
    return 0 if same else 1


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
