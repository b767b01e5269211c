# SPDX-License-Identifier: Apache-2.0
"""normalize="nfd" and "nfc": the Tibetan of the command, of to_unicode and of convert_file
is utf8proc's form of what they write without it, on one thread and on several. utf8proc
is called through ctypes; without it the tests are skipped."""

import ctypes
import ctypes.util
import io
import os
import random
import unittest

import sylvert
from command_runs import DATA_DIR, run_command
from reference_data_test import reference_texts


def load_utf8proc():
    name = ctypes.util.find_library("utf8proc")
    if name is None:
        return None
    library = ctypes.CDLL(name)
    library.utf8proc_map.restype = ctypes.c_ssize_t
    library.utf8proc_map.argtypes = [ctypes.c_char_p, ctypes.c_ssize_t,
                                     ctypes.POINTER(ctypes.c_void_p), ctypes.c_int]
    library.free = ctypes.CDLL(None).free
    library.free.argtypes = [ctypes.c_void_p]
    return library


UTF8PROC = load_utf8proc()
STABLE, COMPOSE, DECOMPOSE = 1 << 1, 1 << 3, 1 << 4


def utf8proc_form(data, form):
    mapped = ctypes.c_void_p()
    flags = STABLE | (COMPOSE if form == "nfc" else DECOMPOSE)
    size = UTF8PROC.utf8proc_map(data, len(data), ctypes.byref(mapped), flags)
    if size < 0:
        raise ValueError(f"utf8proc_map: {size}")
    try:
        return ctypes.string_at(mapped, size)
    finally:
        UTF8PROC.free(mapped)


# Romanised text with the precomposed and decomposed aspirates, vowel pairs, and Tibetan
# script copied from the input with its marks out of canonical order (U+0F74 before
# U+0F71, U+0F7C before U+0F72).
PIECES = ["gha", "g+ha", "dzha", "dz+ha", "kI", "kA+i", "kU", "rgyu", "bsgrubs", "pad+ma",
          "k+Sha", "oM", "/", " ", "\n", "\r\n", "_", "3", "\u0f40\u0f74\u0f71",
          "\u0f40\u0f7c\u0f72", "\u0f43\u0f83\u0f71", "\u2014", "kax", "Kha"]


def generated(seed, size):
    chosen = random.Random(seed)
    return "".join(chosen.choice(PIECES) for _ in range(size)).encode("utf-8")


@unittest.skipIf(UTF8PROC is None, "utf8proc is not installed (Debian package libutf8proc2)")
class NormalizeIsUtf8procsForm(unittest.TestCase):
    def texts(self):
        yield "generated", generated(1, 2000)
        yield "generated, large", generated(2, 120000)  # several parts, and above 64 KiB
        for name, text in reference_texts():
            yield name, text.encode("utf-8") if isinstance(text, str) else text

    def test_every_front_end_gives_utf8procs_form(self):
        for name, data in self.texts():
            written, _ = run_command(data)
            for form in ["nfd", "nfc"]:
                expected = utf8proc_form(written, form)
                with self.subTest(name, form=form):
                    for jobs in ["-j1", "-j4"]:
                        output, _ = run_command(data, f"--normalize={form}", jobs)
                        self.assertEqual(output, expected, jobs)
                    self.assertEqual(sylvert.to_unicode(data, normalize=form).text.encode(
                        "utf-8", "surrogateescape"), expected)
                    out = io.BytesIO()
                    sylvert.convert_file(io.BytesIO(data), out, normalize=form)
                    self.assertEqual(out.getvalue(), expected)
                    # UTF-16 as the classic programs write it.
                    wide, _ = run_command(data, f"--normalize={form}", "--to=utf16")
                    as_written = run_command(data, "--to=utf16")[0].decode("utf-16")
                    self.assertEqual(wide.decode("utf-16"), utf8proc_form(
                        as_written.encode("utf-8", "surrogatepass"), form).decode("utf-8"))

    def test_unknown_forms_and_the_way_back_are_refused(self):
        with self.assertRaisesRegex(ValueError, "unknown normalisation form 'NFKD'"):
            sylvert.to_unicode("ka", normalize="NFKD")
        with self.assertRaisesRegex(ValueError, "normalize does not apply"):
            sylvert.convert_file(io.BytesIO(b""), io.BytesIO(), direction="to_romanised",
                                 normalize="nfd")


if __name__ == "__main__":
    unittest.main()
