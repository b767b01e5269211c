// SPDX-License-Identifier: Apache-2.0
#include "python/text_conversion.hpp"

#include "python/python_values.hpp"

#include <sylvert/sylvert.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace sylvert::python {

namespace {

// Texts of this size and more are converted without the GIL; a smaller one costs less
// than the switch.
constexpr std::size_t large_text = std::size_t{64} << 10;
// A large text is cut after line feeds into parts of at least this size, converted on
// threads of their own.
constexpr std::size_t part_size = std::size_t{1} << 20;
constexpr unsigned most_threads = 8;

// A new pipeline allocates its buffers, some 40 us of work; a call on one syllable must
// cost far less. So each thread keeps one pipeline for each choice of options, which
// finish() leaves ready for the next text, and their sinks fill these.
class reused_pipelines {
public:
  result convert(std::string_view text, bool ewts, report_mode reports) {
    std::optional<pipeline>& chosen =
        pipelines_[ewts ? 1 : 0][reports == report_mode::in_text ? 1 : 0];
    if (!chosen)
      chosen.emplace([this](std::string_view bytes) { made_.text.append(bytes); },
                     [this](const diagnostic& d) {
                       made_.diagnostics.push_back(
                           {d.kind, d.line, d.column, d.length, std::string(d.message)});
                     },
                     options{output_format::utf8_lf, reports, 1, ewts});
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

private:
  result made_;
  std::array<std::array<std::optional<pipeline>, 2>, 2> pipelines_;
};

thread_local reused_pipelines reused;

// The romanised bytes of a str (UTF-8) or of bytes, kept alive by owner. A str's lone
// surrogates from the "surrogateescape" handler (a byte read from a file that was not
// UTF-8) stand for their bytes again; other lone surrogates raise UnicodeEncodeError.
std::string_view romanised_bytes(const py::handle& text, py::object& owner) {
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyUnicode_Check(text.ptr())) {
    if (PyUnicode_IS_READY(text.ptr()) && PyUnicode_IS_ASCII(text.ptr())) {
      // ASCII text is its own UTF-8, without a copy.
      const char* ascii = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
      return {ascii, static_cast<std::size_t>(size)};
    }
    owner = py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
    if (!owner)
      throw py::error_already_set();
  } else if (PyBytes_Check(text.ptr())) {
    owner = py::reinterpret_borrow<py::object>(text);
  } else {
    throw py::type_error(std::string("text must be str or bytes, not ") +
                         Py_TYPE(text.ptr())->tp_name);
  }
  if (PyBytes_AsStringAndSize(owner.ptr(), &data, &size) != 0)
    throw py::error_already_set();
  return {data, static_cast<std::size_t>(size)};
}

// Nothing is carried from one line to the next, so a text cut after line feeds converts
// part by part to the same bytes, and the reports of a part are those of the whole text
// with the lines before it added. Only the first part begins the text (a byte-order mark
// is skipped there alone), and a byte 0x1A ends the whole text, not its part.
result convert_in_parts(std::string_view text, const options& settings) {
  if (const void* end = std::memchr(text.data(), 0x1A, text.size()))
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - text.data()));
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, most_threads);
  const std::size_t wanted = std::clamp<std::size_t>(text.size() / part_size, 1, cores);
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (parts.size() + 1 < wanted) {
      const std::size_t feed = text.find('\n', text.size() / (wanted - parts.size()));
      cut = feed == std::string_view::npos ? text.size() : feed + 1;
    }
    parts.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  // Each part on a thread of its own, the first on the caller's; a failure (no memory,
  // no thread) is raised once all have ended.
  std::vector<result> made(parts.size());
  std::vector<std::exception_ptr> failures(parts.size());
  const auto convert_part = [&](std::size_t i) {
    try {
      options own = settings;
      own.text_starts = i == 0;
      made[i] = sylvert::to_unicode(parts[i], own);
    } catch (...) {
      failures[i] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  try {
    for (std::size_t i = 1; i < parts.size(); ++i)
      threads.emplace_back(convert_part, i);
  } catch (...) {
    failures[0] = std::current_exception();
  }
  if (!parts.empty() && !failures[0])
    convert_part(0);
  for (std::thread& thread : threads)
    thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure)
      std::rethrow_exception(failure);
  if (made.empty())
    return sylvert::to_unicode({}, settings);
  std::size_t size = 0;
  for (const result& part : made)
    size += part.text.size();
  made[0].text.reserve(size);
  std::uint64_t lines = std::count(parts[0].begin(), parts[0].end(), '\n');
  for (std::size_t i = 1; i < made.size(); ++i) {
    made[0].text += made[i].text;
    for (diagnostic_record& d : made[i].diagnostics) {
      d.line += lines;
      made[0].diagnostics.push_back(std::move(d));
    }
    lines += static_cast<std::uint64_t>(std::count(parts[i].begin(), parts[i].end(), '\n'));
  }
  return std::move(made[0]);
}

} // namespace

py::object to_unicode(const py::handle& text, bool ewts, const std::string& reports) {
  const report_mode mode = report_mode_named(reports);
  py::object owner;
  const std::string_view romanised = romanised_bytes(text, owner);
  result made;
  if (romanised.size() < large_text) {
    made = reused.convert(romanised, ewts, mode);
  } else {
    // The text stays alive and unchanged: str and bytes are immutable, and owner or the
    // caller holds it.
    const py::gil_scoped_release unlocked;
    made = convert_in_parts(romanised, {output_format::utf8_lf, mode, 1, ewts});
  }
  return result_of(made.text, made.diagnostics);
}

} // namespace sylvert::python
