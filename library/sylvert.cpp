// The C++ interface: each object owns the state of one stage or of the pipeline, and
// passes bytes and reports between the caller's sinks and the stages' plain callbacks.
#include "sylvert/sylvert.hpp"

#include "library/pipeline_state.hpp"

#include <memory>

namespace sylvert {

namespace {

converter::output_format format_of(output_format format) {
  switch (format) {
  case output_format::utf8_lf:
    return converter::output_format::utf8_lf;
  case output_format::utf8_crlf:
    return converter::output_format::utf8_crlf;
  default:
    return converter::output_format::utf16le;
  }
}

// The caller's sinks, reached through the stages' plain callbacks.
struct sinks {
  output_sink output;
  diagnostic_sink diagnostics;

  static void write(void* user, const char* data, std::size_t size) {
    if (size > 0)
      static_cast<sinks*>(user)->output(std::string_view(data, size));
  }
  static void deliver(void* user, const common::located_report& report) {
    const auto& self = *static_cast<sinks*>(user);
    if (self.diagnostics)
      self.diagnostics({static_cast<diagnostic_kind>(report.kind), report.line, report.column,
                        report.length, report.text});
  }
  common::byte_sink byte_sink() { return {&write, this}; }
  common::report_sink report_sink() { return {&deliver, this}; }
};

using source_function = std::function<std::size_t(char*, std::size_t)>;

std::size_t read_source(void* user, char* buffer, std::size_t capacity) {
  return (*static_cast<const source_function*>(user))(buffer, capacity);
}

} // namespace

struct normaliser_stage::state {
  sinks to;
  normaliser::normaliser_state stage;
  state(output_sink output, diagnostic_sink diagnostics)
      : to{std::move(output), std::move(diagnostics)}, stage({}, to.byte_sink(), to.report_sink()) {
  }
};

struct converter_stage::state {
  sinks to;
  converter::converter_state stage;
  state(output_sink output, diagnostic_sink diagnostics, const options& settings)
      : to{std::move(output), std::move(diagnostics)},
        stage({format_of(settings.format), settings.reports == report_mode::in_text, true},
              to.byte_sink(), to.report_sink()) {}
};

struct pipeline::state {
  sinks to;
  library::pipeline_state stage;
  state(output_sink output, diagnostic_sink diagnostics, const options& settings)
      : to{std::move(output), std::move(diagnostics)},
        stage(format_of(settings.format), settings.reports == report_mode::in_text,
              settings.threads, to.byte_sink(), to.report_sink()) {}
};

// The three objects share their shape: a state made on the heap, fed and finished.
#define SYLVERT_DEFINE_OBJECT(object, ...)                                                         \
  object::~object() = default;                                                                     \
  object::object(object&&) noexcept = default;                                                     \
  object& object::operator=(object&&) noexcept = default;                                          \
  void object::feed(std::string_view chunk) { state_->stage.feed(chunk.data(), chunk.size()); }    \
  void object::read_from(const source_function& source) {                                          \
    state_->stage.feed_from(&read_source, const_cast<source_function*>(&source));                  \
  }                                                                                                \
  void object::finish() { state_->stage.finish(); }

SYLVERT_DEFINE_OBJECT(normaliser_stage)
SYLVERT_DEFINE_OBJECT(converter_stage)
SYLVERT_DEFINE_OBJECT(pipeline)
#undef SYLVERT_DEFINE_OBJECT

normaliser_stage::normaliser_stage(output_sink output, diagnostic_sink diagnostics)
    : state_(std::make_unique<state>(std::move(output), std::move(diagnostics))) {}

converter_stage::converter_stage(output_sink output, diagnostic_sink diagnostics,
                                 const options& settings)
    : state_(std::make_unique<state>(std::move(output), std::move(diagnostics), settings)) {}

pipeline::pipeline(output_sink output, diagnostic_sink diagnostics, const options& settings)
    : state_(std::make_unique<state>(std::move(output), std::move(diagnostics), settings)) {}

namespace {

template <typename Object, typename... Settings>
result convert_whole(std::string_view text, const Settings&... settings) {
  result out;
  Object object(
      [&](std::string_view bytes) { out.text.append(bytes); },
      [&](const diagnostic& d) {
        out.diagnostics.push_back({d.kind, d.line, d.column, d.length, std::string(d.message)});
      },
      settings...);
  object.feed(text);
  object.finish();
  return out;
}

} // namespace

result normalise(std::string_view romanised) { return convert_whole<normaliser_stage>(romanised); }

result convert(std::string_view letter_code, const options& settings) {
  return convert_whole<converter_stage>(letter_code, settings);
}

result to_unicode(std::string_view romanised, const options& settings) {
  return convert_whole<pipeline>(romanised, settings);
}

const char* version() noexcept { return SYLVERT_VERSION; }

} // namespace sylvert
