/* SPDX-License-Identifier: Apache-2.0 */
/* The C interface, from C: a conversion through callbacks with a user pointer, its
 * reports, and the refusals of bad arguments. */
#include <sylvert/sylvert.h>

#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Drives the C interface from a single main: it creates a handle, feeds it text in pieces,
   finishes and frees it, then compares what the callbacks gathered. Both callbacks reach the
   struct collected through the user pointer, and it has to be zeroed between conversions because
   its size and report count add up. Later parts reuse the options set earlier, so the order of
   those assignments matters. A failed CHECK is counted and the run goes on; the count decides the
   exit status. */
static int failures = 0;

/* The do and while (0) make the macro one statement, so it can stand with its semicolon in an
   unbraced if. */
#define CHECK(condition)                                                                           \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                \
      ++failures;                                                                                  \
    }                                                                                              \
  } while (0)

struct collected {
  char text[256];
  size_t size;
  sylvert_diagnostic first;
  char message[128];
  int reports;
};

static void write_text(void* user, const char* data, size_t size) {
  struct collected* c = user;
  /* A chunk that would pass the 256 bytes is dropped whole and size stays as it was. No terminator
     is written, so compare with memcmp and size. */
  if (c->size + size <= sizeof c->text) {
    memcpy(c->text + c->size, data, size);
    c->size += size;
  }
}

/* A text handed over in reads of one byte, as a slow pipe would. */
struct reading {
  const char* text;
  size_t size, at;
};

static size_t read_byte(void* user, char* buffer, size_t capacity) {
  struct reading* r = user;
  if (r->at == r->size || capacity == 0)
    return 0;
  buffer[0] = r->text[r->at++];
  return 1;
}

struct parts {
  struct reading in;
  struct collected out;
};

static size_t read_part(void* user, char* buffer, size_t capacity) {
  return read_byte(&((struct parts*)user)->in, buffer, capacity);
}
static void write_part(void* user, const char* data, size_t size) {
  write_text(&((struct parts*)user)->out, data, size);
}

static void take_report(void* user, const sylvert_diagnostic* d) {
  struct collected* c = user;
  /* The count goes up for every report, even one whose message is too long to keep. The strict
     comparison leaves room for the terminator, so at most 127 message bytes fit. */
  if (c->reports++ == 0 && d->message_size < sizeof c->message) {
    c->first = *d;
    memcpy(c->message, d->message, d->message_size);
    c->message[d->message_size] = '\0';
  }
}

/* Callbacks that try to feed, finish and free their own handle: each try is refused. */
struct reentering {
  struct collected c;
  sylvert_handle* self;
  int calls;
  int refused;
};

static void try_own_handle(struct reentering* r) {
  ++r->calls;
  r->refused += sylvert_feed(r->self, "ga\n", 3) == SYLVERT_REENTERED;
  r->refused += sylvert_finish(r->self) == SYLVERT_REENTERED;
  sylvert_free(r->self);
}

static void write_reentering(void* user, const char* data, size_t size) {
  write_text(user, data, size);
  try_own_handle(user);
}

static void report_reentering(void* user, const sylvert_diagnostic* d) {
  take_report(user, d);
  try_own_handle(user);
}

int main(void) {
  struct collected c;
  memset(&c, 0, sizeof c);
  sylvert_options options = sylvert_default_options();
  options.format = SYLVERT_UTF8_LF;
  sylvert_handle* s = sylvert_create(SYLVERT_PIPELINE, &options, write_text, take_report, &c);
  CHECK(s != NULL);
  CHECK(sylvert_feed(s, "ka k", 4) == SYLVERT_OK);
  CHECK(sylvert_feed(s, "ax\n", 3) == SYLVERT_OK);
  CHECK(sylvert_finish(s) == SYLVERT_OK);
  sylvert_free(s);

  const char expected[] = "\xE0\xBD\x80\xE0\xBC\x8B\n"
                          "kadz - Illegal tibetan syllable - bad suffix\n"
                          "\xE0\xBC\x8B\n";
  CHECK(c.size == sizeof expected - 1 && memcmp(c.text, expected, c.size) == 0);
  CHECK(c.reports == 1);
  CHECK(c.first.kind == SYLVERT_BAD_SUFFIX);
  CHECK(c.first.line == 1 && c.first.column == 4 && c.first.length == 3);
  CHECK(strcmp(c.message, "kadz - Illegal tibetan syllable - bad suffix") == 0);

  /* The converter stage with no report callback, default options: sylvert3's bytes. */
  memset(&c, 0, sizeof c);
  s = sylvert_create(SYLVERT_CONVERTER, NULL, write_text, NULL, &c);
  CHECK(s != NULL);
  CHECK(sylvert_feed(s, "ka,\n", 4) == SYLVERT_OK);
  CHECK(sylvert_finish(s) == SYLVERT_OK);
  sylvert_free(s);
  CHECK(c.size == 10 && memcmp(c.text, "\xFF\xFE\x40\x0F\x0D\x0F\r\0\n\0", 10) == 0);

  /* The normaliser takes continues: a byte-order mark that begins a later part is text,
   * copied into the letter code; at the start of an input it is skipped. */
  for (int continues = 0; continues <= 1; ++continues) {
    memset(&c, 0, sizeof c);
    sylvert_options later = sylvert_default_options();
    later.continues = continues;
    s = sylvert_create(SYLVERT_NORMALISER, &later, write_text, NULL, &c);
    CHECK(s != NULL);
    CHECK(sylvert_feed(s, "\xEF\xBB\xBFka\n", 6) == SYLVERT_OK);
    CHECK(sylvert_finish(s) == SYLVERT_OK);
    sylvert_free(s);
    CHECK(c.size == (continues ? 6u : 3u));
    CHECK(memcmp(c.text, continues ? "\xEF\xBB\xBFka\n" : "ka\n", c.size) == 0);
  }

  /* The way back, from UTF-16 in big-endian order: U+0F42 U+0F61 U+0F42 is g.yag; then
   * a character without a romanised form, copied and reported with its byte offset. */
  memset(&c, 0, sizeof c);
  options.format = SYLVERT_UTF8_LF;
  s = sylvert_create(SYLVERT_REVERSE, &options, write_text, take_report, &c);
  CHECK(s != NULL);
  CHECK(sylvert_feed(s, "\xFE\xFF\x0F\x42\x0F\x61\x0F", 7) == SYLVERT_OK);
  CHECK(sylvert_feed(s, "\x42\x0F\x04\x00\n", 5) == SYLVERT_OK);
  CHECK(sylvert_finish(s) == SYLVERT_OK);
  sylvert_free(s);
  CHECK(c.size == 9 && memcmp(c.text, "g.yag\xE0\xBC\x84\n", 9) == 0);
  CHECK(c.reports == 1);
  CHECK(c.first.kind == SYLVERT_NO_ROMANISED_FORM);
  CHECK(c.first.line == 1 && c.first.column == 4 && c.first.length == 1 && c.first.offset == 8);
  CHECK(strcmp(c.message, "no romanised form for U+0F04") == 0);

  /* A text that continues an earlier one has no byte-order mark: the same bytes are
   * UTF-8 there, and not valid. */
  memset(&c, 0, sizeof c);
  options.continues = 1;
  s = sylvert_create(SYLVERT_REVERSE, &options, write_text, take_report, &c);
  CHECK(sylvert_feed(s, "\xFE\xFF\x0F\x42", 4) == SYLVERT_OK);
  CHECK(sylvert_finish(s) == SYLVERT_OK);
  sylvert_free(s);
  CHECK(c.reports >= 1 && c.first.kind == SYLVERT_INVALID_ENCODING && c.first.offset == 0);
  options.continues = 0;

  /* A callback that enters its own handle: refused, and the text goes on as if it had
   * not tried; the handle takes the next text. */
  struct reentering r;
  memset(&r, 0, sizeof r);
  r.self = sylvert_create(SYLVERT_PIPELINE, &options, write_reentering, report_reentering, &r);
  CHECK(r.self != NULL);
  CHECK(sylvert_feed(r.self, "ka kax\n", 7) == SYLVERT_OK);
  CHECK(sylvert_finish(r.self) == SYLVERT_OK);
  CHECK(sylvert_feed(r.self, "ka\n", 3) == SYLVERT_OK);
  CHECK(sylvert_finish(r.self) == SYLVERT_OK);
  sylvert_free(r.self);
  const char twice[] = "\xE0\xBD\x80\xE0\xBC\x8B\n"
                       "kadz - Illegal tibetan syllable - bad suffix\n"
                       "\xE0\xBC\x8B\n"
                       "\xE0\xBD\x80\xE0\xBC\x8B\n";
  CHECK(r.c.size == sizeof twice - 1 && memcmp(r.c.text, twice, r.c.size) == 0);
  CHECK(r.c.reports == 1);
  CHECK(r.calls > 1 && r.refused == 2 * r.calls);
  CHECK(strcmp(sylvert_status_message(SYLVERT_REENTERED),
               "called from inside a callback of the same handle") == 0);

  /* Refusals. */
  CHECK(sylvert_create(SYLVERT_PIPELINE, NULL, NULL, NULL, NULL) == NULL);
  CHECK(sylvert_create(7, NULL, write_text, NULL, &c) == NULL);
  options.format = 9;
  CHECK(sylvert_create(SYLVERT_PIPELINE, &options, write_text, NULL, &c) == NULL);
  options.format = SYLVERT_UTF8_LF;
  /* Thread counts: 1 and 2 only, for every conversion. */
  for (int conversion = SYLVERT_NORMALISER; conversion <= SYLVERT_REVERSE; ++conversion) {
    const unsigned counts[] = {0, 1, 2, 3, 64, UINT_MAX};
    for (size_t i = 0; i < sizeof counts / sizeof counts[0]; ++i) {
      options.threads = counts[i];
      s = sylvert_create(conversion, &options, write_text, NULL, &c);
      CHECK((s != NULL) == (counts[i] == 1 || counts[i] == 2));
      sylvert_free(s);
    }
  }
  options.threads = 1;
  CHECK(sylvert_feed(NULL, "ka", 2) == SYLVERT_INVALID_ARGUMENT);
  CHECK(sylvert_finish(NULL) == SYLVERT_INVALID_ARGUMENT);
  /* Sizes no object has, for every conversion: refused, the handle untouched. */
  options.format = SYLVERT_UTF8_LF;
  for (int conversion = SYLVERT_NORMALISER; conversion <= SYLVERT_REVERSE; ++conversion) {
    memset(&c, 0, sizeof c);
    s = sylvert_create(conversion, &options, write_text, NULL, &c);
    CHECK(s != NULL);
    CHECK(sylvert_feed(s, NULL, 3) == SYLVERT_INVALID_ARGUMENT);
    CHECK(sylvert_feed(s, NULL, 0) == SYLVERT_OK);
    CHECK(sylvert_feed(s, "ka", SIZE_MAX) == SYLVERT_INVALID_ARGUMENT);
    CHECK(sylvert_feed(s, "ka", (size_t)PTRDIFF_MAX + 1) == SYLVERT_INVALID_ARGUMENT);
    /* the last byte of the address space and one past it */
    CHECK(sylvert_feed(s, (const char*)UINTPTR_MAX, 2) == SYLVERT_INVALID_ARGUMENT);
    CHECK(sylvert_feed(s, "\n", 1) == SYLVERT_OK);
    CHECK(sylvert_finish(s) == SYLVERT_OK);
    CHECK(c.size == 1 && c.text[0] == '\n');
    sylvert_free(s);
  }
  sylvert_free(NULL);

  CHECK(strcmp(sylvert_version(), "1.0.0") == 0);
  CHECK(strcmp(sylvert_status_message(SYLVERT_OK), "success") == 0);

  /* The options as an older header had them, without normalize: that size is taken, the
   * field past it left at its default whatever the bytes there hold. A size of no header
   * is refused; one past this header's, with zeros for what this version lacks, taken. */
  {
    struct {
      sylvert_options options;
      unsigned char later[8];
    } grown;
    memset(&grown, 0, sizeof grown);
    grown.options = sylvert_default_options();
    grown.options.format = SYLVERT_UTF8_LF;
    grown.options.size = SYLVERT_OPTIONS_SIZE_1;
    grown.options.normalize = 77; /* beyond the caller's struct: not read */
    sylvert_status status = SYLVERT_REENTERED;
    memset(&c, 0, sizeof c);
    s = sylvert_create2(SYLVERT_PIPELINE, &grown.options, write_text, NULL, &c, &status);
    CHECK(s != NULL && status == SYLVERT_OK);
    CHECK(sylvert_feed(s, "gha\n", 4) == SYLVERT_OK && sylvert_finish(s) == SYLVERT_OK);
    sylvert_free(s);
    CHECK(c.size == 7 && memcmp(c.text, "\xE0\xBD\x83\xE0\xBC\x8B\n", 7) == 0);
    const struct {
      size_t size;
      int later;
      int created;
    } sizes[] = {{0, 0, 0},
                 {SYLVERT_OPTIONS_SIZE_1 - 1, 0, 0},
                 {sizeof(sylvert_options) + sizeof grown.later, 0, 1},
                 {sizeof(sylvert_options) + sizeof grown.later, 1, 0}};
    grown.options.normalize = SYLVERT_AS_WRITTEN;
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
      grown.options.size = sizes[i].size;
      grown.later[3] = (unsigned char)sizes[i].later;
      s = sylvert_create2(SYLVERT_PIPELINE, &grown.options, write_text, NULL, &c, &status);
      CHECK((s != NULL) == sizes[i].created);
      CHECK(status == (sizes[i].created ? SYLVERT_OK : SYLVERT_INVALID_OPTION));
      sylvert_free(s);
    }
  }

  /* Why no handle: a bad argument, a bad option; the status pointer may be null. */
  {
    sylvert_status status = SYLVERT_OK;
    options = sylvert_default_options();
    CHECK(sylvert_create2(SYLVERT_PIPELINE, NULL, NULL, NULL, NULL, &status) == NULL &&
          status == SYLVERT_INVALID_ARGUMENT);
    CHECK(sylvert_create2(7, NULL, write_text, NULL, &c, &status) == NULL &&
          status == SYLVERT_INVALID_ARGUMENT);
    options.reports = 2;
    CHECK(sylvert_create2(SYLVERT_PIPELINE, &options, write_text, NULL, &c, &status) == NULL &&
          status == SYLVERT_INVALID_OPTION);
    options.reports = SYLVERT_REPORTS_INLINE;
    options.normalize = 3;
    CHECK(sylvert_create2(SYLVERT_CONVERTER, &options, write_text, NULL, &c, NULL) == NULL);
    CHECK(strcmp(sylvert_status_message(SYLVERT_INVALID_OPTION), "invalid option") == 0);
    static const sylvert_options fixed = SYLVERT_OPTIONS_INIT;
    CHECK(memcmp(&fixed, &options, offsetof(sylvert_options, normalize)) == 0);
  }

  /* NFD from C, the pipeline on its own and in parts: gha and g+ha give the same bytes. */
  {
    options = sylvert_default_options();
    options.format = SYLVERT_UTF8_LF;
    options.normalize = SYLVERT_NFD;
    memset(&c, 0, sizeof c);
    s = sylvert_create(SYLVERT_PIPELINE, &options, write_text, NULL, &c);
    CHECK(sylvert_feed(s, "gha g+ha\n", 9) == SYLVERT_OK && sylvert_finish(s) == SYLVERT_OK);
    sylvert_free(s);
    const char decomposed[] = "\xE0\xBD\x82\xE0\xBE\xB7\xE0\xBC\x8B\xE0\xBD\x82\xE0\xBE\xB7"
                              "\xE0\xBC\x8B\n";
    CHECK(c.size == sizeof decomposed - 1 && memcmp(c.text, decomposed, c.size) == 0);
    struct parts p;
    memset(&p, 0, sizeof p);
    p.in.text = "gha g+ha\n";
    p.in.size = strlen(p.in.text);
    CHECK(sylvert_convert_in_parts(SYLVERT_PIPELINE, &options, 2, read_part, write_part, NULL,
                                   &p) == SYLVERT_OK);
    CHECK(p.out.size == c.size && memcmp(p.out.text, c.text, c.size) == 0);
    options.normalize = SYLVERT_AS_WRITTEN;
  }

  /* A text converted in parts on threads: one conversion's bytes, the report placed in
   * the whole text; a conversion that cannot be cut, or no read callback, is refused. */
  {
    struct parts p;
    memset(&p, 0, sizeof p);
    p.in.text = "ka\nka kax\n";
    p.in.size = strlen(p.in.text);
    options.format = SYLVERT_UTF8_LF;
    CHECK(sylvert_convert_in_parts(SYLVERT_PIPELINE, &options, 3, read_part, write_part, NULL,
                                   &p) == SYLVERT_OK);
    const char in_parts[] = "\xE0\xBD\x80\xE0\xBC\x8B\n\xE0\xBD\x80\xE0\xBC\x8B\n"
                            "kadz - Illegal tibetan syllable - bad suffix\n\xE0\xBC\x8B\n";
    CHECK(p.out.size == sizeof in_parts - 1 && memcmp(p.out.text, in_parts, p.out.size) == 0);
    CHECK(sylvert_convert_in_parts(SYLVERT_NORMALISER, &options, 2, read_part, write_part, NULL,
                                   &p) == SYLVERT_INVALID_ARGUMENT);
    CHECK(sylvert_convert_in_parts(SYLVERT_PIPELINE, &options, 2, NULL, write_part, NULL, &p) ==
          SYLVERT_INVALID_ARGUMENT);
  }

  printf("c_api_test: %s\n", failures == 0 ? "passed" : "FAILED");
  return failures == 0 ? 0 : 1;
}
