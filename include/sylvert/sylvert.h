/* SPDX-License-Identifier: Apache-2.0 */
#ifndef SYLVERT_H
#define SYLVERT_H
/* sylvert: romanised Tibetan (extended Wylie, with Sanskrit) to Unicode Tibetan script,
 * every syllable checked against the rules of Tibetan spelling. The C interface.
 *
 * A handle holds all the state of one conversion: create it with options, feed it text in
 * chunks of any size, finish the text, free it. Output and reports reach callbacks, each
 * with the user pointer given at creation. No function throws or keeps global state;
 * different handles may be used by different threads at once.
 *
 *     sylvert_options options = sylvert_default_options();
 *     options.format = SYLVERT_UTF8_LF;
 *     sylvert_handle* s = sylvert_create(SYLVERT_PIPELINE, &options, write, report, user);
 *     sylvert_feed(s, text, size);
 *     sylvert_finish(s);
 *     sylvert_free(s);
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#include "sylvert/sylvert_export.h"

typedef struct sylvert_handle sylvert_handle;

typedef enum sylvert_conversion {
  SYLVERT_NORMALISER = 0, /* romanised text to letter code (sylvert1) */
  SYLVERT_CONVERTER = 1,  /* letter code to Tibetan (sylvert3) */
  SYLVERT_PIPELINE = 2,   /* romanised text to Tibetan in one pass */
  SYLVERT_REVERSE = 3     /* the way back: Tibetan (UTF-8, or UTF-16 with a byte-order
                             mark) to romanised text; SYLVERT_UTF8_CRLF for CR LF */
} sylvert_conversion;

typedef enum sylvert_format {
  SYLVERT_UTF16LE = 0,  /* UTF-16LE, byte-order mark, CR LF: sylvert3's bytes */
  SYLVERT_UTF8_LF = 1,  /* UTF-8, no byte-order mark, LF */
  SYLVERT_UTF8_CRLF = 2 /* UTF-8, no byte-order mark, CR LF */
} sylvert_format;

/* A name that gave way to another, kept until the next major version. */
#if defined(__GNUC__) || defined(__clang__)
#define SYLVERT_DEPRECATED(advice) __attribute__((deprecated(advice)))
#else
#define SYLVERT_DEPRECATED(advice)
#endif

/* Named as the command's --reports=inline and --reports=none. */
typedef enum sylvert_reports {
  SYLVERT_REPORTS_INLINE = 0, /* reports written into the text, as sylvert3 does */
  SYLVERT_REPORTS_NONE = 1,   /* failing syllables written as their input text */
  SYLVERT_REPORTS_IN_TEXT SYLVERT_DEPRECATED("use SYLVERT_REPORTS_INLINE") = 0,
  SYLVERT_REPORTS_LEFT_OUT SYLVERT_DEPRECATED("use SYLVERT_REPORTS_NONE") = 1
} sylvert_reports;

typedef enum sylvert_kind {
  SYLVERT_UPPER_CASE = 0,
  SYLVERT_BRACE = 1,
  SYLVERT_TOO_LONG = 2,
  SYLVERT_NO_VOWEL = 3,
  SYLVERT_BAD_SUFFIX = 4,
  SYLVERT_BAD_POSTSUFFIX = 5,
  SYLVERT_BAD_PREFIX_CLUSTER = 6,
  SYLVERT_NO_ROMANISED_FORM = 7, /* the way back: "no romanised form for U+0F04" */
  SYLVERT_INVALID_ENCODING =
      8,                  /* "invalid UTF-8": skipped by the way back, U+FFFD in the pipeline */
  SYLVERT_MARK_ORDER = 9, /* the way back: "vowel sign before subjoined letter", reordered */
  SYLVERT_SANSKRIT = 10   /* a rejected syllable that is Sanskrit: phaT, ratna (rat+na) */
} sylvert_kind;

typedef enum sylvert_status {
  SYLVERT_OK = 0,
  SYLVERT_INVALID_ARGUMENT = 1, /* a null handle, a null data pointer with a size, a size
                                   no object has (past PTRDIFF_MAX, or data + size wraps
                                   round); nothing done, the handle goes on */
  SYLVERT_OUT_OF_MEMORY = 2,    /* the text is lost: every later feed and finish of the
                                   handle returns it again, no callback is called; free it */
  SYLVERT_CALLBACK_FAILED = 3,  /* a C++ callback threw: the same as for no memory */
  SYLVERT_REENTERED = 4,        /* called from inside one of the handle's own callbacks:
                                   nothing done, the handle goes on as before */
  SYLVERT_INVALID_OPTION = 5    /* sylvert_create2: a field of the options out of its range,
                                   or a size no version of this header gives */
} sylvert_status;

/* The forward direction's Unicode as the converter writes it (precomposed U+0F43 for gha,
 * U+0F42 U+0FB7 for g+ha), or in a normalisation form. For Tibetan, NFC is NFD: Unicode
 * excludes every precomposed Tibetan letter from composition. Characters of other scripts,
 * copied from the input, are left as they are. */
typedef enum sylvert_unicode_form {
  SYLVERT_AS_WRITTEN = 0,
  SYLVERT_NFD = 1,
  SYLVERT_NFC = 2
} sylvert_unicode_form;

/* The fields are ints, so that any value a caller puts there can be checked. The struct
 * may gain fields at its end: size says how much of it the caller's header knew, and
 * what lies past it takes its default. Begin from the defaults, so that size is set:
 *
 *     sylvert_options options = sylvert_default_options();
 *     static const sylvert_options fixed = SYLVERT_OPTIONS_INIT;
 *
 * A size smaller than SYLVERT_OPTIONS_SIZE_1 (the first fields, to continues) is refused;
 * a larger one than this header's is taken where the bytes past this header's fields are
 * zero (options that this version does not know, left at their defaults). */
typedef struct sylvert_options {
  size_t size;      /* sizeof(sylvert_options) as the caller was compiled with */
  int format;       /* a sylvert_format */
  int reports;      /* a sylvert_reports */
  unsigned threads; /* the pipeline's threads: 1, or 2 for the normaliser on its own;
                       any other count is refused, by every conversion */
  int ewts;         /* non-zero: Extended Wylie (EWTS 2.0) as e-texts write it, as the
                       command's --ewts: its signs, escapes, [bracketed text] and stacks;
                       "_" is a space, digits are Tibetan digits */
  int continues;    /* non-zero: the text goes on from an earlier one cut after a line feed
                       (a part of a large file): a byte-order mark at its start is text;
                       the one option that the normaliser takes */
  int normalize;    /* a sylvert_unicode_form, for the converter and the pipeline (the way
                       back, which writes ASCII, takes it and does nothing with it) */
} sylvert_options;

#define SYLVERT_OPTIONS_INIT                                                                       \
  { sizeof(sylvert_options), SYLVERT_UTF16LE, SYLVERT_REPORTS_INLINE, 1u, 0, 0, SYLVERT_AS_WRITTEN }
/* The size of the options up to continues: the first fields, that every caller has. */
#define SYLVERT_OPTIONS_SIZE_1 (offsetof(sylvert_options, continues) + sizeof(int))

/* A report and where it stands in the input (for the pipeline, in the romanised text).
 * Both ways, column and length count characters (code points), but the length of bytes
 * that are no UTF-8 (or UTF-16), which counts bytes. */
typedef struct sylvert_diagnostic {
  sylvert_kind kind;
  uint64_t line;       /* 1-based, counting line feeds */
  uint64_t column;     /* 1-based character column in that line */
  uint64_t length;     /* characters of input the offending text takes */
  const char* message; /* the report alone, without the line feeds that frame it in the
                          text ("kadz - Illegal tibetan syllable - bad suffix"); valid
                          during the call */
  size_t message_size; /* its bytes (it may hold a NUL) */
  uint64_t offset;     /* the byte offset where it begins: going forward in the text as
                          read (no skipped byte-order mark, no CR of a CR LF), on the way
                          back in the input, a byte-order mark included */
} sylvert_diagnostic;

typedef void (*sylvert_write_fn)(void* user, const char* data, size_t size);
typedef void (*sylvert_report_fn)(void* user, const sylvert_diagnostic* diagnostic);

SYLVERT_API sylvert_options sylvert_default_options(void);

/* Returns a new handle for conversion (a sylvert_conversion), or NULL for an unknown
 * conversion or option, a null write callback, or no memory. options may be NULL (the
 * defaults); report may be NULL. */
SYLVERT_API sylvert_handle* sylvert_create(int conversion, const sylvert_options* options,
                                           sylvert_write_fn write, sylvert_report_fn report,
                                           void* user);
/* sylvert_create, with the reason where it returns NULL put in *status (status may be
 * NULL): SYLVERT_INVALID_ARGUMENT for an unknown conversion or a null write callback,
 * SYLVERT_INVALID_OPTION for an option out of its range or a size not known,
 * SYLVERT_OUT_OF_MEMORY; SYLVERT_OK with the handle. */
SYLVERT_API sylvert_handle* sylvert_create2(int conversion, const sylvert_options* options,
                                            sylvert_write_fn write, sylvert_report_fn report,
                                            void* user, sylvert_status* status);
/* A callback may use other handles, but not its own: from inside one of its callbacks,
 * feed and finish of the same handle return SYLVERT_REENTERED and free does nothing; the
 * call that runs the callback goes on, and the handle stays usable. */
SYLVERT_API sylvert_status sylvert_feed(sylvert_handle* handle, const char* data, size_t size);
/* Ends the text and writes the rest of its output; the handle then takes a new text. */
SYLVERT_API sylvert_status sylvert_finish(sylvert_handle* handle);
SYLVERT_API void sylvert_free(sylvert_handle* handle);

typedef size_t (*sylvert_read_fn)(void* user, char* buffer, size_t capacity);

/* A text converted on several threads, the same bytes and reports as one conversion:
 * read with read (until it returns 0), cut after line feeds into parts converted on up to
 * threads threads (0: as many as the machine has cores, up to 8), output and reports
 * handed to write and report in order on the caller's thread. conversion is
 * SYLVERT_CONVERTER, SYLVERT_PIPELINE or SYLVERT_REVERSE (which reads UTF-16 too);
 * options->threads is not used. SYLVERT_INVALID_ARGUMENT for another conversion, an
 * unknown option or a null read or write callback; SYLVERT_OUT_OF_MEMORY, or
 * SYLVERT_CALLBACK_FAILED for a C++ callback that threw, where the text is lost. Not in
 * the WebAssembly build, which has no threads. */
SYLVERT_API sylvert_status sylvert_convert_in_parts(int conversion, const sylvert_options* options,
                                                    unsigned threads, sylvert_read_fn read,
                                                    sylvert_write_fn write,
                                                    sylvert_report_fn report, void* user);

/* Spellings for a rejected syllable: up to three legal syllables one slip away from its
 * romanised text (a letter, ".", "+" or "'" inserted, removed or replaced, or two
 * neighbours swapped), each passed to write(user, spelling, size) in turn, the likeliest
 * first: "bsgrubss" gives bsgrubs, bsgrubsa, bsgrubsu. None for a legal syllable, for text
 * that is not one syllable ("ka ga") and for one longer than 24 bytes. A spelling is valid
 * during its call. SYLVERT_INVALID_ARGUMENT for a null write, or a null syllable with a
 * size; SYLVERT_OUT_OF_MEMORY. */
SYLVERT_API sylvert_status sylvert_suggest_spellings(const char* syllable, size_t size,
                                                     sylvert_write_fn write, void* user);
/* A report's message without the line feeds that frame it, and, for a rejected syllable,
 * the spellings suggested for it, as sylvert --check shows it: "bsgrubss - Illegal tibetan
 * syllable - bad postsuffix; did you mean: bsgrubs, bsgrubsa, bsgrubsu?", passed to
 * write(user, message, size) once. The report names the failing part of its syllable
 * ("'us" of khye'us): the syllable is found in text, the romanised text reported on (the
 * report's offset counts in it, after a byte-order mark that begins it where text_starts
 * is non-zero). SYLVERT_INVALID_ARGUMENT for a null report or write, or a null text with
 * a size; SYLVERT_OUT_OF_MEMORY. */
SYLVERT_API sylvert_status sylvert_with_suggestions(const sylvert_diagnostic* report,
                                                    const char* text, size_t size, int text_starts,
                                                    sylvert_write_fn write, void* user);

/* Documents in which only some stretches are romanised Tibetan, as the C++ interface's
 * convert_document: marked spans in other text, or the text of an XML document (tags,
 * attributes, comments, CDATA and references copied byte for byte). */
typedef enum sylvert_markup {
  SYLVERT_SPANS = 0, /* the text between the marks open and close */
  SYLVERT_XML = 1    /* the character data of an XML document, read by expat */
} sylvert_markup;

typedef struct sylvert_document_options {
  int markup;       /* a sylvert_markup */
  const char* open; /* SYLVERT_SPANS: the marks, neither empty; the first close after */
  size_t open_size; /* an open ends a span, equal marks alternate */
  const char* close;
  size_t close_size;
  int keep_marks;          /* non-zero: the marks are copied, not dropped */
  const char* const* skip; /* SYLVERT_XML: names of elements copied unconverted, NUL-ended */
  size_t skip_count;
  int suggest; /* non-zero: rejected syllables' messages with spellings suggested */
} sylvert_document_options;

/* A fault of the document's markup, at its place in the document. A fatal one (malformed
 * XML, an empty mark) comes before any output, and none follows; a span left open is not
 * fatal: the rest of the document from its mark on is copied. */
typedef struct sylvert_document_fault {
  int fatal;
  uint64_t line;
  uint64_t column;
  uint64_t offset;
  const char* message; /* "malformed XML: mismatched tag"; valid during the call */
  size_t message_size;
} sylvert_document_fault;

typedef void (*sylvert_fault_fn)(void* user, const sylvert_document_fault* fault);

/* Converts the romanised stretches of a whole document with the pipeline and copies the
 * rest: the faults go to fault (which may be NULL), then the output to write, in UTF-8 with
 * the document's line ends, then the reports to report (NULL: none), placed in the whole
 * document. SYLVERT_INVALID_ARGUMENT for a null markup or write, an unknown markup or
 * option, or a null pointer with a size; SYLVERT_OUT_OF_MEMORY. */
SYLVERT_API sylvert_status sylvert_convert_document(const char* document, size_t size,
                                                    const sylvert_document_options* markup,
                                                    const sylvert_options* options,
                                                    sylvert_write_fn write,
                                                    sylvert_report_fn report,
                                                    sylvert_fault_fn fault, void* user);

/* "1.0.0" */
SYLVERT_API const char* sylvert_version(void);
/* A short English text for a status. */
SYLVERT_API const char* sylvert_status_message(sylvert_status status);

#ifdef __cplusplus
}
#endif

#endif /* SYLVERT_H */
