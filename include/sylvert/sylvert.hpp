// SPDX-License-Identifier: Apache-2.0
#pragma once
// sylvert: romanised Tibetan (extended Wylie, with Sanskrit) to Unicode Tibetan script,
// every syllable checked against the rules of Tibetan spelling.
//
// Three conversions, each an object that the caller owns and that holds all the state of
// one text: a normaliser stage (romanised text to letter code, what sylvert1 writes), a
// converter stage (letter code to Tibetan, what sylvert3 writes) and a pipeline (romanised text
// to Tibetan in one pass); and the way back, a reverse stage (Tibetan to romanised text). Text is
// fed in chunks of any size; output goes to a sink as it is made, reports to another; finish() ends
// the text. The bytes are the same whatever the chunks, and memory stays bounded whatever the
// input. Objects share nothing, so different threads may use different objects at once.
//
//     sylvert::pipeline convert([](std::string_view bytes) { std::cout << bytes; },
//                               [](const sylvert::diagnostic& d) { ... },
//                               {sylvert::output_format::utf8_lf});
//     convert.feed("bkra shis bde legs/\n");
//     convert.finish();

#include "sylvert/sylvert_export.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sylvert {

// What a report is about.
enum class diagnostic_kind : std::uint8_t {
  upper_case,         // a capital that stands for no letter, lowered: "K - illegal upper case ..."
  brace,              // "{" or "}"
  too_long,           // a syllable of more than 127 letters; the rest is dropped
  no_vowel,           // "... - Illegal tibetan syllable - no vowel"
  bad_suffix,         // "... - Illegal tibetan syllable - bad suffix"
  bad_postsuffix,     // "... - Illegal tibetan syllable - bad postsuffix"
  bad_prefix_cluster, // "... - Illegal tibetan syllable - bad prefix cluster"
  no_romanised_form,  // the way back: "no romanised form for U+0F04", the characters copied
  invalid_encoding,   // the way back: "invalid UTF-8" (or UTF-16), the bytes skipped; the
                      // pipeline: "invalid UTF-8", the bytes written as U+FFFD
  mark_order,         // the way back: "vowel sign before subjoined letter", spelled as the
                      // converter orders the marks
  sanskrit,           // a rejected syllable that is Sanskrit ("phaT - Illegal tibetan syllable
                      // - bad suffix", "ratna", legal as rat+na): the message is that of the
                      // rule it fails, the kind tells it apart from a Tibetan misspelling
};

// A problem in the text, and where it stands in the input: for the pipeline, in the
// romanised text the caller fed, not in the letter code made from it. Both ways, the
// column and the length count characters (code points: "\u0F40", E0 BD 80, is one), but
// the length of bytes that are no UTF-8 (or UTF-16), which counts bytes; going forward, a
// byte that is no UTF-8 and no continuation byte (0x80 to 0xBF) counts as a character.
struct diagnostic {
  diagnostic_kind kind;
  std::uint64_t line;   // 1-based, counting the line feeds of the input
  std::uint64_t column; // 1-based, the characters before the offending text on its line, + 1
  std::uint64_t length; // characters of input the offending text takes
  // The report alone, as a front end shows it on a line of its own: "kadz - Illegal
  // tibetan syllable - bad suffix". (The programs frame it with line feeds, "\nkadz -
  // ...\n", where they write it into the text or on their error stream.) Valid during the
  // call.
  std::string_view message;
  // The byte offset where the offending text begins. Going forward, in the text as read:
  // a skipped byte-order mark and the CR of a CR LF do not count, as for with_suggestions
  // and the parts of convert_in_parts. On the way back, in the input's bytes, a
  // byte-order mark included.
  std::uint64_t offset = 0;
};

// The line ends of each UTF-8 form are all of one kind, those that frame the reports
// written into the text too; in UTF-16LE, as sylvert3 writes it, a report is framed by LF
// alone among CR LF line ends.
enum class output_format : std::uint8_t {
  utf16le,   // UTF-16LE with a byte-order mark and CR LF line ends: sylvert3's bytes
  utf8_lf,   // UTF-8 without a byte-order mark, LF line ends
  utf8_crlf, // UTF-8 without a byte-order mark, CR LF line ends
};

// Named as the command's --reports=inline and --reports=none (inline is a keyword).
enum class report_mode : std::uint8_t {
  inline_, // each report is written into the text where its syllable stood, as sylvert3 does
  none,    // a failing syllable (a brace, the letters a too-long syllable drops) is written
           // as the input text it came from, so nothing is lost and lines stay aligned
  // The earlier names, until the next major version.
  in_text [[deprecated("use report_mode::inline_")]] = inline_,
  left_out [[deprecated("use report_mode::none")]] = none,
};

// The forward direction's Unicode as the converter writes it, or in one normalisation
// form: the converter writes some letters precomposed (gha, U+0F43) and some decomposed
// (g+ha, U+0F42 U+0FB7). NFD and NFC give the same Tibetan, as Unicode excludes every
// precomposed Tibetan letter from composition; characters of other scripts, copied from the
// input, are left as they are.
enum class unicode_form : std::uint8_t {
  as_written, // the converter's own spelling (the classic programs' bytes)
  nfd,        // canonical decomposition, the marks in canonical order
  nfc,        // canonical composition: for Tibetan, the same as nfd
};

// The earlier spelling below is deprecated where a caller uses it, not where the struct's
// own constructors set it to its default.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct options {
  output_format format = output_format::utf16le;
  report_mode reports = report_mode::inline_;
  // For the pipeline: 1, all work on the caller's thread; 2, the normaliser stage works on
  // a thread of its own, a block or two ahead, which takes a large text through in about
  // the time of the converter stage alone. The output and report callbacks run on the
  // caller's thread either way (read_from's source, with 2, on the other one), and the
  // bytes are the same.
  unsigned threads = 1;
  // Extended Wylie (EWTS 2.0) as e-texts write it, as the command's --ewts: its signs,
  // escapes, [bracketed text] and stacks; "_" is a space (U+0020) and the digits of the
  // text are Tibetan digits (U+0F20 to U+0F29). For the converter stage, the digits only.
  bool ewts = false;
  // The earlier spelling of continues, in the opposite sense: false is continues = true.
  // Either one set so makes a text go on; until the next major version.
  [[deprecated("use options::continues (its opposite)")]] bool text_starts = true;
  // For the converter stage and the pipeline: the output's normalisation form. The way
  // back reads every form and writes ASCII: it has no use for it.
  unicode_form normalize = unicode_form::as_written;
  // Whether each text goes on from an earlier one, cut after a line feed (a part of a
  // large input, converted apart): a byte-order mark at its start is then text, not
  // skipped. A caller that cuts one input into texts of their own sets it for all but the
  // first. The name of the C options, the Python module's and the page's.
  bool continues = false;
};
#pragma GCC diagnostic pop

using output_sink = std::function<void(std::string_view bytes)>;
using diagnostic_sink = std::function<void(const diagnostic&)>;

using text_source = std::function<std::size_t(char* buffer, std::size_t capacity)>;

// What the three conversions share: a text is fed, then finished. A sink (or read_from's
// source) may use other objects, but not its own: feed, read_from and finish called from
// inside one throw std::logic_error and leave the object as it was.
class SYLVERT_API conversion {
public:
  virtual ~conversion();
  conversion(conversion&&) noexcept;
  conversion& operator=(conversion&&) noexcept;

  // Takes the next chunk of the text; output may follow at once or later.
  void feed(std::string_view chunk);
  // Reads the next part of the text from source until it returns 0: source(buffer,
  // capacity) fills buffer with up to capacity bytes and returns their count. The text
  // goes straight into the object's own buffer, with no copy on the way.
  void read_from(const text_source& source);
  // Ends the text and writes the rest of its output; the object then takes a new text.
  void finish();

  struct state;

protected:
  explicit conversion(std::unique_ptr<state> made);

private:
  std::unique_ptr<state> state_;
};

// Romanised text to letter-code text, byte for byte what sylvert1 writes. Reports capitals.
// Of the options it takes continues; it reads the classic scheme whatever ewts says (the
// letter code of the Extended Wylie reading is the pipeline's own), and writes letter code
// whatever the format.
class SYLVERT_API normaliser_stage : public conversion {
public:
  explicit normaliser_stage(output_sink output, diagnostic_sink diagnostics = {});
  normaliser_stage(output_sink output, diagnostic_sink diagnostics, const options& settings);
};

// Letter-code text to Tibetan, byte for byte what sylvert3 writes in the default options.
class SYLVERT_API converter_stage : public conversion {
public:
  explicit converter_stage(output_sink output, diagnostic_sink diagnostics = {},
                           const options& settings = {});
};

// Romanised text to Tibetan in one pass: the bytes of sylvert1 and sylvert3 one after the
// other, but that the text is read as UTF-8: a character that is not ASCII (Tibetan
// script among them) ends the syllable before it and is copied as itself, and bytes that
// are no UTF-8 are written as U+FFFD and reported, each run of them once. The reports of
// both stages are placed in the romanised text and made in the order of their places (a
// capital first where a syllable's report begins at the same place; the reports of a
// syllable longer than a block come at its end). If a callback throws, the exception
// reaches the caller and the object can only be destroyed.
class SYLVERT_API pipeline : public conversion {
public:
  explicit pipeline(output_sink output, diagnostic_sink diagnostics = {},
                    const options& settings = {});
};

// The way back: Tibetan script in UTF-8 (a byte-order mark skipped) or UTF-16 with a
// byte-order mark, either order, to romanised text that the pipeline turns into the same
// script, byte for byte; U+0F43 comes back as gha, U+0F42 U+0FB7 as g+ha. Writes ASCII with
// LF line ends (CR LF with output_format::utf8_crlf); with ewts, the space between
// syllables as "_" and the Tibetan digits as digits. What has no romanised form (a
// character, or a syllable whose letters no romanised text writes) is copied and reported.
class SYLVERT_API reverse_stage : public conversion {
public:
  explicit reverse_stage(output_sink output, diagnostic_sink diagnostics = {},
                         const options& settings = {});
};

// A text converted on several threads. Nothing is carried from one line to the next, in
// either direction, so the text is cut after line feeds into parts of about 128 KiB, each
// converted as a text of its own on one of the threads, and the parts' output and reports
// are handed on in order on the caller's thread: the same bytes and reports as one
// conversion, the reports' lines and offsets counted in the whole text. At most two parts
// a thread are held at once, and a line longer than 1 MiB is streamed through a conversion
// of its own, so memory stays bounded whatever the text. On the way back, Tibetan in
// UTF-16 (a byte-order mark at its start) is cut after its U+000A units. A byte 0x1A ends
// the text going forward, as it does in one conversion.
enum class parallel_kind : std::uint8_t { converter, pipeline, reverse };

// A part's output, whole, in order: the bytes of bytes from offset from on (before it, a
// later part's byte-order mark, which one conversion writes once). The sink may take the
// string (move it away) and put another in its place, whose room the next part fills.
using part_sink = std::function<void(std::string& bytes, std::size_t from)>;

// Reads the text from source until it returns 0 and converts it on up to threads threads
// (0: as many as the machine has cores, up to 8; each conversion takes some MiB); output
// goes to output, or nowhere where it is empty (reports only). Where no thread can be
// started, all is converted on the caller's thread. If a sink or the source throws, the
// threads are stopped and the exception reaches the caller; with no memory,
// std::bad_alloc. Each part is converted on one thread; a line too long for a part, and
// streamed, with settings.threads (the pipeline's 2: its normaliser on a thread of its
// own). A text of one part starts no thread. Not in the WebAssembly build, which has no
// threads.
SYLVERT_API void convert_in_parts(parallel_kind kind, const text_source& source,
                                  const part_sink& output, const diagnostic_sink& diagnostics,
                                  const options& settings = {}, unsigned threads = 0);

// A diagnostic that owns its message.
struct diagnostic_record {
  diagnostic_kind kind;
  std::uint64_t line;
  std::uint64_t column;
  std::uint64_t length;
  std::string message;
  std::uint64_t offset = 0;
};

struct result {
  std::string text; // the output bytes
  std::vector<diagnostic_record> diagnostics;
};

// Whole-text conveniences for small inputs. The text is in settings.format: UTF-16LE
// (sylvert3's bytes) by default, as for the objects; {output_format::utf8_lf} gives UTF-8,
// as the Python module and the page give it.
SYLVERT_API result normalise(std::string_view romanised);
SYLVERT_API result normalise(std::string_view romanised, const options& settings);
SYLVERT_API result convert(std::string_view letter_code, const options& settings = {});
SYLVERT_API result to_unicode(std::string_view romanised, const options& settings = {});
SYLVERT_API result to_romanised(std::string_view unicode, const options& settings = {});

// The library's version, "1.0.0".
SYLVERT_API const char* version() noexcept;

// A kind's name, as bindings and messages give it: "upper_case", "bad_suffix",
// "invalid_encoding" and so on, the enumerator's own name.
SYLVERT_API const char* kind_name(diagnostic_kind kind) noexcept;

// Spellings for a rejected syllable: up to three legal syllables one slip away from its
// romanised text (a letter, ".", "+" or "'" inserted, removed or replaced, or two
// neighbours swapped), the likeliest first: "bsgrubss" gives bsgrubs, bsgrubsa, bsgrubsu.
// They are ranked by how common the slip is, how Tibetan the spelling looks and how often
// the syllable comes in running text. None for a legal syllable, for text that is not one
// syllable ("ka ga", "ka/") and for one longer than 24 bytes. About 0.1 ms a syllable.
SYLVERT_API std::vector<std::string> suggest_spellings(std::string_view romanised_syllable);

// A report's message without its frame (as without_frame), and, for a rejected syllable,
// the spellings suggested for it, as sylvert --check shows it: "bsgrubss - Illegal tibetan
// syllable - bad postsuffix; did you mean: bsgrubs, bsgrubsa, bsgrubsu?". A report names
// the failing part of its syllable ("'us" of khye'us), so the syllable is found in text,
// the romanised text reported on (the report's offset counts in it, after a byte-order
// mark that begins it where text_starts is set: where options::continues is not). A syllable next
// to a digit or a sign other than a space, "/", ",", a bracket, a line end or a character
// that is not ASCII gets no note: there the converter's syllable may not be the one typed.
SYLVERT_API std::string with_suggestions(const diagnostic& report, std::string_view text,
                                         bool text_starts = true);

// The same for a text that is read in chunks, as a conversion reads it: the notes look at
// the chunks and keep the last of them, enough for the reports a conversion makes on up to
// threads threads (as convert_in_parts; 1 for one conversion), or read the text again
// where it can be. The same notes however the text is cut. The chunks may be looked at on
// another thread than the reports come on (a pipeline's source runs on the normaliser's
// thread); one object serves one text.
class SYLVERT_API suggestion_notes {
public:
  explicit suggestion_notes(bool text_starts = true, unsigned threads = 1);
  ~suggestion_notes();
  suggestion_notes(suggestion_notes&&) noexcept;
  suggestion_notes& operator=(suggestion_notes&&) noexcept;

  // The next bytes of the text.
  void look(std::string_view bytes);
  // Where the text can be read again at any time (a regular file), the bytes around a
  // report are read from there when it comes, and look keeps nothing: a clean text costs
  // nothing. read_at(offset, out, size) fills out with up to size bytes of the input from
  // offset on (a byte-order mark counted) and returns their count.
  using reader = std::function<std::size_t(std::uint64_t offset, char* out, std::size_t size)>;
  void read_again_by(reader read_at);
  // The report's message, with the note where there are suggestions (as with_suggestions).
  std::string with_suggestions(const diagnostic& report);

  struct state;

private:
  std::unique_ptr<state> state_;
};

// Documents in which only some stretches are romanised Tibetan: marked spans in other
// text ("the verb {sgrub} and its past {bsgrubs}") or the text of an XML or TEI document.
// The rest is copied byte for byte; each converted stretch is a text of its own (no tsheg
// is added at its end, which is no line end of the text), and the reports' places count
// in the whole document (a byte-order mark that begins it is left out of the columns, and
// counted in the offsets).
enum class markup : std::uint8_t {
  spans, // the text between the marks open and close is converted
  xml,   // the character data of an XML document, read by expat, is converted
};

struct document_options {
  markup kind = markup::spans;
  // spans: the marks, neither empty. The first close after an open ends the span (spans do
  // not nest); where open and close are the same, they alternate. The marks are dropped, or
  // with keep_marks copied.
  std::string open = "{";
  std::string close = "}";
  bool keep_marks = false;
  // xml: the elements copied unconverted, by name as written ("tei:teiHeader"), by its
  // local part ("teiHeader") or "*", with at most one condition on an attribute as XPath
  // writes it: "foreign[@xml:lang!='bo-x-ewts']" (the attribute there and of another
  // value) or "[@rend='latin']"; another form is a fatal fault. Tags, attributes, comments,
  // processing instructions, CDATA sections and references (&amp;, which ends a stretch) are
  // copied; so is whitespace that holds a line end at either end of a stretch, the layout of the
  // markup.
  std::vector<std::string> skip;
  // Each rejected syllable's message as with_suggestions gives it (without its frame, with
  // the spellings suggested), for a check.
  bool suggest = false;
};

// A fault of the document's markup. A fatal one (malformed XML) leaves the text empty: the
// document is not converted. A span left open is not fatal: the rest of the text from its
// mark on is copied as it stands.
struct document_fault {
  bool fatal;
  std::uint64_t line;
  std::uint64_t column;
  std::uint64_t offset;
  std::string message; // "span not closed: ...", "malformed XML: mismatched tag", "a
                       // span's marks may not be empty"
};

struct document_result {
  std::string text;
  std::vector<diagnostic_record> diagnostics;
  std::vector<document_fault> faults;
};

// Converts the romanised stretches of document with the pipeline. The converted text is
// UTF-8 whatever settings.format says, its line ends those of the document (CR LF where
// its first line end is one); a byte 0x1A is copied and parts a stretch (it ends no
// text here); text_starts and threads are not used. An empty mark is a fatal fault.
SYLVERT_API document_result convert_document(std::string_view document,
                                             const document_options& marked,
                                             const options& settings = {});

// For front ends: what a program that shows the reports or writes the output itself
// needs of the library's ways, so that it follows them without a copy of its own.

// A report's message without the line feeds and spaces that frame it in the converted
// text, as a front end shows it on a line of its own: "\nkadz - Illegal tibetan syllable
// - bad suffix\n" gives "kadz - Illegal tibetan syllable - bad suffix".
SYLVERT_API std::string_view without_frame(std::string_view message) noexcept;

// The line feeds and spaces that frame a report of a kind in the converted text, as the
// programs sylvert1 and sylvert3 print it on their error streams too: before, the message,
// after, is the report as they write it ("\n", "kadz - Illegal tibetan syllable - bad
// suffix", "\n"; "", "K - illegal upper case - converting to lower", "\n"). The way back
// frames its reports with nothing.
struct report_frame {
  std::string_view before;
  std::string_view after;
};
SYLVERT_API report_frame frame_of(diagnostic_kind kind) noexcept;

// The line feeds (0x0A bytes) in text.
SYLVERT_API std::uint64_t count_line_feeds(std::string_view text) noexcept;

// Where the byte at offset stands in text that begins at a line start, as the reports
// count: the line 1-based, counting line feeds, and the column 1-based, in characters.
struct text_place {
  std::uint64_t line;
  std::uint64_t column;
};
SYLVERT_API text_place place_in_text(std::string_view text, std::size_t offset) noexcept;

// The UTF-16 code units of output_format::utf16le (in the machine's byte order, without
// the byte-order mark) as the bytes of utf8_lf or utf8_crlf (format), so that a front end
// may convert to UTF-16 and leave the encoding to a thread of its own. Encodes
// units[from, to) into out, which has room for three bytes a unit and one more;
// units[from - 1] and units[to] (where they exist, to < size) are looked at for the line
// ends. A surrogate pair (U+1F600 is D83D DE00) must not be cut by from or to. Returns the end
// of the bytes written.
SYLVERT_API char* utf16_as_utf8(const char16_t* units, std::size_t from, std::size_t to,
                                std::size_t size, output_format format, char* out) noexcept;

} // namespace sylvert
