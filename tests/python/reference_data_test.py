# SPDX-License-Identifier: Apache-2.0
"""sylvert.to_unicode on real text gives the bytes and reports of the sylvert command: the
romanised sides of the reference pairs, one row a line, and the romanised e-text of the
Kangyur excerpt. Skipped where the reference data are not beside the source tree."""

import os
import unittest

import sylvert
from command_runs import DATA_DIR, run_command

PAIR_FILES = ["pairs.tsv", "pairs_sanskrit.tsv", "ewtsjs_words.tsv",
              "ewtsjs_words_sanskrit.tsv", "hunspell_roundtrip.tsv"]
ETEXT = os.path.join("kangyur", "kangyur_vinayavastu_excerpt.ewts.txt")


def reference_texts():
    for name in PAIR_FILES:
        path = os.path.join(DATA_DIR, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8", newline="\n") as tsv:
                yield name, "".join(line.split("\t")[0] + "\n" for line in tsv if line != "\n")
    path = os.path.join(DATA_DIR, ETEXT)
    if os.path.exists(path):
        with open(path, "rb") as etext:
            yield ETEXT, etext.read()


class ReferenceData(unittest.TestCase):
    def test_reference_texts_give_the_commands_bytes_and_reports(self):
        texts = list(reference_texts())
        if not texts:
            self.skipTest(f"no reference data in {DATA_DIR}")
        for name, text in texts:
            data = text.encode("utf-8") if isinstance(text, str) else text
            for keywords, flags in [({}, []), ({"ewts": True, "reports": "none"},
                                               ["--ewts", "--reports=none"])]:
                with self.subTest(name, options=flags):
                    output, reports = run_command(data, *flags)
                    result = sylvert.to_unicode(text, **keywords)
                    self.assertEqual(result.text.encode("utf-8", "surrogateescape"), output)
                    self.assertEqual(
                        [(d.line, d.column, d.message.encode("utf-8", "surrogateescape"))
                         for d in result.diagnostics], reports)


if __name__ == "__main__":
    unittest.main()
