#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The sylvert command against the two programs through a pipe, on real text: the romanised
sides of the reference pairs, one row a line, a file each, and the romanised e-text of the
Kangyur excerpt as it stands.

usage: reference_identity_test.py SYLVERT SYLVERT1 SYLVERT3 DATA_DIRECTORY

For every file, `sylvert --to=utf16` must give the bytes of `sylvert1 | sylvert3`, and
`sylvert` those bytes decoded as UTF-16 with each CR LF as LF; with --reports=none, every
output line stands for its input line. That holds for ASCII: the command reads the text as
UTF-8 and copies each character that is not ASCII, where sylvert3 takes each byte as a
letter code. So a file that is not ASCII is compared with each such character as "?", and
the command must keep every one of them in its UTF-8 from the file as it is. Exits 0, 1 on
a difference, 77 (skipped) without the data.
"""

import os
import subprocess
import sys
import tempfile

SKIPPED = 77
PAIR_FILES = ["pairs.tsv", "pairs_sanskrit.tsv", "ewtsjs_words.tsv",
              "ewtsjs_words_sanskrit.tsv", "hunspell_roundtrip.tsv"]


def run(argv, stdin=None):
    return subprocess.run(argv, stdin=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout


def main():
    sylvert, sylvert1, sylvert3, data = sys.argv[1:5]
    present = [f for f in PAIR_FILES if os.path.exists(os.path.join(data, f))]
    etext = os.path.join(data, "kangyur", "kangyur_vinayavastu_excerpt.ewts.txt")
    if os.path.exists(etext):
        present.append(etext)
    if not present:
        print(f"SKIPPED: no reference data in {data}")
        return SKIPPED
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for name in present:
            if name.endswith(".tsv"):
                with open(os.path.join(data, name), encoding="utf-8", newline="\n") as tsv:
                    rows = [line.split("\t")[0] for line in tsv if line != "\n"]
                text = os.path.join(work, "rows.txt")
                with open(text, "wb") as out:
                    out.write("".join(row + "\n" for row in rows).encode("utf-8"))
            else:
                text = name
                with open(text, "rb") as etext_file:
                    rows = etext_file.read().split(b"\n")[:-1]
                name = os.path.basename(name)
            with open(text, "rb") as original:
                characters = original.read().decode("utf-8")
            kept = sorted({c for c in characters if not c.isascii()})
            if kept:
                keeps = run([sylvert, text]).decode("utf-8")
                same = all(keeps.count(c) == characters.count(c) for c in kept)
                shown = "same" if same else "DIFFERENT"
                print(f"{os.path.basename(name)}: {len(kept)} characters not ASCII, kept: {shown}")
                failures += 0 if same else 1
                text = os.path.join(work, "ascii.txt")
                with open(text, "wb") as out:
                    out.write(characters.encode("ascii", "replace"))
            first = subprocess.Popen([sylvert1, text, "stdout:"], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
            piped = run([sylvert3, "stdin:", "stdout:"], stdin=first.stdout)
            first.stdout.close()
            first.wait()
            utf8 = piped[2:].decode("utf-16-le").replace("\r\n", "\n").encode("utf-8")
            checks = [
                ("--to=utf16", run([sylvert, "--to=utf16", text]) == piped),
                ("utf8", run([sylvert, text]) == utf8),
                ("--reports=none lines",
                 run([sylvert, "--reports=none", text]).count(b"\n") == len(rows)),
            ]
            for what, same in checks:
                print(f"{name}: {len(rows)} rows, {what}: {'same' if same else 'DIFFERENT'}")
                failures += 0 if same else 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
