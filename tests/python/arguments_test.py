# SPDX-License-Identifier: Apache-2.0
"""The functions of sylvert have real signatures, and an argument of the wrong type raises
a TypeError that names it and the type given."""

import inspect
import os
import pydoc
import tempfile
import unittest

import sylvert

# The parameters as a caller writes them, annotations aside.
SIGNATURES = [
    (sylvert.to_unicode, "(text, *, ewts=False, reports='inline', normalize=None)"),
    (sylvert.to_romanised, "(text, *, ewts=False)"),
    (sylvert.convert_file,
     "(source, destination, *, direction='to_unicode', encoding='utf-8', ewts=False, "
     "reports='inline', normalize=None, on_diagnostic=None)"),
]


class Signatures(unittest.TestCase):
    def test_each_function_has_its_parameters_and_defaults(self):
        for function, expected in SIGNATURES:
            with self.subTest(function.__name__):
                signature = inspect.signature(function)
                bare = signature.replace(
                    parameters=[p.replace(annotation=inspect.Parameter.empty)
                                for p in signature.parameters.values()],
                    return_annotation=inspect.Signature.empty)
                self.assertEqual(str(bare), expected)

    def test_every_parameter_and_result_has_its_type(self):
        for function, _ in SIGNATURES:
            with self.subTest(function.__name__):
                signature = inspect.signature(function)
                self.assertIsNot(signature.return_annotation, inspect.Signature.empty)
                for parameter in signature.parameters.values():
                    self.assertIsNot(parameter.annotation, inspect.Parameter.empty, parameter.name)

    def test_help_shows_the_signature_and_the_documentation(self):
        for function, _ in SIGNATURES:
            with self.subTest(function.__name__):
                page = pydoc.plain(pydoc.render_doc(function))
                self.assertIn(f"{function.__name__}{inspect.signature(function)}", page)
                self.assertIn(inspect.getdoc(function).split("\n")[0], page)

    def test_the_extensions_functions_have_signatures_too(self):
        self.assertEqual(str(inspect.signature(sylvert._sylvert.to_unicode)),
                         "(text, ewts, reports, normalize, /)")


class WrongTypes(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.source = os.path.join(self.work.name, "in.txt")
        with open(self.source, "wb") as f:
            f.write(b"bkra shis\n")
        self.out = os.path.join(self.work.name, "out")

    def tearDown(self):
        self.work.cleanup()

    def test_a_wrong_type_names_the_argument_and_the_type_given(self):
        source, out = self.source, self.out
        cases = [
            (lambda: sylvert.to_unicode(12),
             "to_unicode() argument 'text' must be str or bytes, not int"),
            (lambda: sylvert.to_unicode(bytearray(b"ka")),
             "to_unicode() argument 'text' must be str or bytes, not bytearray"),
            (lambda: sylvert.to_unicode(None),
             "to_unicode() argument 'text' must be str or bytes, not None"),
            (lambda: sylvert.to_unicode("ka", ewts=1),
             "to_unicode() argument 'ewts' must be bool, not int"),
            (lambda: sylvert.to_unicode("ka", reports=1),
             "to_unicode() argument 'reports' must be str, not int"),
            (lambda: sylvert.to_unicode("ka", reports=None),
             "to_unicode() argument 'reports' must be str, not None"),
            (lambda: sylvert.to_romanised(["ཀ"]),
             "to_romanised() argument 'text' must be str or bytes, not list"),
            (lambda: sylvert.to_romanised("ཀ", ewts="yes"),
             "to_romanised() argument 'ewts' must be bool, not str"),
            (lambda: sylvert.convert_file(12, out),
             "convert_file() argument 'source' must be a path or a binary file object, not int"),
            (lambda: sylvert.convert_file(source, object()),
             "convert_file() argument 'destination' must be a path or a binary file object, "
             "not object"),
            (lambda: sylvert.convert_file(source, out, direction=None),
             "convert_file() argument 'direction' must be str, not None"),
            (lambda: sylvert.convert_file(source, out, encoding=16),
             "convert_file() argument 'encoding' must be str, not int"),
            (lambda: sylvert.convert_file(source, out, ewts="yes"),
             "convert_file() argument 'ewts' must be bool, not str"),
            (lambda: sylvert.convert_file(source, out, reports=1.5),
             "convert_file() argument 'reports' must be str, not float"),
            (lambda: sylvert.convert_file(source, out, on_diagnostic=[]),
             "convert_file() argument 'on_diagnostic' must be callable or None, not list"),
            # The first wrong argument, in the order of the parameters.
            (lambda: sylvert.convert_file(12, object(), reports=None),
             "convert_file() argument 'source' must be a path or a binary file object, not int"),
            (lambda: sylvert.to_unicode(12, reports="text"),
             "to_unicode() argument 'text' must be str or bytes, not int"),
        ]
        for call, message in cases:
            with self.subTest(message):
                with self.assertRaises(TypeError) as raised:
                    call()
                self.assertEqual(str(raised.exception), message)
        # Nothing was opened for a call with a wrong argument.
        self.assertFalse(os.path.exists(out))

    def test_a_wrong_call_raises_the_interpreters_own_type_error(self):
        cases = [
            (lambda: sylvert.to_unicode(),
             "to_unicode() missing 1 required positional argument: 'text'"),
            (lambda: sylvert.to_unicode("ka", True),
             "to_unicode() takes 1 positional argument but 2 were given"),
            (lambda: sylvert.to_romanised("ཀ", reports="none"),
             "to_romanised() got an unexpected keyword argument 'reports'"),
            (lambda: sylvert.convert_file(self.source),
             "convert_file() missing 1 required positional argument: 'destination'"),
        ]
        for call, message in cases:
            with self.subTest(message):
                with self.assertRaises(TypeError) as raised:
                    call()
                self.assertEqual(str(raised.exception), message)

    def test_an_option_given_as_bytes_is_still_taken(self):
        self.assertEqual(sylvert.to_unicode("ka kax", reports=b"none"),
                         sylvert.to_unicode("ka kax", reports="none"))


if __name__ == "__main__":
    unittest.main()
