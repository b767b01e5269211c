// SPDX-License-Identifier: Apache-2.0
#pragma once
// The UTF-8 output of a text converted in parts, decoded into one str on several threads,
// as PyUnicode_DecodeUTF8 with "surrogateescape" decodes it: a well-formed sequence is
// its character, any other byte (0x80 to 0xFF) the lone surrogate U+DC80 to U+DCFF.

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace sylvert::python {

namespace py = pybind11;

// The parts' bytes one after the other, as one str (of the narrowest kind that holds its
// characters, as Python makes every str). Called with the GIL, which it lets go while
// the threads read and write.
py::str decoded_parts(const std::vector<std::string>& parts);

} // namespace sylvert::python
