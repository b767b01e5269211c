// SPDX-License-Identifier: Apache-2.0
#pragma once
// sylvert.convert_file: romanised Tibetan from a file to Tibetan script in a file, or the way
// back, streamed in bounded memory.

#include <pybind11/pybind11.h>

namespace sylvert::python {

namespace py = pybind11;

// source and destination are each a path (str, bytes, os.PathLike) or a binary file
// object (source.read(n), destination.write(b)); direction, encoding and reports are str
// (python_values.hpp), ewts a bool. Returns the list of sylvert.Diagnostic; or, when
// on_diagnostic is a callable and not None, passes each to it as its chunk is written,
// and returns None, so that no count of reports grows the memory.
py::object convert_file(const py::handle& source, const py::handle& destination,
                        const py::handle& direction, const py::handle& encoding,
                        const py::handle& ewts, const py::handle& reports,
                        const py::handle& normalize, const py::handle& on_diagnostic);

} // namespace sylvert::python
