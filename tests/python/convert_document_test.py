# SPDX-License-Identifier: Apache-2.0
"""sylvert.convert_document: a document's romanised stretches converted and the rest
copied, the same bytes and reports as the sylvert command's --spans and --markup=xml."""

import os
import subprocess
import unittest

import sylvert
from command_runs import COMMAND, SOURCE_DIR

DOCUMENTS = os.path.join(SOURCE_DIR, "tests", "documents")


def command_document(name, *options):
    """The command's output, its reports as (line, column, message) and its faults."""
    path = os.path.join(DOCUMENTS, name)
    done = subprocess.run([COMMAND, *options, path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=False)
    lines = []
    for line in done.stderr.decode().splitlines():
        _, line_number, column, message = line.split(":", 3)
        lines.append((int(line_number), int(column), message[1:]))
    return done.stdout.decode(), lines


class ConvertDocumentTest(unittest.TestCase):
    def test_as_the_command_converts_the_documents(self):
        cases = [("article.txt", ["--spans={,}"], {"spans": ("{", "}")}),
                 ("article.txt", ["--spans={,}", "--keep-marks", "--reports=none"],
                  {"spans": ("{", "}"), "keep_marks": True, "reports": "none"}),
                 ("dictionary.txt", ["--spans=«,»"], {"spans": ("«", "»")}),
                 ("edition.tei.xml",
                  ["--markup=xml", "--ewts", "--skip=teiHeader", "--skip=note"],
                  {"markup": "xml", "ewts": True, "skip": ["teiHeader", "note"]}),
                 ("broken.tei.xml", ["--markup=xml"], {"markup": "xml"})]
        for name, options, arguments in cases:
            with self.subTest(name=name, options=options):
                with open(os.path.join(DOCUMENTS, name), "rb") as document:
                    made = sylvert.convert_document(document.read(), **arguments)
                text, reports = command_document(name, *options)
                self.assertEqual(made.text, text)
                said = [(d.line, d.column, sylvert_message(d.message))
                        for d in made.diagnostics]
                said += [(f.line, f.column, f.message) for f in made.faults]
                self.assertEqual(said, reports)

    def test_faults(self):
        made = sylvert.convert_document("{ka} and\n{ga", spans=("{", "}"))
        self.assertEqual(made.text, "\u0f40 and\n{ga")
        self.assertEqual(made.faults, [sylvert.DocumentFault(
            False, 2, 1, "span not closed: the rest of the text is copied as it stands")])
        made = sylvert.convert_document("<a>ka</b>", markup="xml")
        self.assertEqual(made.text, "")
        self.assertEqual(made.faults, [sylvert.DocumentFault(
            True, 1, 8, "malformed XML: mismatched tag")])

    def test_arguments_that_do_not_fit(self):
        for arguments, error in [({}, ValueError),
                                 ({"spans": ("{", "}"), "markup": "xml"}, ValueError),
                                 ({"markup": "html"}, ValueError),
                                 ({"spans": ("", "}")}, ValueError),
                                 ({"spans": "{}"}, TypeError),
                                 ({"markup": "xml", "keep_marks": True}, ValueError),
                                 ({"spans": ("{", "}"), "skip": ["note"]}, ValueError),
                                 ({"markup": "xml", "skip": "note"}, TypeError),
                                 ({"markup": "xml", "skip": [12]}, TypeError),
                                 ({"spans": ("{", "}"), "ewts": "yes"}, TypeError)]:
            with self.subTest(arguments=arguments):
                with self.assertRaises(error):
                    sylvert.convert_document("{ka}", **arguments)


def sylvert_message(message):
    """A report's message as the command shows it, on a line of its own."""
    return message.strip("\n ")


if __name__ == "__main__":
    unittest.main()
