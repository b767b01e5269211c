// SPDX-License-Identifier: Apache-2.0
// sylvert in JavaScript: the library's C interface in sylvert.wasm, beside this file.
// The same bytes and reports as the native library, in the browser (a page or a worker)
// and in node, both ways: romanised text to Tibetan and back.
//
//     import { toUnicode, Converter } from './sylvert.js';
//     toUnicode('bkra shis bde legs/\n').text;           // 'བཀྲ་ཤིས་བདེ་ལེགས།\n'
//     toUnicode('kadz\n', { reports: 'none' }).diagnostics[0];
//       // { kind: 'bad_suffix', line: 1, column: 1, length: 4, message: 'kadz - ...',
//       //   offset: 0 }
//
//     const stream = new Converter({ format: 'utf16le' }); // for large texts, chunk by chunk
//     const bytes = [stream.feed(chunk1), stream.feed(chunk2), stream.finish()];
//     stream.takeDiagnostics(); stream.free();
//
//     toRomanised('བཀྲ་ཤིས་བདེ་ལེགས།\n').text;           // 'bkra shis bde legs/\n'
//     new Converter({ direction: 'to-romanised' });      // the way back, chunk by chunk
//
//     convertDocument('the verb {sgrub}').text;          // 'the verb སྒྲུབ'

const wasmUrl = new URL('./sylvert.wasm', import.meta.url);

async function wasmBytes() {
  if (wasmUrl.protocol === 'file:' && globalThis.process?.versions?.node) {
    const { readFile } = await import('node:fs/promises');
    return readFile(wasmUrl);
  }
  const response = await fetch(wasmUrl);
  if (!response.ok) throw new Error(`${wasmUrl}: ${response.status} ${response.statusText}`);
  return response.arrayBuffer();
}

const utf8 = new TextDecoder();
const encoder = new TextEncoder();
let exports_ = null;

// libc++ writes a message to the error stream before it stops the program (no memory
// left): the three WASI calls that takes.
const wasi = {
  fd_write(fd, iovs, count, written) {
    const view = new DataView(exports_.memory.buffer);
    let text = '';
    let total = 0;
    for (let i = 0; i < count; ++i) {
      const base = view.getUint32(iovs + 8 * i, true);
      const size = view.getUint32(iovs + 8 * i + 4, true);
      text += utf8.decode(new Uint8Array(exports_.memory.buffer, base, size));
      total += size;
    }
    view.setUint32(written, total, true);
    if (text.trim() !== '') console.error(`sylvert.wasm: ${text}`);
    return 0;
  },
  fd_close: () => 0,
  fd_seek: () => 70, // ESPIPE
};

const { instance } = await WebAssembly.instantiate(await wasmBytes(), {
  wasi_snapshot_preview1: wasi,
});
exports_ = instance.exports;
exports_._initialize();

// A JavaScript function cannot go into a wasm table itself: a four-line module that
// imports it and exports it again gives a wasm function that can.
function tableSlot(fn, parameters) {
  const bytes = [0, 97, 115, 109, 1, 0, 0, 0, // magic, version
    1, parameters + 4, 1, 96, parameters, ...new Array(parameters).fill(127), 0, // (i32...) -> ()
    2, 7, 1, 1, 101, 1, 102, 0, 0, // import e.f, type 0
    7, 5, 1, 1, 102, 0, 0]; // export f
  const wrapper = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array(bytes)), {
    e: { f: fn },
  });
  const table = exports_.__indirect_function_table;
  const slot = table.grow(1);
  table.set(slot, wrapper.exports.f);
  return slot;
}

// The converters alive, by the user pointer their handle passes to the callbacks.
const live = new Map();
let nextUser = 1;
const writeSlot = tableSlot((user, data, size) => live.get(user).take(data, size), 3);
const reportSlot = tableSlot((user, diagnostic) => live.get(user).report(diagnostic), 2);

export const kinds = Object.freeze(['upper_case', 'brace', 'too_long', 'no_vowel', 'bad_suffix',
  'bad_postsuffix', 'bad_prefix_cluster', 'no_romanised_form', 'invalid_encoding',
  'mark_order', 'sanskrit']);
// utf8 and utf16 as the command's --to= names them; utf16le, the earlier name of utf16.
const formats = { utf16: 0, utf16le: 0, utf8: 1, 'utf8-crlf': 2 };
const romanisedFormats = { utf8: 1, 'utf8-crlf': 2 }; // the way back writes ASCII, or UTF-8
const reportModes = { inline: 0, none: 1 };
// The forward direction's Unicode: as the converter writes it, NFD or NFC.
const unicodeForms = { none: 0, nfd: 1, nfc: 2 };
// The C interface's conversions: the pipeline there, the reverse stage back.
const directions = { 'to-unicode': 2, 'to-romanised': 3 };

function cString(pointer) {
  const bytes = new Uint8Array(exports_.memory.buffer, pointer);
  return utf8.decode(bytes.subarray(0, bytes.indexOf(0)));
}

function choice(table, value, name) {
  if (!Object.hasOwn(table, value))
    throw new RangeError(`${name} must be one of ${Object.keys(table).join(', ')}: ${value}`);
  return table[value];
}

// The input's bytes go through one buffer in the module's memory, grown as needed.
let input = { pointer: 0, capacity: 0 };
function inputBuffer(size) {
  if (size > input.capacity) {
    exports_.free(input.pointer);
    const capacity = Math.max(size, 1 << 16);
    const pointer = exports_.malloc(capacity);
    if (pointer === 0) throw new RangeError('sylvert: out of memory');
    input = { pointer, capacity };
  }
  return input.pointer;
}

// sylvert_options in wasm32: its size (a 32-bit size_t), then six ints.
const optionsSize = 28;
function writeOptions(view, { formatCode, reports, ewts, continues, form }) {
  view.setUint32(0, optionsSize, true);
  view.setInt32(4, formatCode, true);
  view.setInt32(8, choice(reportModes, reports, 'reports'), true);
  view.setUint32(12, 1, true); // threads
  view.setInt32(16, ewts ? 1 : 0, true);
  view.setInt32(20, continues ? 1 : 0, true);
  view.setInt32(24, form, true);
}

const unfreed = new FinalizationRegistry((handle) => exports_.sylvert_free(handle));

// A romanised text to Tibetan, or Tibetan back to romanised text, fed in chunks of any
// size: the same bytes whatever the chunks. Options: direction ('to-unicode', or
// 'to-romanised': Tibetan in UTF-8, or UTF-16 with a byte-order mark, to the romanised
// text that converts back to it), ewts (false: "_" is a space and digits are Tibetan
// digits when true, both ways), reports ('inline', as the command writes them, or
// 'none': the syllable as written; to Tibetan only), format ('utf8', 'utf8-crlf', or
// 'utf16', to Tibetan only: the programs' bytes, with a byte-order mark and CR LF; its
// earlier name 'utf16le' is taken too),
// onOutput (if given, called with each piece of output as it is made, a view of the
// module's memory valid during the call only; feed and finish then return none),
// continues (true for a part of a text cut after a line feed, other than its first: a
// byte-order mark there is text, not skipped), normalize ('nfd' or 'nfc': the Tibetan
// written in that normalisation form, the same for both as Unicode composes no Tibetan
// letter; null or 'none', the default: as the converter writes it; to Tibetan only).
export class Converter {
  #handle;
  #user;
  #output = new Uint8Array(1 << 16);
  #used = 0;
  #diagnostics = [];
  #onOutput;
  #back;

  constructor({ direction = 'to-unicode', ewts = false, reports = 'inline', format = 'utf8',
    onOutput = null, continues = false, normalize = null } = {}) {
    const conversion = choice(directions, direction, 'direction');
    this.#back = direction === 'to-romanised';
    this.#onOutput = onOutput;
    const formatCode = choice(this.#back ? romanisedFormats : formats, format, 'format');
    const form = choice(unicodeForms, normalize ?? 'none', 'normalize');
    if (this.#back && form !== 0)
      throw new RangeError('sylvert: the way back writes romanised text: normalize does not apply');
    const options = exports_.malloc(optionsSize + 4);
    writeOptions(new DataView(exports_.memory.buffer, options, optionsSize),
      { formatCode, reports, ewts, continues, form });
    const status = options + optionsSize;
    this.#user = nextUser++;
    this.#handle = exports_.sylvert_create2(conversion, options, writeSlot, reportSlot,
      this.#user, status);
    // A new view: creating the handle may have grown the memory, which detaches the old one.
    const failure = new DataView(exports_.memory.buffer).getInt32(status, true);
    exports_.free(options);
    if (this.#handle === 0)
      throw new RangeError(`sylvert: no converter for these options (${cString(exports_.sylvert_status_message(failure))})`);
    live.set(this.#user, this);
    unfreed.register(this, this.#handle, this);
  }

  // Takes the next chunk (a string or a Uint8Array of UTF-8) and returns the output bytes
  // made so far (a Uint8Array, often empty: output follows a block at a time).
  feed(chunk) {
    let size;
    if (typeof chunk === 'string') {
      const pointer = inputBuffer(chunk.length * 3);
      size = encoder.encodeInto(chunk, new Uint8Array(exports_.memory.buffer, pointer,
        chunk.length * 3)).written;
    } else {
      size = chunk.length;
      const pointer = inputBuffer(size); // before the view: it may grow the memory
      new Uint8Array(exports_.memory.buffer, pointer, size).set(chunk);
    }
    this.#check(exports_.sylvert_feed(this.#handle, input.pointer, size));
    return this.#takeOutput();
  }

  // Ends the text and returns the rest of its output; the converter then takes a new text.
  finish() {
    this.#check(exports_.sylvert_finish(this.#handle));
    return this.#takeOutput();
  }

  // The problems found since the last call: { kind, line, column, length, message,
  // offset }, with line and column 1-based, column and length in characters (code points)
  // of the input both ways (the length of bytes that are no UTF-8 in bytes), message the
  // report alone, as the command shows it on a line of its own ("kadz - Illegal tibetan
  // syllable - bad suffix", "no romanised form for U+0F04"), and offset the byte offset of
  // the problem: in the UTF-8 of a romanised text as read (no byte-order mark, no CR of a
  // CR LF), in the bytes of a Tibetan input.
  takeDiagnostics() {
    const taken = this.#diagnostics;
    this.#diagnostics = [];
    return taken;
  }

  // Frees the converter's memory in the module at once, not when it is collected.
  free() {
    if (this.#handle === 0) return;
    unfreed.unregister(this);
    exports_.sylvert_free(this.#handle);
    live.delete(this.#user);
    this.#handle = 0;
  }

  #check(status) {
    if (status !== 0)
      throw new Error(`sylvert: ${cString(exports_.sylvert_status_message(status))}`);
  }

  #takeOutput() {
    const taken = this.#output.slice(0, this.#used);
    this.#used = 0;
    return taken;
  }

  take(data, size) {
    if (this.#onOutput) return this.#onOutput(new Uint8Array(exports_.memory.buffer, data, size));
    if (this.#used + size > this.#output.length) {
      const grown = new Uint8Array(Math.max(2 * this.#output.length, this.#used + size));
      grown.set(this.#output.subarray(0, this.#used));
      this.#output = grown;
    }
    this.#output.set(new Uint8Array(exports_.memory.buffer, data, size), this.#used);
    this.#used += size;
  }

  report(pointer) {
    this.#diagnostics.push(diagnosticAt(pointer));
  }
}

// A sylvert_diagnostic in wasm32's layout: kind, line, column, length, the message's
// pointer and size, the byte offset.
function diagnosticAt(pointer) {
  const view = new DataView(exports_.memory.buffer, pointer, 48);
  const message = new Uint8Array(exports_.memory.buffer, view.getUint32(32, true),
    view.getUint32(36, true));
  const diagnostic = {
    kind: kinds[view.getInt32(0, true)],
    line: Number(view.getBigUint64(8, true)),
    column: Number(view.getBigUint64(16, true)),
    length: Number(view.getBigUint64(24, true)),
    message: utf8.decode(message),
    offset: Number(view.getBigUint64(40, true)),
  };
  return diagnostic;
}

// A whole text through a converter: { text, diagnostics }, text a string.
function whole(text, options) {
  const converter = new Converter({ ...options, format: 'utf8' });
  try {
    const head = converter.feed(text);
    const tail = converter.finish();
    const whole = new Uint8Array(head.length + tail.length);
    whole.set(head);
    whole.set(tail, head.length);
    return { text: utf8.decode(whole), diagnostics: converter.takeDiagnostics() };
  } finally {
    converter.free();
  }
}

// A whole romanised text (a string or UTF-8 bytes) to Tibetan: { text, diagnostics },
// text a string. Options: ewts, reports, normalize, as for Converter.
export function toUnicode(text, { ewts = false, reports = 'inline', normalize = null } = {}) {
  return whole(text, { direction: 'to-unicode', ewts, reports, normalize });
}

// A whole Tibetan text (a string, or bytes: UTF-8, or UTF-16 with a byte-order mark) to
// romanised text: { text, diagnostics }, text a string, ASCII where every character has
// a romanised form (the others are copied and reported). Options: ewts (false; true: the
// space between syllables is written "_" and Tibetan digits as digits, as --ewts).
export function toRomanised(text, { ewts = false } = {}) {
  return whole(text, { direction: 'to-romanised', ewts });
}

// A report's message without the line feeds and spaces that frame it in the converted
// text, as the command shows it on a line of its own: '\nkadz - ...\n' gives 'kadz - ...'.
// For a report written into a text (reports: 'inline'); a diagnostic's message has no
// frame.
export function withoutFrame(message) {
  const pointer = inputBuffer(message.length * 3 + 8);
  const size = encoder.encodeInto(message, new Uint8Array(exports_.memory.buffer, pointer,
    message.length * 3)).written;
  const sizeAt = pointer + ((size + 3) & ~3);
  const shown = exports_.sylvert_message_without_frame(pointer, size, sizeAt);
  const shownSize = new DataView(exports_.memory.buffer).getUint32(sizeAt, true);
  return utf8.decode(new Uint8Array(exports_.memory.buffer, shown, shownSize));
}

// Spellings for a rejected syllable (a string): up to three legal syllables one slip
// away from it, the likeliest first, as the command's --check suggests them:
// suggestSpellings('bsgrubss') gives ['bsgrubs', 'bsgrubsa', 'bsgrubsu']. None for a legal
// syllable, for text that is not one syllable ('ka ga') and for one longer than 24 bytes.
let spellings = [];
const spellingSlot = tableSlot((user, data, size) => {
  spellings.push(utf8.decode(new Uint8Array(exports_.memory.buffer, data, size)));
}, 3);
export function suggestSpellings(syllable) {
  const bytes = encoder.encode(syllable);
  const pointer = inputBuffer(bytes.length);
  new Uint8Array(exports_.memory.buffer, pointer, bytes.length).set(bytes);
  spellings = [];
  const status = exports_.sylvert_suggest_spellings(pointer, bytes.length, spellingSlot, 0);
  if (status !== 0)
    throw new RangeError(`sylvert: ${cString(exports_.sylvert_status_message(status))}`);
  return spellings;
}

// Where the character of a column (1-based, counted as the reports count it: every byte but
// UTF-8's continuation bytes begins one) stands in the UTF-8 bytes of its line: its byte
// offset there, or the line's size past its end. 'é kax' has column 3 at byte 3.
export function byteOfColumn(lineBytes, column) {
  let characters = 0;
  for (let at = 0; at < lineBytes.length; ++at)
    if ((lineBytes[at] & 0xC0) !== 0x80 && ++characters === column) return at;
  return lineBytes.length;
}

// A report's message without its frame and, for a rejected syllable, the note that
// sylvert --check gives it: 'bsgrubss - ... bad postsuffix; did you mean: bsgrubs, bsgrubsa,
// bsgrubsu?', or for one that is Sanskrit 'tna - ... bad prefix cluster; Sanskrit stack
// without +: rat+na?'. text: the romanised text reported on, a string or UTF-8 bytes, in
// which the report's line and column find its syllable (the report names only the failing
// part of it: 'us of khye'us).
export function withSuggestions(diagnostic, text) {
  const bytes = typeof text === 'string' ? encoder.encode(text) : text;
  let start = bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF ? 3 : 0;
  for (let line = 1; line < diagnostic.line && start >= 0; ++line) {
    const feed = bytes.indexOf(0x0A, start);
    start = feed < 0 ? -1 : feed + 1;
  }
  const end = start < 0 ? -1 : bytes.indexOf(0x0A, start);
  const lineBytes = start < 0 ? new Uint8Array() : bytes.subarray(start, end < 0 ? undefined : end);
  const message = encoder.encode(diagnostic.message);
  // A sylvert_diagnostic in wasm32's layout (see Converter's report), the message and the
  // line after it; the report's offset counts in the line.
  const pointer = inputBuffer(48 + message.length + lineBytes.length);
  const view = new DataView(exports_.memory.buffer, pointer, 48);
  view.setInt32(0, Math.max(kinds.indexOf(diagnostic.kind), 0), true);
  view.setBigUint64(8, 1n, true);
  view.setBigUint64(16, BigInt(diagnostic.column), true);
  view.setBigUint64(24, BigInt(diagnostic.length), true);
  view.setUint32(32, pointer + 48, true);
  view.setUint32(36, message.length, true);
  view.setBigUint64(40, BigInt(byteOfColumn(lineBytes, diagnostic.column)), true);
  const memory = new Uint8Array(exports_.memory.buffer);
  memory.set(message, pointer + 48);
  memory.set(lineBytes, pointer + 48 + message.length);
  spellings = [];
  const status = exports_.sylvert_with_suggestions(pointer, pointer + 48 + message.length,
    lineBytes.length, 0, spellingSlot, 0);
  if (status !== 0)
    throw new RangeError(`sylvert: ${cString(exports_.sylvert_status_message(status))}`);
  return spellings.join('');
}

// A part of a text cut after line feeds into parts that several converters (a page's
// workers) convert at once, by the rules of the library's conversion in parts: the parts'
// outputs joined in order, and their reports placed after the lines and text bytes of the
// parts before, are those of one conversion. head: the text's first bytes (at least two);
// starts: the part begins the text. Converter options for it: { continues }; feed it
// fedFirst first, and drop the first writtenOnce bytes of its output.
export class TextPart {
  #part;

  constructor({ direction = 'to-unicode', format = 'utf8', head, starts }) {
    const pointer = inputBuffer(head.length);
    new Uint8Array(exports_.memory.buffer, pointer, head.length).set(head);
    this.#part = exports_.sylvert_part_create(choice(directions, direction, 'direction'),
      choice(formats, format, 'format'), pointer, head.length, starts ? 1 : 0);
    if (this.#part === 0) throw new RangeError('sylvert: out of memory');
    this.continues = exports_.sylvert_part_continues(this.#part) !== 0;
    this.fedFirst = new Uint8Array(exports_.memory.buffer,
      exports_.sylvert_part_fed_first(this.#part),
      exports_.sylvert_part_fed_first_size(this.#part)).slice();
    this.writtenOnce = exports_.sylvert_part_written_once(this.#part);
  }

  // Where a part meant to end (or the next to begin) in window (bytes from offset on in
  // the text) may: the bytes of window through its first line feed, 0 for none.
  cut(window, offset) {
    const pointer = inputBuffer(window.length);
    new Uint8Array(exports_.memory.buffer, pointer, window.length).set(window);
    return exports_.sylvert_part_cut(this.#part, pointer, window.length, BigInt(offset));
  }

  // Counts the next bytes of the part; gives those of them that are text (fewer where a
  // 0x1A ends a romanised text among them: nothing after them is).
  take(chunk) {
    const pointer = inputBuffer(chunk.length);
    new Uint8Array(exports_.memory.buffer, pointer, chunk.length).set(chunk);
    return chunk.subarray(0, exports_.sylvert_part_count(this.#part, pointer, chunk.length));
  }

  // The line feeds and the bytes read as text of what was taken, which the next part's
  // reports come after.
  get lines() {
    return Number(exports_.sylvert_part_lines(this.#part));
  }

  get textBytes() {
    return Number(exports_.sylvert_part_text_bytes(this.#part));
  }

  // A report of the part's converter, placed in the part.
  placed(diagnostic) {
    if (diagnostic.offset === undefined) return diagnostic;
    return { ...diagnostic, offset: Number(exports_.sylvert_part_report_offset(this.#part,
      BigInt(diagnostic.offset))) };
  }

  free() {
    exports_.sylvert_part_free(this.#part);
    this.#part = 0;
  }
}

// A document in which only the marked spans are romanised text (a string or UTF-8 bytes),
// as sylvert --spans=OPEN,CLOSE converts it: convertDocument('the verb {sgrub} ...') gives
// 'the verb སྒྲུབ ...'. The first close after an open ends a span; equal marks alternate; the
// rest is copied byte for byte, the marks dropped, or copied with keepMarks. Gives { text,
// diagnostics, faults }: text a string with the document's line ends; each report placed in
// the whole document ({ kind, line, column, length, message, offset }, message with its
// spellings suggested where suggest is set); a span left open a fault { fatal: false, line,
// column, offset, message }, the rest of the text from its mark on copied. Options: open,
// close (neither empty), keepMarks, suggest, ewts, reports, normalize (as for Converter).
// Spans only: XML documents are read by the native command and library.
let documentCall = null; // the output, reports and faults of the call under way
const documentWriteSlot = tableSlot((user, data, size) => {
  documentCall.bytes.push(new Uint8Array(exports_.memory.buffer, data, size).slice());
}, 3);
const documentReportSlot = tableSlot((user, pointer) => {
  documentCall.diagnostics.push(diagnosticAt(pointer));
}, 2);
const documentFaultSlot = tableSlot((user, pointer) => {
  // A sylvert_document_fault in wasm32's layout: fatal, line, column, offset (at 8, 16,
  // 24), the message's pointer and size.
  const view = new DataView(exports_.memory.buffer, pointer, 40);
  documentCall.faults.push({
    fatal: view.getInt32(0, true) !== 0,
    line: Number(view.getBigUint64(8, true)),
    column: Number(view.getBigUint64(16, true)),
    offset: Number(view.getBigUint64(24, true)),
    message: utf8.decode(new Uint8Array(exports_.memory.buffer, view.getUint32(32, true),
      view.getUint32(36, true))),
  });
}, 2);
export function convertDocument(text, { open = '{', close = '}', keepMarks = false,
  suggest = false, ewts = false, reports = 'inline', normalize = null } = {}) {
  const bytes = typeof text === 'string' ? encoder.encode(text) : text;
  const openBytes = encoder.encode(open);
  const closeBytes = encoder.encode(close);
  if (openBytes.length === 0 || closeBytes.length === 0)
    throw new RangeError("sylvert: a span's marks may not be empty");
  // sylvert_options, then sylvert_document_options in wasm32: markup, the marks' pointers
  // and sizes, keep_marks, skip and its count, suggest; the marks after them.
  const form = choice(unicodeForms, normalize ?? 'none', 'normalize');
  const markupSize = 36;
  const block = exports_.malloc(optionsSize + markupSize + openBytes.length + closeBytes.length);
  if (block === 0) throw new RangeError('sylvert: out of memory');
  try {
    const pointer = inputBuffer(bytes.length); // before the views: it may grow the memory
    const memory = new Uint8Array(exports_.memory.buffer);
    memory.set(bytes, pointer);
    const view = new DataView(exports_.memory.buffer, block, optionsSize + markupSize);
    writeOptions(view, { formatCode: formats.utf8, reports, ewts, continues: false, form });
    const marks = block + optionsSize + markupSize;
    memory.set(openBytes, marks);
    memory.set(closeBytes, marks + openBytes.length);
    const markup = block + optionsSize;
    view.setInt32(optionsSize, 0, true); // SYLVERT_SPANS
    view.setUint32(optionsSize + 4, marks, true);
    view.setUint32(optionsSize + 8, openBytes.length, true);
    view.setUint32(optionsSize + 12, marks + openBytes.length, true);
    view.setUint32(optionsSize + 16, closeBytes.length, true);
    view.setInt32(optionsSize + 20, keepMarks ? 1 : 0, true);
    view.setUint32(optionsSize + 24, 0, true);
    view.setUint32(optionsSize + 28, 0, true);
    view.setInt32(optionsSize + 32, suggest ? 1 : 0, true);
    documentCall = { bytes: [], diagnostics: [], faults: [] };
    const status = exports_.sylvert_convert_document(pointer, bytes.length, markup, block,
      documentWriteSlot, documentReportSlot, documentFaultSlot, 0);
    if (status !== 0)
      throw new RangeError(`sylvert: ${cString(exports_.sylvert_status_message(status))}`);
    const { diagnostics, faults } = documentCall;
    const output = new Uint8Array(documentCall.bytes.reduce((size, b) => size + b.length, 0));
    documentCall.bytes.reduce((at, b) => (output.set(b, at), at + b.length), 0);
    return { text: utf8.decode(output), diagnostics, faults };
  } finally {
    documentCall = null;
    exports_.free(block);
  }
}

// The library's version, "1.0.0".
export function version() {
  return cString(exports_.sylvert_version());
}
