# SPDX-License-Identifier: Apache-2.0
"""sylvert.to_unicode gives the bytes and the reports of the sylvert command."""

import ast
import doctest
import os
import unittest

import sylvert
from command_runs import (command_reports, read_sample, reports_of, results_on_threads,
                          run_command)

# Texts whose output and reports must be the command's, each with and without the
# options: misspellings of every kind, capitals, braces, a too-long syllable, CR LF, a
# byte-order mark, NUL and bytes 0x80 to 0xFF, a byte 0x1A that ends the text.
CASES = [
    ("the sample", read_sample()),
    ("every kind of report", b"Kha {ka} kg kax kagz kkkkka kaRsd ksa\n" + b"a" * 128 + b"\n"),
    ("CR LF lines and no last line end", b"bkra shis\r\nbde legs/\r\nka kax"),
    ("a byte-order mark", b"\xef\xbb\xbfbkra shis bde legs/\n"),
    ("NUL and bytes 0x80 to 0xFF", b"ka\x00kha\x80\xff ga\x00\n\x00\xc3\xa9 ba\n"),
    ("every byte value", bytes(range(256)) + b"\n" + bytes(range(255, -1, -1))),
    ("a byte 0x1A ends the text", b"ka kha\nga\x1anga\n"),
    ("digits and underscores", b"lo 2024_zla ba 3/\n"),
    ("an empty text", b""),
]
OPTIONS = [
    ({}, []),
    ({"ewts": True}, ["--ewts"]),
    ({"reports": "none"}, ["--reports=none"]),
    ({"ewts": True, "reports": "none"}, ["--ewts", "--reports=none"]),
]


class ToUnicodeAsTheCommand(unittest.TestCase):
    def test_bytes_give_the_commands_output_and_reports(self):
        for name, text in CASES:
            for keywords, flags in OPTIONS:
                with self.subTest(name, options=flags):
                    output, reports = run_command(text, *flags)
                    result = sylvert.to_unicode(text, **keywords)
                    self.assertEqual(result.text.encode("utf-8", "surrogateescape"), output)
                    self.assertEqual(reports_of(result), command_reports(reports, "surrogateescape"))

    def test_str_gives_what_its_utf8_bytes_give(self):
        text = read_sample().decode("utf-8") + "ka kax ཀ é\n"
        self.assertEqual(sylvert.to_unicode(text), sylvert.to_unicode(text.encode("utf-8")))

    def test_str_with_escaped_bytes_gives_what_those_bytes_give(self):
        raw = b"ka\x80\xff kax\n"
        self.assertEqual(sylvert.to_unicode(raw.decode("utf-8", "surrogateescape")),
                         sylvert.to_unicode(raw))

    def test_a_large_text_gives_the_commands_output_and_reports(self):
        # Converted in parts on several threads: the lines after the first part, the
        # reports' line numbers and the byte-order mark must come out as in one piece.
        lines = [(f"bsgrubs kax Kha {i}/\r\n" if i % 97 == 0 else
                  f"bsgrubs sangs rgyas chos dang tshogs {i}/\r\n").encode() for i in range(90_000)]
        text = b"\xef\xbb\xbf" + b"".join(lines) + b"\xef\xbb\xbfka"
        # And a byte 0x1A in a later part, which ends the whole text there.
        cut = text[:len(text) * 2 // 3] + b"ka\x1a" + text[len(text) * 2 // 3:]
        for (keywords, flags), text in [*((options, text) for options in OPTIONS[:3]),
                                        (OPTIONS[0], cut)]:
            with self.subTest(options=flags, size=len(text)):
                output, reports = run_command(text, *flags)
                result = sylvert.to_unicode(text, **keywords)
                self.assertEqual(result.text.encode("utf-8"), output)
                self.assertEqual(reports_of(result), command_reports(reports, "surrogateescape"))

    def test_a_large_text_is_the_str_of_the_commands_output_at_its_width(self):
        # Decoded in parts on several threads into one str: ASCII alone, Latin-1, Tibetan, a
        # character past U+FFFF, and bytes of no UTF-8 (written as U+FFFD), each in a text of
        # several parts. A str stored wider than its characters need is unequal.
        for name, line in [("ASCII", b"1234567890\n"), ("Latin-1", b"12\xc3\xa9\n"),
                           ("Tibetan", b"bkra shis\n"), ("past U+FFFF", b"ka \xf0\x9f\x98\x80\n"),
                           ("no UTF-8", b"ka\x80\xff \xe0\x80 \xed\xa0\x80 \xf4\x90\x80\x80 \xe1\x80\n")]:
            text = line * (400_000 // len(line))
            with self.subTest(name):
                output, _ = run_command(text)
                self.assertEqual(sylvert.to_unicode(text).text,
                                 output.decode("utf-8", "surrogateescape"))


class Diagnostics(unittest.TestCase):
    def test_records_name_kind_place_and_message(self):
        result = sylvert.to_unicode("bkra shis/\nsangs Rgyas kax\n")
        self.assertEqual(result.diagnostics, [
            sylvert.Diagnostic("upper_case", 2, 7, 1, "R - illegal upper case - converting to lower"),
            sylvert.Diagnostic("bad_suffix", 2, 13, 3, "kadz - Illegal tibetan syllable - bad suffix"),
        ])
        self.assertEqual(
            repr(result.diagnostics[1]),
            "Diagnostic(kind='bad_suffix', line=2, column=13, length=3, "
            "message='kadz - Illegal tibetan syllable - bad suffix')")

    def test_columns_count_characters(self):
        # "ཀ" takes three bytes of UTF-8, "é" two, but each is one character of the str: the
        # column indexes the str, both ways.
        text = "ཀ é kax"
        report = sylvert.to_unicode(text).diagnostics[-1]
        self.assertEqual((report.line, report.column, report.length), (1, 5, 3))
        self.assertEqual(text[report.column - 1:], "kax")

    def test_every_kind_is_named(self):
        text = "Kha {ka} " + "a" * 128 + " kg kax kagz kkkkka kaRsd\n"
        kinds = {d.kind for d in sylvert.to_unicode(text).diagnostics}
        self.assertEqual(kinds, {"upper_case", "brace", "too_long", "no_vowel", "bad_suffix",
                                 "bad_postsuffix", "bad_prefix_cluster"})

    def test_result_unpacks_as_text_and_diagnostics(self):
        text, diagnostics = sylvert.to_unicode("bkra shis bde legs/")
        self.assertEqual(text, "བཀྲ་ཤིས་བདེ་ལེགས།")
        self.assertEqual(diagnostics, [])


class BadArguments(unittest.TestCase):
    def test_wrong_types_raise_type_error(self):
        for call in [lambda: sylvert.to_unicode(12), lambda: sylvert.to_unicode(bytearray(b"ka")),
                     lambda: sylvert.to_unicode(None), lambda: sylvert.to_unicode("ka", ewts=1),
                     lambda: sylvert.to_unicode("ka", reports=None),
                     lambda: sylvert.to_unicode("ka", True), lambda: sylvert.to_unicode()]:
            with self.assertRaises(TypeError):
                call()

    def test_unknown_report_place_raises_value_error(self):
        with self.assertRaisesRegex(ValueError, r"^unknown report place 'text' \(inline or none\)$"):
            sylvert.to_unicode("ka", reports="text")

    def test_lone_surrogate_raises_unicode_encode_error(self):
        with self.assertRaises(UnicodeEncodeError):
            sylvert.to_unicode("ka\ud800")


class Threads(unittest.TestCase):
    def test_threads_converting_at_once_give_the_results_of_one(self):
        texts = [("".join(f"bsgrubs kax Kha {i * k} sangs rgyas/\n" for i in range(1000 * k)))
                 for k in range(1, 9)]  # small ones with the GIL, large ones without
        alone = [sylvert.to_unicode(text) for text in texts]
        together = results_on_threads(lambda text: sylvert.to_unicode(text, reports="inline"), texts)
        for i, results in enumerate(together):
            self.assertEqual(results, [alone[i]] * 3, f"text {i}")


class Module(unittest.TestCase):
    def test_version_is_the_librarys(self):
        done, _ = run_command(b"", "--version")
        self.assertEqual(f"sylvert {sylvert.__version__}\n", done.decode().split("\n")[0] + "\n")

    def test_the_examples_of_the_help_give_what_they_show(self):
        self.assertEqual(doctest.testmod(sylvert).failed, 0)

    def test_the_stub_beside_the_extension_declares_its_public_names(self):
        stub = os.path.join(os.path.dirname(sylvert._sylvert.__file__), "_sylvert.pyi")
        with open(stub, encoding="utf-8") as f:
            tree = ast.parse(f.read())
        declared = {node.name for node in tree.body
                    if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
        declared |= {node.target.id for node in tree.body if isinstance(node, ast.AnnAssign)}
        public = ({name for name in vars(sylvert._sylvert) if not name.startswith("_")}
                  | {"__version__"})
        self.assertEqual({name for name in declared if not name.startswith("_")} | {"__version__"},
                         public)

    def test_the_package_is_typed_and_holds_the_extension(self):
        folder = os.path.dirname(sylvert.__file__)
        self.assertTrue(os.path.isfile(os.path.join(folder, "py.typed")))
        self.assertEqual(os.path.dirname(sylvert._sylvert.__file__), folder)
        self.assertEqual([name for name in sylvert.__all__ if not hasattr(sylvert, name)], [])


if __name__ == "__main__":
    unittest.main()
