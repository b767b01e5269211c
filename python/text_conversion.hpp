// SPDX-License-Identifier: Apache-2.0
#pragma once
// sylvert.to_unicode and sylvert.to_romanised: a str or bytes to a sylvert.Result, romanised
// Tibetan to Tibetan script and back.

#include <pybind11/pybind11.h>

namespace sylvert::python {

namespace py = pybind11;

// The arguments as Python gives them, each checked (python_values.hpp): text a str or
// bytes, ewts a bool, reports a str.
py::object to_unicode(const py::handle& text, const py::handle& ewts, const py::handle& reports,
                      const py::handle& normalize);

// text is Tibetan script: a str, or bytes in UTF-8 (a byte-order mark skipped) or UTF-16
// with a byte-order mark, as the sylvert command reads them with --from=unicode.
py::object to_romanised(const py::handle& text, const py::handle& ewts);

// A document's romanised stretches converted, the rest copied (sylvert.convert_document):
// xml a bool (else spans between open and close, str), skip a tuple of str. Returns
// (Result, [(fatal, line, column, message), ...]).
py::object convert_document(const py::handle& text, const py::handle& xml, const py::handle& open,
                            const py::handle& close, const py::handle& keep_marks,
                            const py::handle& skip, const py::handle& ewts,
                            const py::handle& reports, const py::handle& normalize);

} // namespace sylvert::python
