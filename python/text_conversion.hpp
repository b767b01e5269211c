// SPDX-License-Identifier: Apache-2.0
#pragma once
// sylvert.to_unicode: a str or bytes of romanised Tibetan to a sylvert.Result.

#include <pybind11/pybind11.h>

#include <string>

namespace sylvert::python {

namespace py = pybind11;

py::object to_unicode(const py::handle& text, bool ewts, const std::string& reports);

} // namespace sylvert::python
