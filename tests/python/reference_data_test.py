# SPDX-License-Identifier: Apache-2.0
"""sylvert.to_unicode and sylvert.to_romanised on real text give the bytes and reports of
the sylvert command: the romanised sides of the reference pairs, one row a line, and the
romanised e-text of the Kangyur excerpt; the Tibetan sides and the Tibetan e-text the way
back. Skipped where the reference data are not beside the source tree."""

import os
import unittest

import sylvert
from command_runs import DATA_DIR, run_command

PAIR_FILES = ["pairs.tsv", "pairs_sanskrit.tsv", "ewtsjs_words.tsv",
              "ewtsjs_words_sanskrit.tsv", "hunspell_roundtrip.tsv"]
ETEXT = os.path.join("kangyur", "kangyur_vinayavastu_excerpt.ewts.txt")
TIBETAN_ETEXT = os.path.join("kangyur", "kangyur_vinayavastu_excerpt.bo.txt")


def reference_texts(side=0, etext=ETEXT):
    """Each pair file's romanised (side 0) or Tibetan (side 1) rows, one a line, and the
    e-text."""
    for name in PAIR_FILES:
        path = os.path.join(DATA_DIR, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8", newline="\n") as tsv:
                yield name, "".join(line.rstrip("\n").split("\t")[side] + "\n"
                                    for line in tsv if line != "\n")
    path = os.path.join(DATA_DIR, etext)
    if os.path.exists(path):
        with open(path, "rb") as text:
            yield etext, text.read()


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


    def test_tibetan_texts_give_the_commands_romanised_bytes_and_reports(self):
        texts = list(reference_texts(1, TIBETAN_ETEXT))
        if not texts:
            self.skipTest(f"no reference data in {DATA_DIR}")
        for name, text in texts:
            data = text.encode("utf-8") if isinstance(text, str) else text
            for keywords, flags in [({}, []), ({"ewts": True}, ["--ewts"])]:
                with self.subTest(name, options=flags):
                    output, reports = run_command(data, "--from=unicode", *flags)
                    result = sylvert.to_romanised(text, **keywords)
                    self.assertEqual(result.text.encode("utf-8"), output)
                    self.assertEqual(
                        [(d.line, d.column, d.message.encode("utf-8"))
                         for d in result.diagnostics], reports)

    def test_clean_rows_come_back_as_the_same_script(self):
        # Every row whose romanised side converts without a report: its Tibetan goes back
        # without a report and forward again to the same script, byte for byte.
        texts = [(name, text) for name, text in reference_texts() if name in PAIR_FILES]
        if not texts:
            self.skipTest(f"no reference data in {DATA_DIR}")
        rows = 0
        for name, text in texts:
            with self.subTest(name):
                clean = [row for row in text.split("\n")[:-1]
                         if not sylvert.to_unicode(row).diagnostics]
                tibetan = sylvert.to_unicode("\n".join(clean) + "\n").text
                back = sylvert.to_romanised(tibetan)
                self.assertEqual(back.diagnostics, [])
                again = sylvert.to_unicode(back.text).text
                self.assertEqual(again, tibetan)
                rows += len(clean)
        print(f"\n{rows} clean rows back and forth, byte for byte")


if __name__ == "__main__":
    unittest.main()
