# SPDX-License-Identifier: Apache-2.0
"""sylvert.suggest_spellings: the spellings of a rejected syllable, the same as the sylvert
command's --check suggests in its reports."""

import subprocess
import unittest

import sylvert
from command_runs import COMMAND


class SuggestSpellingsTest(unittest.TestCase):
    def test_spellings_of_a_syllable(self):
        cases = [("bsgrubss", ["bsgrubs", "bsgrubsa", "bsgrubsu"]),
                 ("sangss", ["sangs"]),
                 ("bsgrubs", []),  # legal itself
                 ("ka ga", []),  # two syllables
                 ("", []),
                 ("b" * 25, [])]  # longer than any suggested
        for syllable, spellings in cases:
            with self.subTest(syllable=syllable):
                self.assertEqual(sylvert.suggest_spellings(syllable), spellings)

    def test_as_the_command_suggests(self):
        text = "bsgrubss sangss kax bsgrbs mkhas' bkra"
        done = subprocess.run([COMMAND, "--check", "-"], input=text.encode(),
                              stderr=subprocess.PIPE, check=False)
        self.assertEqual(done.returncode, 1)
        reports = done.stderr.decode().splitlines()
        self.assertEqual(len(reports), 5)
        for report in reports:
            column = int(report.split(":")[2])
            syllable = text[column - 1:].split(" ")[0]
            spellings = sylvert.suggest_spellings(syllable)
            self.assertTrue(spellings, syllable)
            self.assertTrue(report.endswith("; did you mean: " + ", ".join(spellings) + "?"),
                            report)

    def test_a_syllable_that_is_not_a_str(self):
        for value in (b"bsgrubss", 12, None):
            with self.subTest(value=value):
                with self.assertRaises(TypeError):
                    sylvert.suggest_spellings(value)  # type: ignore[arg-type]


if __name__ == "__main__":
    unittest.main()
