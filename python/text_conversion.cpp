// SPDX-License-Identifier: Apache-2.0
#include "python/text_conversion.hpp"

#include "python/python_values.hpp"

#include <sylvert/sylvert.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace sylvert::python {

namespace {

// Texts of this size and more are converted without the GIL; a smaller one costs less
// than the switch.
constexpr std::size_t large_text = std::size_t{64} << 10;

// A new pipeline allocates its buffers, some 40 us of work, and a reverse stage its cache
// of syllables; a call on one syllable must cost far less. So each thread keeps one
// conversion of each kind for each choice of options, which finish() leaves ready for the
// next text, and their sinks fill these.
class reused_conversions {
public:
  result to_unicode(std::string_view text, const options& settings) {
    return convert(
        pipelines_[settings.ewts ? 1 : 0][settings.reports == report_mode::inline_ ? 1 : 0]
                  [static_cast<std::size_t>(settings.normalize)],
        text, settings);
  }

  result to_romanised(std::string_view text, bool ewts) {
    return convert(reverse_stages_[ewts ? 1 : 0], text,
                   options{output_format::utf8_lf, report_mode::inline_, 1, ewts});
  }

private:
  template <typename Conversion>
  result convert(std::optional<Conversion>& chosen, std::string_view text,
                 const options& settings) {
    if (!chosen)
      chosen.emplace([this](std::string_view bytes) { made_.text.append(bytes); },
                     [this](const diagnostic& d) {
                       made_.diagnostics.push_back(
                           {d.kind, d.line, d.column, d.length, std::string(d.message)});
                     },
                     settings);
    made_ = {};
    try {
      chosen->feed(text);
      chosen->finish();
    } catch (...) {
      chosen.reset(); // an object whose sink threw can only be destroyed
      throw;
    }
    return std::move(made_);
  }

  result made_;
  std::array<std::array<std::array<std::optional<pipeline>, 3>, 2>, 2> pipelines_;
  std::array<std::optional<reverse_stage>, 2> reverse_stages_;
};

thread_local reused_conversions reused;

// The bytes of a str (UTF-8) or of bytes, kept alive by owner. A str's lone
// surrogates from the "surrogateescape" handler (a byte read from a file that was not
// UTF-8) stand for their bytes again; other lone surrogates raise UnicodeEncodeError.
std::string_view text_bytes(const py::handle& text, py::object& owner, const char* function) {
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyUnicode_Check(text.ptr())) {
    if (PyUnicode_IS_READY(text.ptr()) && PyUnicode_IS_ASCII(text.ptr())) {
      // ASCII text is its own UTF-8, without a copy.
      const char* ascii = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
      if (ascii == nullptr)
        throw py::error_already_set();
      return {ascii, static_cast<std::size_t>(size)};
    }
    owner = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
    if (!owner)
      throw py::error_already_set();
  } else if (PyBytes_Check(text.ptr())) {
    owner = py::reinterpret_borrow<py::object>(text);
  } else {
    raise_argument_type(function, "text", "str or bytes", text);
  }
  if (PyBytes_AsStringAndSize(owner.ptr(), &data, &size) != 0)
    throw py::error_already_set();
  return {data, static_cast<std::size_t>(size)};
}

// A large text converted in parts on several threads, without the GIL. The text stays
// alive and unchanged: str and bytes are immutable, and the caller holds it (or the bytes
// made of it). Each part is decoded as soon as it is done, with the GIL, while the later
// ones convert; the parts' strings are joined at the end. A signal's exception
// (KeyboardInterrupt) is raised between parts, as soon as it comes, and stops the threads.
py::object converted_in_parts(std::string_view text, const options& settings, direction way) {
  py::list pieces;
  std::vector<diagnostic_record> collected;
  std::size_t at = 0;
  const text_source source = [&](char* buffer, std::size_t capacity) {
    const std::size_t got = std::min(capacity, text.size() - at);
    std::memcpy(buffer, text.data() + at, got);
    at += got;
    return got;
  };
  const part_sink output = [&](std::string& bytes, std::size_t from) {
    const py::gil_scoped_acquire locked;
    pieces.append(decoded(std::string_view(bytes).substr(from)));
    check_signals();
  };
  const diagnostic_sink diagnostics = [&](const diagnostic& d) {
    collected.push_back({d.kind, d.line, d.column, d.length, std::string(d.message), d.offset});
  };
  {
    const py::gil_scoped_release unlocked;
    convert_in_parts(way == direction::to_romanised ? parallel_kind::reverse
                                                    : parallel_kind::pipeline,
                     source, output, diagnostics, settings);
  }
  PyObject* joined = PyUnicode_Join(py::str().ptr(), pieces.ptr());
  if (joined == nullptr)
    throw py::error_already_set();
  return result_of_decoded(py::reinterpret_steal<py::str>(joined), collected);
}

} // namespace

py::object to_unicode(const py::handle& text, const py::handle& ewts, const py::handle& reports,
                      const py::handle& normalize) {
  py::object owner;
  const std::string_view romanised = text_bytes(text, owner, "to_unicode");
  options settings{output_format::utf8_lf, report_mode::inline_, 1,
                   bool_argument(ewts, "to_unicode", "ewts")};
  settings.reports = report_mode_named(str_argument(reports, "to_unicode", "reports"));
  settings.normalize = unicode_form_named(normalize, "to_unicode");
  if (romanised.size() < large_text) {
    const result made = reused.to_unicode(romanised, settings);
    return result_of(made.text, made.diagnostics);
  }
  return converted_in_parts(romanised, settings, direction::to_unicode);
}

py::object to_romanised(const py::handle& text, const py::handle& ewts) {
  py::object owner;
  const std::string_view tibetan = text_bytes(text, owner, "to_romanised");
  const bool ewts_on = bool_argument(ewts, "to_romanised", "ewts");
  if (tibetan.size() < large_text) {
    const result made = reused.to_romanised(tibetan, ewts_on);
    return result_of(made.text, made.diagnostics);
  }
  return converted_in_parts(tibetan,
                            options{output_format::utf8_lf, report_mode::inline_, 1, ewts_on},
                            direction::to_romanised);
}

py::object convert_document(const py::handle& text, const py::handle& xml, const py::handle& open,
                            const py::handle& close, const py::handle& keep_marks,
                            const py::handle& skip, const py::handle& ewts,
                            const py::handle& reports, const py::handle& normalize) {
  constexpr const char* function = "convert_document";
  py::object owner;
  const std::string_view document = text_bytes(text, owner, function);
  document_options marked;
  marked.kind = bool_argument(xml, function, "xml") ? markup::xml : markup::spans;
  marked.open = str_argument(open, function, "open");
  marked.close = str_argument(close, function, "close");
  marked.keep_marks = bool_argument(keep_marks, function, "keep_marks");
  if (!py::isinstance<py::tuple>(skip))
    raise_argument_type(function, "skip", "tuple", skip);
  for (const py::handle name : py::reinterpret_borrow<py::tuple>(skip))
    marked.skip.push_back(str_argument(name, function, "skip"));
  options settings{output_format::utf8_lf, report_mode::inline_, 1,
                   bool_argument(ewts, function, "ewts")};
  settings.reports = report_mode_named(str_argument(reports, function, "reports"));
  settings.normalize = unicode_form_named(normalize, function);
  document_result made;
  {
    const py::gil_scoped_release unlocked; // the document is immutable and held
    made = sylvert::convert_document(document, marked, settings);
  }
  py::list faults;
  for (const document_fault& fault : made.faults)
    faults.append(py::make_tuple(fault.fatal, fault.line, fault.column, decoded(fault.message)));
  return py::make_tuple(result_of(made.text, made.diagnostics), faults);
}

} // namespace sylvert::python
