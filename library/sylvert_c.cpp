// SPDX-License-Identifier: Apache-2.0
// The C interface over the C++ one: no exception crosses it, every pointer is checked.
#include "sylvert/sylvert.h"
#include "sylvert/sylvert.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Lets C callers run the C++ conversions through an opaque handle or through one-call functions,
// with errors given back as status codes. A handle is created from checked options, fed any number
// of chunks, finished and freed; the conversion inside it calls the caller's write and report
// functions as output and reports arise. The options pass through read_options, which lays them
// over the defaults, and settings_of, which casts them to the C++ types. The handle's busy and
// failure fields decide whether the next feed or finish may reach the conversion. The one-call
// functions keep no handle, and those for spellings, messages and documents gather their whole
// result before the first callback runs.
struct sylvert_handle {
  std::unique_ptr<sylvert::conversion> object;
  // SYLVERT_OK, or the failure of a callback that threw: the text is lost, every later
  // feed and finish gives it again without calling a callback, only free is left.
  sylvert_status failure = SYLVERT_OK;
  bool busy = false; // a call is under way: its callbacks may not enter the handle again
};

namespace {

// A report as the C interface hands it on, from the C++ record of a call or a text (the
// message lives as long as the record).
template <typename Record> sylvert_diagnostic c_diagnostic(const Record& d) noexcept {
  // The message pointer is borrowed from d, so the result is good only while that record lives. A
  // callback that wants the text later has to copy it.
  return {static_cast<sylvert_kind>(d.kind),
          d.line,
          d.column,
          d.length,
          d.message.data(),
          d.message.size(),
          d.offset};
}

// The caller's three C arguments, turned into the sinks that the C++ classes take.
struct callbacks {
  sylvert_write_fn write;
  sylvert_report_fn report;
  void* user;

  sylvert::output_sink output() const {
    // The function and user pointers are captured by value, because the callbacks object is a
    // local of the creating function and is gone by the time the handle is fed.
    return [w = write, u = user](std::string_view bytes) { w(u, bytes.data(), bytes.size()); };
  }
  sylvert::diagnostic_sink diagnostics() const {
    // An empty sink stands for no report function; the conversion tests the sink before calling
    // it, so reports are then dropped without a call through null.
    if (report == nullptr)
      return {};
    return [r = report, u = user](const sylvert::diagnostic& d) {
      const sylvert_diagnostic c = c_diagnostic(d);
      r(u, &c);
    };
  }
};

// Runs one action on the handle's conversion and turns what it throws into a status. Feed and
// finish both pass through here, so they share the refusal of nested calls and the lasting
// failure.
template <typename Action> sylvert_status guarded(sylvert_handle* handle, Action&& action) {
  if (handle == nullptr)
    return SYLVERT_INVALID_ARGUMENT;
  // Tested before the conversion is entered: its own guard would throw on a nested call, and the
  // catch below would then record a failure and spoil a handle that is still good. Here the nested
  // call is refused and the outer one goes on.
  if (handle->busy)
    return SYLVERT_REENTERED;
  if (handle->failure != SYLVERT_OK)
    return handle->failure;
  handle->busy = true;
#if defined(__cpp_exceptions)
  try {
    action(*handle->object);
    handle->busy = false;
    return SYLVERT_OK;
  } catch (const std::bad_alloc&) {
    // A bad_alloc counts as lack of memory wherever it arose, in the conversion or in a callback
    // written in C++. It needs its own handler ahead of the general one, which would report it as
    // a failed callback.
    handle->failure = SYLVERT_OUT_OF_MEMORY;
  } catch (...) {
    handle->failure = SYLVERT_CALLBACK_FAILED;
  }
  // Cleared on failure too; otherwise later calls would give SYLVERT_REENTERED instead of the
  // recorded failure, and sylvert_free would refuse to release the handle.
  handle->busy = false;
  return handle->failure;
#else
  // Built without exceptions (WebAssembly): nothing can throw, no memory stops the program.
  action(*handle->object);
  handle->busy = false;
  return SYLVERT_OK;
#endif
}

// A new handle, or null if the object cannot be made (no memory, or no thread for the
// pipeline's normaliser).
template <typename Make> sylvert_handle* created(Make&& make, sylvert_status& status) {
#if defined(__cpp_exceptions)
  try {
    return new sylvert_handle{make()};
  } catch (...) {
    // Whatever the constructor throws ends as this one status, so a caller can't tell a lack of
    // memory from a thread that would not start.
    status = SYLVERT_OUT_OF_MEMORY;
    return nullptr;
  }
#else
  (void)status;
  return new sylvert_handle{make()};
#endif
}

// A new handle for a conversion of the class Object, which every conversion makes alike.
template <typename Object>
sylvert_handle* created_as(const callbacks& to, const sylvert::options& settings,
                           sylvert_status& status) {
  // The sinks are made inside the lambda, not before it, so that an exception from building them
  // is also caught by created.
  return created([&] { return std::make_unique<Object>(to.output(), to.diagnostics(), settings); },
                 status);
}

// The C enums are the C++ ones, value for value: an option is cast.
#define SYLVERT_SAME_VALUE(c, cpp) static_assert(static_cast<int>(c) == static_cast<int>(cpp))
SYLVERT_SAME_VALUE(SYLVERT_UTF16LE, sylvert::output_format::utf16le);
SYLVERT_SAME_VALUE(SYLVERT_UTF8_LF, sylvert::output_format::utf8_lf);
SYLVERT_SAME_VALUE(SYLVERT_UTF8_CRLF, sylvert::output_format::utf8_crlf);
SYLVERT_SAME_VALUE(SYLVERT_REPORTS_INLINE, sylvert::report_mode::inline_);
SYLVERT_SAME_VALUE(SYLVERT_REPORTS_NONE, sylvert::report_mode::none);
SYLVERT_SAME_VALUE(SYLVERT_AS_WRITTEN, sylvert::unicode_form::as_written);
SYLVERT_SAME_VALUE(SYLVERT_NFD, sylvert::unicode_form::nfd);
SYLVERT_SAME_VALUE(SYLVERT_NFC, sylvert::unicode_form::nfc);
// Report kinds are cast in both directions: to C in c_diagnostic, and back to C++ in
// sylvert_with_suggestions.
SYLVERT_SAME_VALUE(SYLVERT_UPPER_CASE, sylvert::diagnostic_kind::upper_case);
SYLVERT_SAME_VALUE(SYLVERT_BRACE, sylvert::diagnostic_kind::brace);
SYLVERT_SAME_VALUE(SYLVERT_TOO_LONG, sylvert::diagnostic_kind::too_long);
SYLVERT_SAME_VALUE(SYLVERT_NO_VOWEL, sylvert::diagnostic_kind::no_vowel);
SYLVERT_SAME_VALUE(SYLVERT_BAD_SUFFIX, sylvert::diagnostic_kind::bad_suffix);
SYLVERT_SAME_VALUE(SYLVERT_BAD_POSTSUFFIX, sylvert::diagnostic_kind::bad_postsuffix);
SYLVERT_SAME_VALUE(SYLVERT_BAD_PREFIX_CLUSTER, sylvert::diagnostic_kind::bad_prefix_cluster);
SYLVERT_SAME_VALUE(SYLVERT_NO_ROMANISED_FORM, sylvert::diagnostic_kind::no_romanised_form);
SYLVERT_SAME_VALUE(SYLVERT_INVALID_ENCODING, sylvert::diagnostic_kind::invalid_encoding);
SYLVERT_SAME_VALUE(SYLVERT_MARK_ORDER, sylvert::diagnostic_kind::mark_order);
SYLVERT_SAME_VALUE(SYLVERT_SANSKRIT, sylvert::diagnostic_kind::sanskrit);
SYLVERT_SAME_VALUE(SYLVERT_SPANS, sylvert::markup::spans);
SYLVERT_SAME_VALUE(SYLVERT_XML, sylvert::markup::xml);
// The earlier names, kept for callers until the next major version, mean the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
SYLVERT_SAME_VALUE(SYLVERT_REPORTS_IN_TEXT, sylvert::report_mode::in_text);
SYLVERT_SAME_VALUE(SYLVERT_REPORTS_LEFT_OUT, sylvert::report_mode::left_out);
SYLVERT_SAME_VALUE(SYLVERT_REPORTS_IN_TEXT, sylvert::report_mode::inline_);
SYLVERT_SAME_VALUE(SYLVERT_REPORTS_LEFT_OUT, sylvert::report_mode::none);
#pragma GCC diagnostic pop
#undef SYLVERT_SAME_VALUE

// Has to pass before settings_of casts the values to the C++ enums. Each test names the first and
// last enumerator, so a value added at either end needs its bound moved here. The thread count is
// not looked at.
bool valid(const sylvert_options& chosen) {
  return chosen.format >= SYLVERT_UTF16LE && chosen.format <= SYLVERT_UTF8_CRLF &&
         chosen.reports >= SYLVERT_REPORTS_INLINE && chosen.reports <= SYLVERT_REPORTS_NONE &&
         chosen.normalize >= SYLVERT_AS_WRITTEN && chosen.normalize <= SYLVERT_NFC;
}

// The caller's options over the defaults, as far as its size reaches; false for a size no
// header gave, or one past this header's with an option set that this version lacks.
bool read_options(const sylvert_options* given, sylvert_options& chosen) {
  chosen = sylvert_default_options();
  if (given == nullptr)
    return true;
  // Only the size field may be read until this test has passed, since a smaller structure might
  // not hold the others.
  if (given->size < SYLVERT_OPTIONS_SIZE_1)
    return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(given);
  // Runs only for a structure larger than this one. If this one had 40 bytes and the caller's 48,
  // bytes 40 to 47 would all have to be zero; a nonzero byte means an option that would otherwise
  // be silently ignored.
  for (std::size_t i = sizeof(sylvert_options); i < given->size; ++i)
    if (bytes[i] != 0)
      return false;
  // Copies the smaller of the two sizes, so fields beyond the end of a shorter structure keep the
  // defaults set above.
  std::memcpy(&chosen, given, std::min(given->size, sizeof(sylvert_options)));
  // The copy brought in the caller's size; chosen is a full structure of this version whatever was
  // given.
  chosen.size = sizeof(sylvert_options);
  return valid(chosen);
}

sylvert::options settings_of(const sylvert_options& chosen) {
  // These initialisers go by position, so their order has to follow the members of
  // sylvert::options. The C integers used as flags count as true for any nonzero value.
  sylvert::options settings{static_cast<sylvert::output_format>(chosen.format),
                            static_cast<sylvert::report_mode>(chosen.reports), chosen.threads,
                            chosen.ewts != 0};
  settings.continues = chosen.continues != 0;
  settings.normalize = static_cast<sylvert::unicode_form>(chosen.normalize);
  return settings;
}

// Whether data and size can describe a real block of memory. Size 0 passes with any pointer, null
// included. The end is tested by subtraction because data + size could wrap: with data at
// UINTPTR_MAX - 3, a size of 3 passes and 4 is refused.
bool is_bytes(const char* data, std::size_t size) {
  return size == 0 || (data != nullptr && size <= static_cast<std::size_t>(PTRDIFF_MAX) &&
                       reinterpret_cast<std::uintptr_t>(data) <= UINTPTR_MAX - size);
}

// Runs a call that may find no memory, where exceptions are.
template <typename Action> sylvert_status without_throwing(Action&& action) {
#if defined(__cpp_exceptions)
  try {
    action();
  } catch (const std::bad_alloc&) {
    return SYLVERT_OUT_OF_MEMORY;
  }
#else
  action();
#endif
  return SYLVERT_OK;
}

} // namespace

extern "C" {

sylvert_options sylvert_default_options(void) { return SYLVERT_OPTIONS_INIT; }

sylvert_handle* sylvert_create(int conversion, const sylvert_options* options,
                               sylvert_write_fn write, sylvert_report_fn report, void* user) {
  // Without a status pointer the reason for a failure is lost, and the caller sees only the null
  // handle.
  return sylvert_create2(conversion, options, write, report, user, nullptr);
}

sylvert_handle* sylvert_create2(int conversion, const sylvert_options* options,
                                sylvert_write_fn write, sylvert_report_fn report, void* user,
                                sylvert_status* status) {
  sylvert_status ignored = SYLVERT_OK;
  // Binding to a local when status is null lets the rest of the function write the result without
  // testing the pointer each time.
  sylvert_status& result = status != nullptr ? *status : ignored;
  result = SYLVERT_OK;
  sylvert_options chosen;
  if (write == nullptr || conversion < SYLVERT_NORMALISER || conversion > SYLVERT_REVERSE) {
    result = SYLVERT_INVALID_ARGUMENT;
    return nullptr;
  }
  // valid leaves the thread count alone, so it is checked here: 1 or 2 for a handle, whichever
  // conversion is asked for.
  if (!read_options(options, chosen) || chosen.threads < 1 || chosen.threads > 2) {
    result = SYLVERT_INVALID_OPTION;
    return nullptr;
  }
  const callbacks to{write, report, user};
  const sylvert::options settings = settings_of(chosen);
  switch (conversion) {
  case SYLVERT_NORMALISER:
    return created_as<sylvert::normaliser_stage>(to, settings, result);
  case SYLVERT_CONVERTER:
    return created_as<sylvert::converter_stage>(to, settings, result);
  case SYLVERT_PIPELINE:
    return created_as<sylvert::pipeline>(to, settings, result);
  // Numbers outside the range from SYLVERT_NORMALISER to SYLVERT_REVERSE were refused above, so
  // what is left here is taken as SYLVERT_REVERSE.
  default:
    return created_as<sylvert::reverse_stage>(to, settings, result);
  }
}

#if defined(__cpp_exceptions) // not in WebAssembly, which has no threads
// Pulls the text through read and returns when the conversion is over, with no handle to keep. Bad
// options give SYLVERT_INVALID_ARGUMENT here, not the SYLVERT_INVALID_OPTION of sylvert_create2.
sylvert_status sylvert_convert_in_parts(int conversion, const sylvert_options* options,
                                        unsigned threads, sylvert_read_fn read,
                                        sylvert_write_fn write, sylvert_report_fn report,
                                        void* user) {
  sylvert_options chosen;
  if (read == nullptr || write == nullptr || !read_options(options, chosen))
    return SYLVERT_INVALID_ARGUMENT;
  sylvert::parallel_kind kind{};
  switch (conversion) {
  case SYLVERT_CONVERTER:
    kind = sylvert::parallel_kind::converter;
    break;
  case SYLVERT_PIPELINE:
    kind = sylvert::parallel_kind::pipeline;
    break;
  case SYLVERT_REVERSE:
    kind = sylvert::parallel_kind::reverse;
    break;
  // The normaliser ends here too: it has no case above and is refused like an unknown number.
  default:
    return SYLVERT_INVALID_ARGUMENT;
  }
  const callbacks to{write, report, user};
  const sylvert::text_source source = [read, user](char* buffer, std::size_t capacity) {
    return read(user, buffer, capacity);
  };
  const sylvert::part_sink output = [write, user](std::string& bytes, std::size_t from) {
    // Only the bytes from position from onwards are output: a string of 10 bytes with from at 4
    // hands on the last 6.
    write(user, bytes.data() + from, bytes.size() - from);
  };
  try {
    sylvert::convert_in_parts(kind, source, output, to.diagnostics(), settings_of(chosen), threads);
    return SYLVERT_OK;
  } catch (const std::bad_alloc&) {
    return SYLVERT_OUT_OF_MEMORY;
  } catch (...) {
    return SYLVERT_CALLBACK_FAILED;
  }
}
#endif

sylvert_status sylvert_feed(sylvert_handle* handle, const char* data, size_t size) {
  // No object is larger than PTRDIFF_MAX bytes or ends past the end of the address space:
  // such a size is a caller's mistake (a negative length cast, SIZE_MAX for "all").
  if (size > 0 && (data == nullptr || size > static_cast<std::size_t>(PTRDIFF_MAX) ||
                   reinterpret_cast<std::uintptr_t>(data) > UINTPTR_MAX - size))
    return SYLVERT_INVALID_ARGUMENT;
  // Arguments refused above never reach guarded, so they leave no failure behind and the handle
  // can still be fed.
  return guarded(handle, [&](sylvert::conversion& object) { object.feed({data, size}); });
}

// Callbacks may still run here, since the conversion now gives out what its stage or the
// normalisation form was holding back. The handle still has to be freed afterwards.
sylvert_status sylvert_finish(sylvert_handle* handle) {
  return guarded(handle, [](sylvert::conversion& object) { object.finish(); });
}

// A call from a callback is ignored without notice, so the caller has to free the handle again
// once the outer call has returned.
void sylvert_free(sylvert_handle* handle) {
  // From inside its own callback the handle is still in use: freeing it there would pull
  // the object from under the call that runs the callback.
  if (handle != nullptr && handle->busy)
    return;
  delete handle;
}

sylvert_status sylvert_suggest_spellings(const char* syllable, size_t size, sylvert_write_fn write,
                                         void* user) {
  if (write == nullptr || !is_bytes(syllable, size))
    return SYLVERT_INVALID_ARGUMENT;
  std::vector<std::string> spellings;
  const sylvert_status status = without_throwing([&] {
    // Size 0 may come with a null or meaningless pointer, so a literal takes its place before the
    // library sees it.
    spellings = sylvert::suggest_spellings({size == 0 ? "" : syllable, size});
  });
  // One write for each spelling, so the calls themselves separate them. If memory ran out the list
  // is still empty and nothing is written.
  for (const std::string& spelling : spellings)
    write(user, spelling.data(), spelling.size());
  return status;
}

sylvert_status sylvert_with_suggestions(const sylvert_diagnostic* report, const char* text,
                                        size_t size, int text_starts, sylvert_write_fn write,
                                        void* user) {
  if (report == nullptr || write == nullptr || !is_bytes(text, size) ||
      !is_bytes(report->message, report->message_size))
    return SYLVERT_INVALID_ARGUMENT;
  // Borrows the message from the caller's report instead of copying it, which is enough as d is
  // used only during this call.
  const sylvert::diagnostic d{
      static_cast<sylvert::diagnostic_kind>(report->kind),
      report->line,
      report->column,
      report->length,
      {report->message_size == 0 ? "" : report->message, report->message_size},
      report->offset};
  std::string message;
  const sylvert_status status = without_throwing([&] {
    message = sylvert::with_suggestions(d, {size == 0 ? "" : text, size}, text_starts != 0);
  });
  if (status == SYLVERT_OK)
    write(user, message.data(), message.size());
  return status;
}

sylvert_status sylvert_convert_document(const char* document, size_t size,
                                        const sylvert_document_options* markup,
                                        const sylvert_options* options, sylvert_write_fn write,
                                        sylvert_report_fn report, sylvert_fault_fn fault,
                                        void* user) {
  sylvert_options chosen;
  if (markup == nullptr || write == nullptr || !is_bytes(document, size) ||
      !read_options(options, chosen) || markup->markup < SYLVERT_SPANS ||
      markup->markup > SYLVERT_XML || !is_bytes(markup->open, markup->open_size) ||
      !is_bytes(markup->close, markup->close_size) ||
      (markup->skip == nullptr && markup->skip_count > 0))
    return SYLVERT_INVALID_ARGUMENT;
  // Each entry is read as a C string further down, so a null one has to be caught before that.
  for (std::size_t i = 0; i < markup->skip_count; ++i)
    if (markup->skip[i] == nullptr)
      return SYLVERT_INVALID_ARGUMENT;
  sylvert::document_result result;
  const sylvert_status status = without_throwing([&] {
    // Built inside the guarded action because copying the marks and the skip list allocates memory
    // as well.
    sylvert::document_options marked;
    marked.kind = static_cast<sylvert::markup>(markup->markup);
    marked.open.assign(markup->open_size == 0 ? "" : markup->open, markup->open_size);
    marked.close.assign(markup->close_size == 0 ? "" : markup->close, markup->close_size);
    marked.keep_marks = markup->keep_marks != 0;
    marked.skip.assign(markup->skip, markup->skip + markup->skip_count);
    marked.suggest = markup->suggest != 0;
    result =
        sylvert::convert_document({size == 0 ? "" : document, size}, marked, settings_of(chosen));
  });
  if (status != SYLVERT_OK)
    return status;
  // Faults go out first, then the text in one write, then the reports. The pointers they carry
  // belong to result and end with this call.
  for (const sylvert::document_fault& found : result.faults) {
    const sylvert_document_fault c{found.fatal ? 1 : 0, found.line,           found.column,
                                   found.offset,        found.message.data(), found.message.size()};
    if (fault != nullptr)
      fault(user, &c);
  }
  if (!result.text.empty())
    write(user, result.text.data(), result.text.size());
  if (report != nullptr)
    for (const sylvert::diagnostic_record& d : result.diagnostics) {
      const sylvert_diagnostic c = c_diagnostic(d);
      report(user, &c);
    }
  // Faults do not change the status, not even fatal ones; a caller learns of them only through the
  // fault callback.
  return SYLVERT_OK;
}

const char* sylvert_version(void) { return sylvert::version(); }

const char* sylvert_status_message(sylvert_status status) {
  switch (status) {
  case SYLVERT_OK:
    return "success";
  case SYLVERT_INVALID_ARGUMENT:
    return "invalid argument";
  case SYLVERT_OUT_OF_MEMORY:
    return "out of memory";
  case SYLVERT_CALLBACK_FAILED:
    return "a callback failed";
  case SYLVERT_REENTERED:
    return "called from inside a callback of the same handle";
  case SYLVERT_INVALID_OPTION:
    return "invalid option";
  }
  // Reached by a number that is no enumerator, which a C caller can pass. It stands after the
  // switch, not as a default, so the compiler can still warn of a status without a case.
  return "unknown status";
}

} // extern "C"
