#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The whole pipeline against romanised Tibetan paired with the Unicode that independent
converters give for it.

usage: reference_data_test.py SYLVERT1 SYLVERT3 DATA_DIRECTORY

Each pair file holds rows "romanised TAB unicode". All romanised sides of a file go
through `sylvert1 rows.txt stdout: | sylvert3 stdin: rows.utf16` as one line each; the
output is split at CR LF and each line compared with its row after NFD (this system writes
the precomposed Sanskrit letters where others write a letter and a subjoined ha or ssa),
allowing the one tsheg that a line end after a syllable gets. The rows this system rejects
by its own spelling rules are listed in expected_rejections.tsv with the output it writes
for them ("\u23ce" standing for a line feed inside the text).

Exits 0 when every row agrees, 1 when one does not, 77 (skipped) without the data.
"""

import os
import subprocess
import sys
import tempfile
import unicodedata

SKIPPED = 77
PAIR_FILES = [
    "pairs.tsv",
    "pairs_sanskrit.tsv",
    "ewtsjs_words.tsv",
    "ewtsjs_words_sanskrit.tsv",
    "hunspell_roundtrip.tsv",
]
TSHEG = "\u0f0b"


def read_rows(path):
    with open(path, encoding="utf-8", newline="\n") as tsv:
        return [line.rstrip("\n").split("\t") for line in tsv if line != "\n"]


def convert(sylvert1, sylvert3, lines, directory):
    """The Unicode lines that the pair of programs writes for lines."""
    text = os.path.join(directory, "rows.txt")
    output = os.path.join(directory, "rows.utf16")
    with open(text, "wb") as romanised:
        romanised.write("".join(line + "\n" for line in lines).encode("utf-8"))
    first = subprocess.Popen([sylvert1, text, "stdout:"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    second = subprocess.run([sylvert3, "stdin:", output], stdin=first.stdout,
                            stderr=subprocess.DEVNULL)
    first.stdout.close()
    if first.wait() != 0 or second.returncode != 0:
        raise RuntimeError("the pipeline failed on " + text)
    with open(output, "rb") as utf16:
        data = utf16.read()
    if not data.startswith(b"\xff\xfe"):
        raise RuntimeError("no byte-order mark")
    written = data[2:].decode("utf-16-le").split("\r\n")
    if len(written) != len(lines) + 1 or written[-1] != "":
        raise RuntimeError("%d lines in, %d out" % (len(lines), len(written) - 1))
    return written[:-1]


def agrees(written, expected):
    written = unicodedata.normalize("NFD", written)
    expected = unicodedata.normalize("NFD", expected)
    return written == expected or written == expected + TSHEG


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    sylvert1, sylvert3, data = sys.argv[1:]
    if not os.path.isfile(os.path.join(data, "README.md")):
        print("SKIPPED: no reference data in", data)
        return SKIPPED

    rejections = {}
    for row in read_rows(os.path.join(data, "expected_rejections.tsv"))[1:]:
        name, romanised, _, model_output = row
        rejections[(name, romanised)] = model_output.replace("\u23ce", "\n")

    rows_total = agreeing = rejected_as_expected = 0
    failures = []
    with tempfile.TemporaryDirectory() as directory:
        for name in PAIR_FILES:
            rows = read_rows(os.path.join(data, name))
            written = convert(sylvert1, sylvert3, [row[0] for row in rows], directory)
            file_agreeing = 0
            for (romanised, unicode), line in zip(rows, written):
                rows_total += 1
                rejection = rejections.pop((name, romanised), None)
                expected = unicode if rejection is None else rejection
                if agrees(line, expected):
                    file_agreeing += 1
                    if rejection is None:
                        agreeing += 1
                    else:
                        rejected_as_expected += 1
                else:
                    failures.append((name, romanised, expected, line,
                                     "rejection" if rejection is not None else "pair"))
            print("%-28s %6d rows, %6d agree" % (name, len(rows), file_agreeing))

    print("%d rows: %d agree with the other converters, %d rejected as expected, %d differ"
          % (rows_total, agreeing, rejected_as_expected, len(failures)))
    for name, romanised, expected, line, kind in failures[:40]:
        print("DIFFERS %s (%s) %r\n  expected %r\n  written  %r"
              % (name, kind, romanised, expected, line))
    for (name, romanised) in rejections:
        print("LISTED REJECTION NOT FOUND: %s %r" % (name, romanised))
    return 0 if not failures and not rejections else 1


if __name__ == "__main__":
    sys.exit(main())
