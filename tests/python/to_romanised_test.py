# SPDX-License-Identifier: Apache-2.0
"""sylvert.to_romanised, the way back, gives the bytes and the reports of
sylvert --from=unicode, and to_unicode turns its text into the same script again."""

import random
import unittest

import sylvert
from command_runs import (command_reports, read_sample, reports_of, results_on_threads,
                          run_command)


def sample_tibetan(*options):
    """The sample converted by the command: the Tibetan to read back."""
    return run_command(read_sample(), *options)[0]


# Tibetan in the encodings the command reads, and what has no spelling: every case's
# output and reports must be the command's, with and without --ewts.
CASES = [
    ("the sample's Tibetan", sample_tibetan()),
    ("the sample's Tibetan in UTF-16LE with CR LF", sample_tibetan("--to=utf16")),
    ("UTF-16BE with a byte-order mark", "\ufeffབཀྲ་ཤིས་བདེ་ལེགས།\n".encode("utf-16-be")),
    ("a UTF-8 byte-order mark", "\ufeffབཀྲ་ཤིས་བདེ་ལེགས།\n".encode("utf-8")),
    ("precomposed and decomposed letters", "\u0f43\u0f0b\u0f42\u0fb7\u0f0b\u0f40\u0f73\u0f0b"
                                           "\u0f40\u0f71\u0f72\n".encode("utf-8")),
    ("Sanskrit stacks, a-chung and marks", "ཀྵ་དྷ་གཡག་གྱག་ཨོཾ་ཧཱུྂ། ནཱ་ཡ། ༡༢ ༼ཀ༽ (ཁ)\n".encode("utf-8")),
    ("marks without a spelling, Latin letters, spaces", "ཀ ༄༅ ཁ x ཀ་\u0f00\n".encode("utf-8")),
    ("invalid UTF-8", b"\xe0\xbd\x80\xff\xfe\xe0\xbd\x81\n\xc0\xaf\xed\xa0\x80\xe0\xbd\x82\xe0\xbd"),
    ("invalid UTF-16", b"\xff\xfe\x40\x0f\x00\xd8\x0b\x0f\x00\xdc\n\x00\x41"),
    ("CR LF lines and a lone CR", "ཀ་\r\nཁ\rག\r\nང".encode("utf-8")),
    ("an empty text", b""),
]
OPTIONS = [({}, []), ({"ewts": True}, ["--ewts"])]


class ToRomanisedAsTheCommand(unittest.TestCase):
    def test_bytes_give_the_commands_output_and_reports(self):
        for name, text in CASES:
            for keywords, flags in OPTIONS:
                with self.subTest(name, options=flags):
                    output, reports = run_command(text, "--from=unicode", *flags)
                    result = sylvert.to_romanised(text, **keywords)
                    self.assertEqual(result.text.encode("utf-8"), output)
                    self.assertEqual(reports_of(result), command_reports(reports))

    def test_str_gives_what_its_utf8_bytes_give(self):
        text = sample_tibetan().decode("utf-8") + "ཀ ༄ x é\n"
        self.assertEqual(sylvert.to_romanised(text), sylvert.to_romanised(text.encode("utf-8")))

    def test_a_large_text_gives_the_commands_output_and_reports(self):
        # Converted in parts on several threads, cut after line feeds: the lines after the
        # first part, the reports' line numbers and the byte-order mark must come out as
        # in one piece; UTF-16 too, cut after its line feeds, either byte order.
        lines = [("ཀ་ཁ\u0f04 x\r\n" if i % 97 == 0 else
                  "བསྒྲུབས་སངས་རྒྱས་ཆོས་དང་ཚོགས། %d\r\n" % i) for i in range(80_000)]
        text = "\ufeff" + "".join(lines) + "\ufeffཀ"
        cut = text.encode("utf-8")
        cut = cut[:len(cut) * 2 // 3] + b"\xff\xe0\xbd" + cut[len(cut) * 2 // 3:]
        # In UTF-16, a lone surrogate and bytes 0x0A that are no line feed (U+0A0F, U+0F0A)
        # in a later part, and an odd byte at the end.
        utf16 = text.encode("utf-16-le")
        middle = len(utf16) // 3 * 2
        odd = (utf16[:middle] + "\ud800\n\u0a0f\u0f0a\n".encode("utf-16-le", "surrogatepass")
               + utf16[middle:] + b"\x0a")
        for (keywords, flags), text in [*((options, text.encode("utf-8")) for options in OPTIONS),
                                        (OPTIONS[0], cut), (OPTIONS[0], text.encode("utf-16-le")),
                                        (OPTIONS[1], text.encode("utf-16-be")), (OPTIONS[0], odd)]:
            with self.subTest(options=flags, size=len(text)):
                output, reports = run_command(text, "--from=unicode", *flags)
                result = sylvert.to_romanised(text, **keywords)
                self.assertEqual(result.text.encode("utf-8"), output)
                self.assertEqual(reports_of(result), command_reports(reports))


class RoundTrip(unittest.TestCase):
    # "d+ha" and "dha", each form of the aspirate, come back as their own spelling.
    WORDS = ("g.yag gyag n.ya nya dbyangs bsgrubs 'phags brgyad rgya mtsho k+Sha Dha Ang d+ha "
             "hUM oM a'i ka: kI ku.a badzra sid+dhi pad+ma k+ma swA hA rnam par snang mdzad/ //")

    def test_clean_text_comes_back_as_the_same_script(self):
        clean = [line for line in read_sample().decode("utf-8").split("\n")
                 if not sylvert.to_unicode(line).diagnostics]
        for name, romanised, keywords in [
                ("the sample's clean lines", "\n".join(clean) + "\n", {}),
                ("words that need a dot, a plus or a Sanskrit sign", self.WORDS + "\n", {}),
                ("digits and spaces with ewts", "lo 2024_zla ba 3/\n ka_kha 10\n",
                 {"ewts": True})]:
            with self.subTest(name):
                tibetan = sylvert.to_unicode(romanised, **keywords)
                self.assertEqual(tibetan.diagnostics, [])
                back = sylvert.to_romanised(tibetan.text, **keywords)
                self.assertEqual(back.diagnostics, [])
                self.assertEqual(sylvert.to_unicode(back.text, **keywords).text, tibetan.text)

    def test_the_spelling_tells_prefix_from_subscript(self):
        # g.yag: prefix g, root y; gyag: g with subscript y; a stack that is no cluster of
        # Tibetan spelling takes a plus.
        self.assertEqual(sylvert.to_romanised("གཡག་གྱག་ནྱ་ཉ་ཀྨ།").text, "g.yag gyag n.ya nya k+ma/")


class Diagnostics(unittest.TestCase):
    def test_a_run_without_a_spelling_is_reported_once_at_its_first_character(self):
        text = "བཀྲ་ཤིས\nཀ་༄༅ཁ x\n"
        result = sylvert.to_romanised(text)
        self.assertEqual(result.text, "bkra shis\nka ༄༅kha x\n")
        self.assertEqual(result.diagnostics, [
            sylvert.Diagnostic("no_romanised_form", 2, 3, 2, "no romanised form for U+0F04"),
            sylvert.Diagnostic("no_romanised_form", 2, 6, 2, "no romanised form for U+0020"),
        ])
        # Columns count the characters of a str: they index its lines.
        line = text.split("\n")[1]
        self.assertEqual([line[d.column - 1:d.column - 1 + d.length] for d in result.diagnostics],
                         ["༄༅", " x"])

    def test_invalid_bytes_are_skipped_and_reported_with_their_length_in_bytes(self):
        # Two bytes that begin no character after "ཀ་", and at the end a character cut short.
        result = sylvert.to_romanised(b"\xe0\xbd\x80\xe0\xbc\x8b\xff\xfe\xe0\xbd\x81\n\xe0\xbd")
        self.assertEqual(result.text, "ka kha\n")
        self.assertEqual(result.diagnostics, [
            sylvert.Diagnostic("invalid_encoding", 1, 3, 2, "invalid UTF-8"),
            sylvert.Diagnostic("invalid_encoding", 2, 1, 2, "invalid UTF-8"),
        ])

    def test_a_lone_surrogate_in_utf16_is_reported(self):
        result = sylvert.to_romanised(b"\xff\xfe\x40\x0f\x00\xd8\x0b\x0f\x41\x0f")
        self.assertEqual(result.text, "ka kha")
        self.assertEqual(result.diagnostics,
                         [sylvert.Diagnostic("invalid_encoding", 1, 2, 2, "invalid UTF-16")])


class ArbitraryInput(unittest.TestCase):
    def test_random_bytes_give_the_commands_output_and_reports(self):
        pieces = ["ཀ", "ྱ", "ི", "་", "།", "\u0f04", "\u0f71", "\u0f7e", "ཨ", "\n", " ", "x",
                  "\r\n", "\u0f42\u0fb7", "\U0001f600"]
        generator = random.Random(20261224)
        texts = []
        for start in [b"", b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff"]:
            for _ in range(5):
                text = bytearray(start)
                for _ in range(generator.randrange(1, 400)):
                    if generator.random() < 0.2:
                        text += bytes([generator.randrange(256)])
                    else:
                        piece = generator.choice(pieces)
                        text += piece.encode("utf-16-be" if start == b"\xfe\xff" else
                                             "utf-16-le" if start == b"\xff\xfe" else "utf-8")
                texts.append(bytes(text))
        texts.append(bytes(range(256)) * 3)
        for i, text in enumerate(texts):
            for keywords, flags in OPTIONS:
                with self.subTest(text=i, options=flags):
                    output, reports = run_command(text, "--from=unicode", *flags)
                    result = sylvert.to_romanised(text, **keywords)
                    self.assertEqual(result.text.encode("utf-8"), output)
                    self.assertEqual(reports_of(result), command_reports(reports))
                    # A str with those bytes escaped stands for the same bytes.
                    self.assertEqual(
                        sylvert.to_romanised(text.decode("utf-8", "surrogateescape"), **keywords),
                        result)


class BadArguments(unittest.TestCase):
    def test_wrong_types_raise_type_error(self):
        for call in [lambda: sylvert.to_romanised(12), lambda: sylvert.to_romanised(None),
                     lambda: sylvert.to_romanised(bytearray(b"\xe0\xbd\x80")),
                     lambda: sylvert.to_romanised("ཀ", ewts=1),
                     lambda: sylvert.to_romanised("ཀ", True),
                     lambda: sylvert.to_romanised("ཀ", reports="none"),
                     lambda: sylvert.to_romanised()]:
            with self.assertRaises(TypeError):
                call()

    def test_lone_surrogate_raises_unicode_encode_error(self):
        with self.assertRaises(UnicodeEncodeError):
            sylvert.to_romanised("ཀ\ud800")


class Threads(unittest.TestCase):
    def test_threads_converting_at_once_give_the_results_of_one(self):
        texts = [sample_tibetan() * k + "ཀ\u0f04\n".encode("utf-8") * k
                 for k in (1, 2, 5, 30, 60)]  # small ones with the GIL, large ones without
        alone = [sylvert.to_romanised(text) for text in texts]
        together = results_on_threads(sylvert.to_romanised, texts)
        for i, results in enumerate(together):
            self.assertEqual(results, [alone[i]] * 3, f"text {i}")


if __name__ == "__main__":
    unittest.main()
