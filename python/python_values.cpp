// SPDX-License-Identifier: Apache-2.0
#include "python/python_values.hpp"

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace sylvert::python {

namespace {

// The record types, made once at import; the module keeps them for the life of the
// interpreter, and so do these references (never released: a static py::object would be
// released after the interpreter has gone).
PyObject* result_type = nullptr;
PyObject* diagnostic_type = nullptr;
// The names as str, by the kind's value, each made when first met (with the GIL).
std::array<PyObject*, 256> kind_strings{};

// "utf-8", "UTF8", "utf_16" -> "utf8", "utf16".
std::string codec_key(std::string_view name) {
  std::string key;
  // Both separators are dropped wherever they stand, so "U-T_F8" also gives "utf8". The cast to
  // unsigned char is needed because std::tolower is undefined for a negative char, which a byte of
  // 0x80 or more may be.
  for (const char c : name)
    if (c != '-' && c != '_')
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Builds a namedtuple class; fields is one string of names parted by spaces, and their order is
// the order of the positional arguments when a record is made. The module argument sets
// __module__, so the class shows as belonging to sylvert and pickle looks it up there.
py::object record_type(const char* name, const char* fields, const char* doc) {
  py::object type = py::module_::import("collections")
                        .attr("namedtuple")(name, fields, py::arg("module") = "sylvert");
  type.attr("__doc__") = doc;
  return type;
}

} // namespace

void raise_argument_type(const char* function, const char* argument, const char* expected,
                         const py::handle& given) {
  // Worded as CPython's own argument checks word it, None by name.
  PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be %s, not %s", function, argument,
               expected, given.is_none() ? "None" : Py_TYPE(given.ptr())->tp_name);
  // PyErr_Format has set the Python error; error_already_set picks up that pending error and
  // carries it through the C++ frames.
  throw py::error_already_set();
}

bool bool_argument(const py::handle& given, const char* function, const char* argument) {
  py::detail::make_caster<bool> caster;
  // The false turns off implicit conversion, so 1, "yes" or None is refused with a TypeError
  // instead of being judged by its truth.
  if (!caster.load(given, false))
    raise_argument_type(function, argument, "bool", given);
  return py::detail::cast_op<bool>(caster);
}

std::string str_argument(const py::handle& given, const char* function, const char* argument) {
  // A str is encoded here, not by the caster, whose failed load would be reported below as a wrong
  // type: this way the UnicodeEncodeError of a lone surrogate reaches the caller.
  if (PyUnicode_Check(given.ptr())) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(given.ptr(), &size);
    if (utf8 == nullptr)
      throw py::error_already_set();
    // The buffer belongs to the str object, so the bytes are copied out; the explicit size keeps
    // any NUL inside the text.
    return {utf8, static_cast<std::size_t>(size)};
  }
  py::detail::make_caster<std::string> caster;
  if (!caster.load(given, false))
    raise_argument_type(function, argument, "str", given);
  return py::detail::cast_op<std::string&&>(std::move(caster));
}

report_mode report_mode_named(std::string_view reports) {
  if (reports == "inline")
    return report_mode::inline_;
  if (reports == "none")
    return report_mode::none;
  throw py::value_error("unknown report place '" + std::string(reports) + "' (inline or none)");
}

unicode_form unicode_form_named(const py::handle& given, const char* function) {
  // None has to be tested first, since str_argument would raise TypeError for it.
  if (given.is_none())
    return unicode_form::as_written;
  const std::string name = str_argument(given, function, "normalize");
  if (name == "nfd")
    return unicode_form::nfd;
  if (name == "nfc")
    return unicode_form::nfc;
  throw py::value_error("unknown normalisation form '" + name + "' (nfd, nfc or None)");
}

output_format output_format_named(std::string_view encoding) {
  // Only the folded key is compared: "UTF_16" becomes "utf16" and matches, while "utf-16le"
  // becomes "utf16le" and is refused. The error message quotes the spelling the caller gave.
  const std::string key = codec_key(encoding);
  if (key == "utf8")
    return output_format::utf8_lf;
  if (key == "utf16")
    return output_format::utf16le;
  throw py::value_error("unknown output encoding '" + std::string(encoding) +
                        "' (utf-8 or utf-16)");
}

direction direction_named(std::string_view name) {
  if (name == "to_unicode")
    return direction::to_unicode;
  if (name == "to_romanised")
    return direction::to_romanised;
  throw py::value_error("unknown direction '" + std::string(name) +
                        "' (to_unicode or to_romanised)");
}

// Has to run before any record is made, since diagnostic_of and result_of_decoded call the types
// through the pointers set at its end.
void define_records(py::module_& module) {
  py::object result = record_type(
      "Result", "text diagnostics",
      "What sylvert.to_unicode and sylvert.to_romanised give.\n\n"
      "text is the converted text as a str; diagnostics the list of sylvert.Diagnostic,\n"
      "one for each problem in the input, in the order of their places. A tuple: text,\n"
      "diagnostics = sylvert.to_unicode(...) works.");
  result.attr("text").attr("__doc__") =
      "The converted text (str); with reports=\"inline\" each report stands in it.";
  result.attr("diagnostics").attr("__doc__") = "The problems found, a list of sylvert.Diagnostic.";
  py::object diagnostic = record_type(
      "Diagnostic", "kind line column length message",
      "A problem in the input.\n\n"
      "kind is one of 'upper_case', 'brace', 'too_long', 'no_vowel', 'bad_suffix',\n"
      "'bad_postsuffix', 'bad_prefix_cluster', 'sanskrit' (a rejected syllable that is\n"
      "Sanskrit, its message that of the rule it fails) and, on the way back,\n"
      "'no_romanised_form', 'invalid_encoding', 'mark_order'. line (1-based, counting line\n"
      "feeds) and column (1-based) say where the offending text begins in the input,\n"
      "length how much of it it takes: in characters (for a str, its items), both ways;\n"
      "bytes that are no UTF-8 (or UTF-16) take their count of bytes. message is the\n"
      "report as the sylvert command\n"
      "prints it after FILE:LINE:COLUMN:, e.g.\n"
      "'kadz - Illegal tibetan syllable - bad suffix' or 'no romanised form for U+0F04'.");
  diagnostic.attr("kind").attr("__doc__") = "What the problem is: 'bad_suffix', 'upper_case', ...";
  diagnostic.attr("line").attr("__doc__") = "The line where it begins, from 1.";
  diagnostic.attr("column").attr("__doc__") = "The column where it begins, from 1, in characters.";
  diagnostic.attr("length").attr("__doc__") =
      "How much input it takes, in characters (invalid bytes in bytes).";
  diagnostic.attr("message").attr("__doc__") = "The report as the sylvert command prints it.";
  module.attr("Result") = result;
  module.attr("Diagnostic") = diagnostic;
  // release() hands over the reference without dropping it, so the pointers stay valid even if the
  // module's attributes are replaced. It also empties the py::object, so the attributes are set
  // before it.
  result_type = result.release().ptr();
  diagnostic_type = diagnostic.release().ptr();
}

py::str decoded(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr)
    throw py::error_already_set();
  // The call returned a new reference, which is taken over as it is; borrowing it would add a
  // count that nobody drops.
  return py::reinterpret_steal<py::str>(text);
}

py::object diagnostic_of(const diagnostic_record& report) {
  // A reference to the slot, so that the assignment below fills the cache itself. The cast to
  // eight bits keeps the index within the 256 entries.
  PyObject*& name = kind_strings[static_cast<std::uint8_t>(report.kind)];
  if (name == nullptr) {
    const std::string_view spelt = sylvert::kind_name(report.kind);
    name = py::str(spelt.data(), spelt.size()).release().ptr();
  }
  // The arguments follow the field order given in define_records: kind, line, column, length,
  // message. The cached name is passed as a plain handle, so the cache keeps its own reference.
  return py::handle(diagnostic_type)(py::handle(name), report.line, report.column, report.length,
                                     decoded(report.message));
}

py::list diagnostic_list(const std::vector<diagnostic_record>& reports) {
  // Made at its full length with empty slots, each filled in turn below; if a signal or a failed
  // record throws, the list is released with what it holds so far.
  py::list list(reports.size());
  for (std::size_t i = 0; i < reports.size(); ++i) {
    // True at i = 4095, 8191 and so on, so a list of fewer than 4096 reports is built without a
    // check.
    if (i % signal_check_interval == signal_check_interval - 1)
      check_signals();
    list[i] = diagnostic_of(reports[i]);
  }
  return list;
}

void check_signals() {
  // Needs the GIL, as it may run Python signal handlers; a nonzero return means that a handler
  // raised, and its exception is already set.
  if (PyErr_CheckSignals() != 0)
    throw py::error_already_set();
}

py::object result_of(std::string_view text, const std::vector<diagnostic_record>& reports) {
  return result_of_decoded(decoded(text), reports);
}

py::object result_of_decoded(const py::str& text, const std::vector<diagnostic_record>& reports) {
  return py::handle(result_type)(text, diagnostic_list(reports));
}

} // namespace sylvert::python
