# SPDX-License-Identifier: Apache-2.0
"""sylvert.convert_file streams files and file objects to the bytes of the sylvert command,
either way."""

import io
import os
import pathlib
import tempfile
import unittest

import sylvert
from command_runs import read_sample, run_command

TEXT = read_sample() + b"Kha {ka} kax\r\nka\x00\xff kha\n"
# Tibetan to read back: the sample's, in UTF-16 as the classic programs write it, and in
# UTF-8 with what has no spelling and bytes that are not UTF-8.
TIBETAN_TEXTS = {
    "UTF-16": run_command(read_sample(), "--to=utf16")[0],
    "UTF-8": run_command(read_sample())[0] + "ཀ་༄༅ x\n".encode("utf-8") + b"\xe0\xbd\xff\n",
}
MiB = 1 << 20


class FileObject(io.RawIOBase):
    """A raw binary file that reads its text in pieces of at most `piece` bytes and takes
    at most that many a write, as a pipe or a socket may."""

    def __init__(self, text=b"", piece=1000):
        self.text, self.at, self.piece, self.written = text, 0, piece, bytearray()

    def readable(self):
        return True

    def writable(self):
        return True

    def read(self, size=-1):
        size = min(size, self.piece)
        chunk = self.text[self.at:self.at + size]
        self.at += len(chunk)
        return chunk

    def write(self, data):
        taken = bytes(data[:self.piece])
        self.written += taken
        return len(taken)


class ConvertFileAsTheCommand(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.source = os.path.join(self.work.name, "text.txt")
        with open(self.source, "wb") as f:
            f.write(TEXT)
        self.destination = os.path.join(self.work.name, "text.bo.txt")

    def tearDown(self):
        self.work.cleanup()

    def written(self):
        with open(self.destination, "rb") as f:
            return f.read()

    def test_every_kind_of_endpoint_gives_the_commands_bytes(self):
        for encoding, flags in [("utf-8", []), ("utf-16", ["--to=utf16"]),
                                ("UTF8", []), ("utf_16", ["--to=utf16"])]:
            for options, more_flags in [({}, []), ({"ewts": True, "reports": "none"},
                                                   ["--ewts", "--reports=none"])]:
                expected, reports = run_command(TEXT, *flags, *more_flags)
                places = [(line, column) for line, column, _ in reports]
                ways = {
                    "str paths": lambda: sylvert.convert_file(
                        self.source, self.destination, encoding=encoding, **options),
                    "path-like and bytes": lambda: sylvert.convert_file(
                        pathlib.Path(self.source), os.fsencode(self.destination),
                        encoding=encoding, **options),
                }
                for way, convert in ways.items():
                    with self.subTest(way, encoding=encoding, options=options):
                        diagnostics = convert()
                        self.assertEqual(self.written(), expected)
                        self.assertEqual([(d.line, d.column) for d in diagnostics], places)
                with self.subTest("file objects", encoding=encoding, options=options):
                    out = FileObject()
                    diagnostics = sylvert.convert_file(FileObject(TEXT), out,
                                                       encoding=encoding, **options)
                    self.assertEqual(bytes(out.written), expected)
                    self.assertEqual([(d.line, d.column) for d in diagnostics], places)
                with self.subTest("open files", encoding=encoding, options=options):
                    with open(self.source, "rb") as source, io.BytesIO() as out:
                        sylvert.convert_file(source, out, encoding=encoding, **options)
                        self.assertEqual(out.getvalue(), expected)
                        self.assertFalse(source.closed)

    def test_the_way_back_gives_the_commands_bytes_for_every_kind_of_endpoint(self):
        for name, tibetan in TIBETAN_TEXTS.items():
            with open(self.source, "wb") as f:
                f.write(tibetan)
            for options, flags in [({}, []), ({"ewts": True}, ["--ewts"])]:
                expected, reports = run_command(tibetan, "--from=unicode", *flags)
                places = [(line, column) for line, column, _ in reports]
                with self.subTest("paths", text=name, options=options):
                    diagnostics = sylvert.convert_file(pathlib.Path(self.source), self.destination,
                                                       direction="to_romanised", **options)
                    self.assertEqual(self.written(), expected)
                    self.assertEqual([(d.line, d.column) for d in diagnostics], places)
                    self.assertEqual(diagnostics,
                                     sylvert.to_romanised(tibetan, **options).diagnostics)
                with self.subTest("file objects", text=name, options=options):
                    out = FileObject()
                    diagnostics = sylvert.convert_file(FileObject(tibetan, piece=333), out,
                                                       direction="to_romanised", **options)
                    self.assertEqual(bytes(out.written), expected)
                    self.assertEqual([(d.line, d.column) for d in diagnostics], places)

    def test_diagnostics_are_those_of_to_unicode(self):
        self.assertEqual(sylvert.convert_file(self.source, self.destination),
                         sylvert.to_unicode(TEXT).diagnostics)

    def test_on_diagnostic_receives_the_list_in_order_and_none_is_returned(self):
        for options in [{}, {"direction": "to_romanised"}]:
            with self.subTest(**options):
                for source in (self.source, FileObject(TEXT, piece=333)):
                    received = []
                    self.assertIsNone(sylvert.convert_file(
                        source, self.destination, on_diagnostic=received.append, **options))
                    self.assertEqual(received, sylvert.convert_file(self.source, os.devnull,
                                                                    **options))
        self.assertEqual(self.written(), sylvert.to_romanised(TEXT).text.encode())

    def test_what_on_diagnostic_raises_stops_the_conversion(self):
        def refuse(diagnostic):
            raise RuntimeError(f"refused {diagnostic.kind}")

        out = FileObject()
        with self.assertRaisesRegex(RuntimeError, "^refused upper_case$"):
            sylvert.convert_file(io.BytesIO(b"Kha\n" + b"ka\n" * (4 * MiB)), out,
                                 on_diagnostic=refuse)
        self.assertLess(len(out.written), 4 * MiB)  # of the 28 MiB the whole text gives

    def test_an_empty_file_gives_an_empty_file(self):
        with open(self.source, "wb"):
            pass
        self.assertEqual(sylvert.convert_file(self.source, self.destination), [])
        self.assertEqual(self.written(), b"")


class FileErrors(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.source = os.path.join(self.work.name, "text.txt")
        with open(self.source, "wb") as f:
            f.write(TEXT)

    def tearDown(self):
        self.work.cleanup()

    def test_a_missing_source_raises_file_not_found_and_leaves_the_destination(self):
        missing = os.path.join(self.work.name, "missing.txt")
        with self.assertRaises(FileNotFoundError) as raised:
            sylvert.convert_file(missing, self.source)
        self.assertEqual(str(raised.exception),
                         f"[Errno 2] No such file or directory: '{missing}'")
        with open(self.source, "rb") as f:
            self.assertEqual(f.read(), TEXT)

    def test_a_directory_as_source_raises_is_a_directory(self):
        with self.assertRaises(IsADirectoryError):
            sylvert.convert_file(self.work.name, os.path.join(self.work.name, "out"))

    def test_an_unwritable_destination_raises_os_error(self):
        for destination in [self.work.name, os.path.join(self.work.name, "no", "out")]:
            with self.subTest(destination):
                with self.assertRaises(OSError) as raised:
                    sylvert.convert_file(self.source, destination)
                self.assertEqual(raised.exception.filename, destination)

    @unittest.skipUnless(os.path.exists("/dev/full"), "no /dev/full")
    def test_a_full_disk_raises_os_error_with_the_systems_message(self):
        with self.assertRaises(OSError) as raised:
            sylvert.convert_file(self.source, "/dev/full")
        self.assertEqual(str(raised.exception), "[Errno 28] No space left on device: '/dev/full'")

    def test_the_same_file_as_source_and_destination_raises_value_error(self):
        # By path or by file object, through a link or not: the file is left as it was.
        link = os.path.join(self.work.name, "link.txt")
        os.link(self.source, link)
        ways = {
            "two paths": lambda: (self.source, self.source),
            "a hard link": lambda: (self.source, link),
            "an open source, a path": lambda: (open(self.source, "rb"), self.source),
            "a path, an open destination": lambda: (self.source, open(link, "ab")),
            "two open files": lambda: (open(self.source, "rb"), open(self.source, "r+b")),
            "an unbuffered source": lambda: (open(self.source, "rb", buffering=0), link),
        }
        for way, endpoints in ways.items():
            with self.subTest(way):
                source, destination = endpoints()
                try:
                    with self.assertRaisesRegex(ValueError, "input file is output file$"):
                        sylvert.convert_file(source, destination)
                finally:
                    for endpoint in (source, destination):
                        if not isinstance(endpoint, str):
                            endpoint.close()
                with open(self.source, "rb") as f:
                    self.assertEqual(f.read(), TEXT)

    def test_files_that_are_no_regular_file_are_not_the_same_file(self):
        # Both ends of /dev/null (or of a terminal, or a pipe) are one device and inode.
        with open(os.devnull, "rb") as source, open(os.devnull, "wb") as destination:
            self.assertEqual(sylvert.convert_file(source, destination), [])
        self.assertEqual(sylvert.convert_file(os.devnull, os.devnull), [])

    def test_bad_arguments_raise_type_or_value_error(self):
        out = os.path.join(self.work.name, "out")
        cases = [
            (TypeError, lambda: sylvert.convert_file(12, out)),
            (TypeError, lambda: sylvert.convert_file(self.source, object())),
            (TypeError, lambda: sylvert.convert_file(self.source, out, encoding=None)),
            (TypeError, lambda: sylvert.convert_file(self.source, out, ewts="yes")),
            (ValueError, lambda: sylvert.convert_file(self.source, out, encoding="latin-1")),
            (ValueError, lambda: sylvert.convert_file(self.source, out, reports="all")),
            (TypeError, lambda: sylvert.convert_file(self.source, out, direction=None)),
            (ValueError, lambda: sylvert.convert_file(self.source, out, direction="back")),
        ]
        for error, call in cases:
            with self.assertRaises(error):
                call()

    def test_the_way_back_takes_no_utf16_encoding(self):
        out = os.path.join(self.work.name, "out")
        with self.assertRaisesRegex(ValueError, r"^direction='to_romanised' writes romanised text: "
                                                r"encoding='utf-16' does not apply$"):
            sylvert.convert_file(self.source, out, direction="to_romanised", encoding="utf-16")
        self.assertFalse(os.path.exists(out))

    def test_a_text_mode_source_raises_type_error(self):
        with open(self.source, "wb") as f:
            f.write(b"bkra shis\n")
        with open(self.source, encoding="utf-8") as text:
            with self.assertRaisesRegex(TypeError, "binary mode"):
                sylvert.convert_file(text, io.BytesIO())

    def test_an_error_of_a_file_object_reaches_the_caller(self):
        class Failing(FileObject):
            def write(self, data):
                raise BrokenPipeError("the reader went away")

        with self.assertRaisesRegex(BrokenPipeError, "the reader went away"):
            sylvert.convert_file(self.source, Failing())


class Answering(io.RawIOBase):
    """A raw file whose write() takes what answers(data, written) says it took (all for
    None), and answers that."""

    def __init__(self, answers):
        self.answers, self.written = answers, bytearray()

    def writable(self):
        return True

    def write(self, data):
        answer = self.answers(bytes(data), len(self.written))
        count = (len(data) if answer is None
                 else answer.__index__() if hasattr(answer, "__index__") else 0)
        if 0 < count <= len(data):
            self.written += data[:count]
        return answer


class Index:
    """An integer that is no int, as NumPy's are."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class DestinationWrites(unittest.TestCase):
    """write() answers as io.RawIOBase.write does, how many bytes it took (the rest is given
    again), or None, as a writer that says nothing does: all taken."""

    def test_write_answers(self):
        expected = sylvert.to_unicode(TEXT).text.encode("utf-8")
        taken = [
            ("all", lambda data, written: len(data)),
            ("a byte at a time", lambda data, written: 1),
            ("an integer that is no int", lambda data, written: Index(len(data))),
            ("None", lambda data, written: None),
            ("None after some", lambda data, written: 7 if written < 70 else None),
        ]
        for name, answers in taken:
            with self.subTest(name):
                out = Answering(answers)
                sylvert.convert_file(io.BytesIO(TEXT), out)
                self.assertEqual(bytes(out.written), expected)
        refused = [
            ("a str", lambda data, written: str(len(data)), TypeError,
             r"^destination.write\(\) must return the number of bytes it took \(an int, or "
             r"None\), not str$"),
            ("a float", lambda data, written: float(len(data)), TypeError, "not float$"),
            ("nothing taken", lambda data, written: 0, ValueError,
             r"^destination.write\(\) took 0 of \d+ bytes$"),
            ("more than given", lambda data, written: len(data) + 1, ValueError, "took"),
            ("a negative count", lambda data, written: -1, ValueError, "took -1 of"),
            ("a count past any size", lambda data, written: 1 << 80, ValueError, "took"),
        ]
        for name, answers, error, message in refused:
            with self.subTest(name):
                out = Answering(answers)
                with self.assertRaisesRegex(error, message):
                    sylvert.convert_file(io.BytesIO(TEXT), out)
                self.assertEqual(bytes(out.written), expected[:len(out.written)])


def resident_kib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise unittest.SkipTest(f"no {field} in /proc/self/status")


class Repeated(io.RawIOBase):
    """A block again and again, count times, never held whole."""

    def __init__(self, block, count):
        self.block, self.left = block, count

    def readable(self):
        return True

    def read(self, size):
        count = min(max(size // len(self.block), 1), self.left)
        self.left -= count
        return self.block * count


class Checked(io.RawIOBase):
    """Takes the output and checks it against a block's, again and again, never holding it
    whole."""

    def __init__(self, block):
        self.block, self.size, self.wrong = block, 0, 0

    def writable(self):
        return True

    def write(self, data):
        start = self.size % len(self.block)
        expected = (self.block * (len(data) // len(self.block) + 2))[start:start + len(data)]
        self.wrong += data != expected
        self.size += len(data)
        return len(data)


def peak_growth_mib(convert):
    """convert() and how far the peak resident memory rose above the present one (Linux:
    5 > clear_refs resets the peak)."""
    with open("/proc/self/clear_refs", "w") as clear:
        clear.write("5")
    before = resident_kib("VmRSS")
    made = convert()
    return made, (resident_kib("VmHWM") - before) / 1024


class BoundedMemory(unittest.TestCase):
    @unittest.skipUnless(os.path.exists("/proc/self/clear_refs"), "no /proc/self/clear_refs")
    def test_200_mb_go_through_in_bounded_memory(self):
        # A block of 100 lines, one with a misspelling.
        line = b"bsgrubs sangs rgyas chos dang tshogs kyi mchog rnams la/\n" * 99 + b"ka kax\n"
        expected_line = sylvert.to_unicode(line).text.encode("utf-8")
        lines = 200_000_000 // len(line)
        out = Checked(expected_line)
        diagnostics, growth_mib = peak_growth_mib(
            lambda: sylvert.convert_file(Repeated(line, lines), out))
        print(f"\n200 MB through convert_file: peak RSS grew by {growth_mib:.1f} MiB")
        self.assertEqual(out.size, len(expected_line) * lines)
        self.assertEqual(out.wrong, 0)
        self.assertEqual(len(diagnostics), lines)
        self.assertEqual(diagnostics[-1].line, 100 * lines)
        self.assertLess(growth_mib, 32)  # a copy of the input alone would be 190 MiB

    @unittest.skipUnless(os.path.exists("/proc/self/clear_refs"), "no /proc/self/clear_refs")
    def test_100_mb_of_tibetan_go_back_in_bounded_memory(self):
        # A block of 100 lines of Tibetan, one with a mark that has no romanised form.
        block = ("བསྒྲུབས་སངས་རྒྱས་ཆོས་དང་ཚོགས་ཀྱི་མཆོག་རྣམས་ལ།\n" * 99 + "ཀ་༄\n").encode("utf-8")
        expected_block = sylvert.to_romanised(block).text.encode("utf-8")
        blocks = 100_000_000 // len(block)
        out = Checked(expected_block)
        diagnostics, growth_mib = peak_growth_mib(lambda: sylvert.convert_file(
            Repeated(block, blocks), out, direction="to_romanised"))
        print(f"\n100 MB of Tibetan back through convert_file: peak RSS grew by "
              f"{growth_mib:.1f} MiB")
        self.assertEqual(out.size, len(expected_block) * blocks)
        self.assertEqual(out.wrong, 0)
        self.assertEqual(len(diagnostics), blocks)
        self.assertEqual((diagnostics[-1].line, diagnostics[-1].column), (100 * blocks, 3))
        self.assertLess(growth_mib, 32)  # a copy of the input alone would be 95 MiB

    @unittest.skipUnless(os.path.exists("/proc/self/clear_refs"), "no /proc/self/clear_refs")
    def test_millions_of_reports_go_to_on_diagnostic_in_bounded_memory(self):
        count = 3_000_000
        seen = {"count": 0, "line": 0}

        def take(diagnostic):
            seen["count"] += 1
            seen["line"] = diagnostic.line

        out = Checked(sylvert.to_unicode(b"k\n").text.encode("utf-8"))
        _, growth_mib = peak_growth_mib(lambda: sylvert.convert_file(
            Repeated(b"k\n", count), out, on_diagnostic=take))
        print(f"\n{count} reports through on_diagnostic: peak RSS grew by {growth_mib:.1f} MiB")
        self.assertEqual(seen, {"count": count, "line": count})
        self.assertEqual(out.wrong, 0)
        self.assertLess(growth_mib, 64)  # the list of them would take 700 MiB

if __name__ == "__main__":
    unittest.main()
