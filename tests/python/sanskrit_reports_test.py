# SPDX-License-Identifier: Apache-2.0
"""Rejected syllables that are Sanskrit: the kind 'sanskrit', by which a caller leaves them
out, with the message of the rule the syllable fails, as the command prints it."""

import io
import typing
import unittest

import sylvert

TEXT = "ratna bsgrubss phaT kax hUM khye'us\n"


class SanskritReportsTest(unittest.TestCase):
    def test_kinds_told_apart(self):
        kinds = [(d.kind, d.message.strip()) for d in sylvert.to_unicode(TEXT).diagnostics]
        self.assertEqual(kinds, [
            ("sanskrit", "tna - Illegal tibetan syllable - bad prefix cluster"),
            ("bad_postsuffix", "bsgrubss - Illegal tibetan syllable - bad postsuffix"),
            ("sanskrit", "phaT - Illegal tibetan syllable - bad suffix"),
            ("bad_suffix", "kadz - Illegal tibetan syllable - bad suffix"),
            ("bad_suffix", "'us - Illegal tibetan syllable - bad suffix"),
        ])

    def test_left_out_by_kind(self):
        misspelt = [d.column for d in sylvert.to_unicode(TEXT).diagnostics
                    if d.kind != "sanskrit"]
        self.assertEqual(misspelt, [7, 21, 33])
        # The same, one by one as a file is converted.
        seen: list[int] = []
        sylvert.convert_file(io.BytesIO(TEXT.encode()), io.BytesIO(),
                             on_diagnostic=lambda d: seen.append(d.column)
                             if d.kind != "sanskrit" else None)
        self.assertEqual(seen, misspelt)

    def test_a_kind_of_the_typed_names(self):
        self.assertIn("sanskrit", typing.get_args(sylvert.DiagnosticKind))


if __name__ == "__main__":
    unittest.main()
