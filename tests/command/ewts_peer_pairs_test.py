#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""`sylvert --ewts` against the pairs of the test suites of five other Extended Wylie
converters (peer_pairs.tsv: source, direction, romanised, unicode).

usage: ewts_peer_pairs_test.py SYLVERT DATA_DIRECTORY DISAGREEMENTS

Every romanised side goes through `sylvert --ewts --reports=none` as one line; each output
line must equal the row's Unicode after NFD (the others write the aspirated Sanskrit
letters decomposed), with no tsheg added at the line end. A row that rightly comes out
otherwise is listed in DISAGREEMENTS (romanised TAB unicode TAB reason); a listed row
that agrees is a failure too, so that the list stays true. Prints the agreement per
converter. Exits 0, 1 on a difference, 77 (skipped) without the data.
"""

import collections
import os
import subprocess
import sys
import unicodedata

SKIPPED = 77


def rows_of(path):
    with open(path, encoding="utf-8", newline="\n") as tsv:
        return [line.rstrip("\n").split("\t") for line in tsv
                if line.strip("\n") and not line.startswith("#")]


def main():
    sylvert, data, listed_path = sys.argv[1:4]
    pairs = os.path.join(data, "peer_pairs.tsv")
    if not os.path.exists(pairs):
        print(f"SKIPPED: no peer pairs in {data}")
        return SKIPPED
    rows = rows_of(pairs)[1:]
    listed = {(r[0], r[1]): r[2] for r in rows_of(listed_path)}
    text = "".join(row[2] + "\n" for row in rows).encode("utf-8")
    written = subprocess.run([sylvert, "--ewts", "--reports=none"], input=text,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             check=False).stdout.decode("utf-8").split("\n")
    if len(written) != len(rows) + 1:
        print(f"{len(rows)} rows in, {len(written) - 1} lines out")
        return 1
    agreeing = collections.Counter()
    counted = collections.Counter()
    failures = 0
    for (source, _, romanised, unicode), line in zip(rows, written):
        peer = source.split(":")[0]
        counted[peer] += 1
        agrees = unicodedata.normalize("NFD", line) == unicodedata.normalize("NFD", unicode)
        agreeing[peer] += agrees
        key = (romanised, unicode)
        if agrees and key in listed:
            print(f"listed but agrees: {romanised!r}")
            failures += 1
        elif not agrees and key not in listed:
            print(f"differs: {romanised!r}: {line!r}, {source} has {unicode!r}")
            failures += 1
    for peer in sorted(counted):
        print(f"{peer}: {agreeing[peer]} of {counted[peer]} agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
