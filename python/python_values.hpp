// SPDX-License-Identifier: Apache-2.0
#pragma once
// The module's values as Python sees them: the options a call names in words, and the
// library's results as the records sylvert.Result and sylvert.Diagnostic.

#include <sylvert/sylvert.hpp>

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert::python {

namespace py = pybind11;

// The functions of the package (sylvert/__init__.py) pass their arguments on in order;
// each is checked here as Python's own functions check theirs, and a value of the wrong
// type raises TypeError("to_unicode() argument 'reports' must be str, not int").
[[noreturn]] void raise_argument_type(const char* function, const char* argument,
                                      const char* expected, const py::handle& given);
// True or False (or a NumPy bool), as pybind11 takes a bool without conversion.
bool bool_argument(const py::handle& given, const char* function, const char* argument);
// A str, as UTF-8 (UnicodeEncodeError for a lone surrogate), or bytes or a bytearray, as
// pybind11 takes a std::string.
std::string str_argument(const py::handle& given, const char* function, const char* argument);

// reports="inline" (each report in the text where its syllable stood) or "none" (the
// syllable as written); anything else raises ValueError.
report_mode report_mode_named(std::string_view reports);
// The normalize argument: None (as converted), "nfd" or "nfc"; TypeError or ValueError.
unicode_form unicode_form_named(const py::handle& given, const char* function);

// encoding="utf-8" (no byte-order mark, LF) or "utf-16" (the classic programs' bytes:
// UTF-16LE with a byte-order mark, CR LF), spelt as Python's codecs allow ("UTF8",
// "utf_16"); anything else raises ValueError.
output_format output_format_named(std::string_view encoding);

// Which way a file is converted: direction="to_unicode" (romanised text to Tibetan
// script) or "to_romanised" (the way back); anything else raises ValueError.
enum class direction : std::uint8_t { to_unicode, to_romanised };
direction direction_named(std::string_view name);

// Makes the record types sylvert.Result and sylvert.Diagnostic in the module.
void define_records(py::module_& module);

// Bytes the library made, as a str: UTF-8, with any byte that is not valid UTF-8 kept
// as a lone surrogate (the "surrogateescape" error handler), so that nothing is lost.
py::str decoded(std::string_view bytes);

// A report as a sylvert.Diagnostic.
py::object diagnostic_of(const diagnostic_record& report);

// The reports as a list of sylvert.Diagnostic. Ctrl-C (PyErr_CheckSignals) stops a long
// one.
py::list diagnostic_list(const std::vector<diagnostic_record>& reports);

// Every this many Python objects made, a pending signal is checked.
inline constexpr std::size_t signal_check_interval = 4096;
// Raises the exception of a signal's handler (KeyboardInterrupt for Ctrl-C), if one came.
void check_signals();

// A sylvert.Result of the output bytes, or of the text already decoded, and the reports.
py::object result_of(std::string_view text, const std::vector<diagnostic_record>& reports);
py::object result_of_decoded(const py::str& text, const std::vector<diagnostic_record>& reports);

} // namespace sylvert::python
