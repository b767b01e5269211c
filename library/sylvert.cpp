// SPDX-License-Identifier: Apache-2.0
// The C++ interface: each object owns the state of one stage or of the pipeline, and
// passes bytes and reports between the caller's sinks and the stages' plain callbacks.
#include "sylvert/sylvert.hpp"

#include "common/report.hpp"
#include "library/option_reading.hpp"
#include "library/pipeline_state.hpp"
#include "library/reverse_state.hpp"
#include "library/unicode_form.hpp"

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace sylvert {

// The library's kinds are the stages' kinds, value for value: a report's kind is cast.
#define SYLVERT_SAME_KIND(name)                                                                    \
  static_assert(static_cast<int>(diagnostic_kind::name) ==                                         \
                static_cast<int>(common::report_kind::name))
SYLVERT_SAME_KIND(upper_case);
SYLVERT_SAME_KIND(brace);
SYLVERT_SAME_KIND(too_long);
SYLVERT_SAME_KIND(no_vowel);
SYLVERT_SAME_KIND(bad_suffix);
SYLVERT_SAME_KIND(bad_postsuffix);
SYLVERT_SAME_KIND(bad_prefix_cluster);
SYLVERT_SAME_KIND(no_romanised_form);
SYLVERT_SAME_KIND(invalid_encoding);
SYLVERT_SAME_KIND(mark_order);
SYLVERT_SAME_KIND(sanskrit);
#undef SYLVERT_SAME_KIND

namespace {

// Puts the normaliser, converter, pipeline and reverse stages behind one type-erased conversion
// object. Each public constructor translates the settings and builds a state_of around its stage;
// calls then go through the virtual functions of conversion::state, and the stage's output and
// reports return through a sinks object passed as a void pointer. That state lives on the heap, so
// moving a conversion leaves the pointers valid. The one-call functions at the end feed the whole
// text, finish, and return what was collected.
converter::output_format format_of(output_format format) {
  switch (format) {
  case output_format::utf8_lf:
    return converter::output_format::utf8_lf;
  case output_format::utf8_crlf:
    return converter::output_format::utf8_crlf;
  // utf16le and any number outside the enum end here, so a value is returned on every path.
  default:
    return converter::output_format::utf16le;
  }
}

// The caller's sinks, reached through the stages' plain callbacks; the output through
// the normalisation form where one is chosen.
struct sinks {
  output_sink output;
  diagnostic_sink diagnostics;
  std::optional<library::unicode_form_writer> form;
  std::string formed; // the normalised bytes of one write

  static void write(void* user, const char* data, std::size_t size) {
    auto& self = *static_cast<sinks*>(user);
    if (size == 0)
      return;
    if (!self.form) {
      self.output(std::string_view(data, size));
      return;
    }
    self.formed.clear();
    self.form->write(data, size, self.formed);
    if (!self.formed.empty())
      self.output(self.formed);
  }
  // The text has ended: what the normalisation form held.
  void finished() {
    if (!form)
      return;
    formed.clear();
    form->finish(formed);
    if (!formed.empty())
      output(formed);
  }
  // The stages' report as the programs print it, framed by line feeds ("\nkadz - ...\n");
  // the caller gets it alone, and frames it as it shows it.
  static void deliver(void* user, const common::located_report& report) {
    const auto& self = *static_cast<sinks*>(user);
    if (self.diagnostics)
      self.diagnostics({static_cast<diagnostic_kind>(report.kind), report.line, report.column,
                        report.length, common::without_frame(report.text), report.offset});
  }
  common::byte_sink byte_sink() { return {&write, this}; }
  common::report_sink report_sink() { return {&deliver, this}; }
};

std::size_t read_source(void* user, char* buffer, std::size_t capacity) {
  return (*static_cast<const text_source*>(user))(buffer, capacity);
}

} // namespace

// A conversion's state: the caller's sinks and one stage or the pipeline.
struct conversion::state {
  sinks to;
  bool busy = false; // a call is under way: its sinks may not enter the object again
  explicit state(output_sink output, diagnostic_sink diagnostics)
      : to{std::move(output), std::move(diagnostics), {}, {}} {}
  virtual ~state() = default;
  virtual void feed(const char* data, std::size_t size) = 0;
  virtual void feed_from(std::size_t (*read)(void*, char*, std::size_t), void* user) = 0;
  virtual void finish() = 0;
};

namespace {

// Fits any Stage that is built from its settings followed by the two sinks and has feed, feed_from
// and finish. The base must be initialised first, since the stage's constructor call reads to.
template <typename Stage> struct state_of final : conversion::state {
  Stage stage;
  template <typename... Settings>
  state_of(output_sink output, diagnostic_sink diagnostics, const Settings&... settings)
      : state(std::move(output), std::move(diagnostics)),
        stage(settings..., to.byte_sink(), to.report_sink()) {}
  void feed(const char* data, std::size_t size) override { stage.feed(data, size); }
  void feed_from(std::size_t (*read)(void*, char*, std::size_t), void* user) override {
    stage.feed_from(read, user);
  }
  void finish() override { stage.finish(); }
};

// Marks the object busy for one call, and refuses a call from inside one of its sinks
// before it touches the state that the call under way is using.
class entry {
public:
  explicit entry(conversion::state& s) : state_(s) {
    if (state_.busy) {
#if defined(__cpp_exceptions)
      throw std::logic_error(
          "sylvert: feed, read_from or finish called from inside a sink of the same object");
#else
      std::abort(); // no exceptions (WebAssembly): a stop rather than a corrupt text
#endif
    }
    state_.busy = true;
  }
  ~entry() { state_.busy = false; }
  entry(const entry&) = delete;
  entry& operator=(const entry&) = delete;

private:
  conversion::state& state_;
};

// The state made, its output in the chosen normalisation form (the forward direction's).
std::unique_ptr<conversion::state> in_form(std::unique_ptr<conversion::state> made,
                                           const options& settings) {
  if (settings.normalize != unicode_form::as_written)
    made->to.form.emplace(settings.format == output_format::utf16le);
  return made;
}

converter::converter_settings converter_settings_of(const options& settings) {
  return {format_of(settings.format), settings.reports == report_mode::inline_, true, settings.ewts,
          !library::goes_on(settings)};
}

} // namespace

conversion::conversion(std::unique_ptr<state> made) : state_(std::move(made)) {}
// Defaulted here, where state is complete, because unique_ptr needs the whole type to delete it.
conversion::~conversion() = default;
// A moved-from conversion has a null state_, which feed, read_from and finish would dereference;
// it may only be destroyed or assigned to.
conversion::conversion(conversion&&) noexcept = default;
conversion& conversion::operator=(conversion&&) noexcept = default;

void conversion::feed(std::string_view chunk) {
  const entry guard(*state_);
  state_->feed(chunk.data(), chunk.size());
}

void conversion::read_from(const text_source& source) {
  const entry guard(*state_);
  state_->feed_from(&read_source, const_cast<text_source*>(&source));
}

void conversion::finish() {
  const entry guard(*state_);
  state_->finish();
  state_->to.finished();
}

normaliser_stage::normaliser_stage(output_sink output, diagnostic_sink diagnostics)
    : normaliser_stage(std::move(output), std::move(diagnostics), options{}) {}

normaliser_stage::normaliser_stage(output_sink output, diagnostic_sink diagnostics,
                                   const options& settings)
    : conversion(std::make_unique<state_of<normaliser::normaliser_state>>(
          std::move(output), std::move(diagnostics),
          normaliser::normaliser_settings{.text_starts = !library::goes_on(settings)})) {}

converter_stage::converter_stage(output_sink output, diagnostic_sink diagnostics,
                                 const options& settings)
    : conversion(
          in_form(std::make_unique<state_of<converter::converter_state>>(
                      std::move(output), std::move(diagnostics), converter_settings_of(settings)),
                  settings)) {}

pipeline::pipeline(output_sink output, diagnostic_sink diagnostics, const options& settings)
    : conversion(in_form(std::make_unique<state_of<library::pipeline_state>>(
                             std::move(output), std::move(diagnostics), format_of(settings.format),
                             settings.reports == report_mode::inline_, settings.threads,
                             settings.ewts, !library::goes_on(settings)),
                         settings)) {}

reverse_stage::reverse_stage(output_sink output, diagnostic_sink diagnostics,
                             const options& settings)
    : conversion(std::make_unique<state_of<library::reverse_state>>(
          std::move(output), std::move(diagnostics),
          library::reverse_settings{settings.format == output_format::utf8_crlf, settings.ewts,
                                    !library::goes_on(settings)})) {}

namespace {

template <typename Object, typename... Settings>
result convert_whole(std::string_view text, const Settings&... settings) {
  result out;
  Object object([&](std::string_view bytes) { out.text.append(bytes); },
                [&](const diagnostic& d) {
                  // The message is copied into a string of its own, so the result does not depend
                  // on the text the report pointed to.
                  out.diagnostics.push_back(
                      {d.kind, d.line, d.column, d.length, std::string(d.message), d.offset});
                },
                settings...);
  object.feed(text);
  // A stage can hold bytes back between calls, as reverse_state does with its output buffer, so
  // the text is complete only after this.
  object.finish();
  return out;
}

} // namespace

result normalise(std::string_view romanised) { return convert_whole<normaliser_stage>(romanised); }

result normalise(std::string_view romanised, const options& settings) {
  return convert_whole<normaliser_stage>(romanised, settings);
}

result convert(std::string_view letter_code, const options& settings) {
  return convert_whole<converter_stage>(letter_code, settings);
}

result to_unicode(std::string_view romanised, const options& settings) {
  return convert_whole<pipeline>(romanised, settings);
}

result to_romanised(std::string_view unicode, const options& settings) {
  return convert_whole<reverse_stage>(unicode, settings);
}

const char* version() noexcept { return SYLVERT_VERSION; }

const char* kind_name(diagnostic_kind kind) noexcept {
  switch (kind) { // a kind the library gains and this lacks is a warning (-Wswitch)
  case diagnostic_kind::upper_case:
    return "upper_case";
  case diagnostic_kind::brace:
    return "brace";
  case diagnostic_kind::too_long:
    return "too_long";
  case diagnostic_kind::no_vowel:
    return "no_vowel";
  case diagnostic_kind::bad_suffix:
    return "bad_suffix";
  case diagnostic_kind::bad_postsuffix:
    return "bad_postsuffix";
  case diagnostic_kind::bad_prefix_cluster:
    return "bad_prefix_cluster";
  case diagnostic_kind::no_romanised_form:
    return "no_romanised_form";
  case diagnostic_kind::invalid_encoding:
    return "invalid_encoding";
  case diagnostic_kind::mark_order:
    return "mark_order";
  case diagnostic_kind::sanskrit:
    return "sanskrit";
  }
  return "unknown";
}

} // namespace sylvert
