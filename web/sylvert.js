// SPDX-License-Identifier: Apache-2.0
// sylvert in JavaScript: the library's C interface in sylvert.wasm, beside this file.
// The same bytes and reports as the native library, in the browser (a page or a worker)
// and in node.
//
//     import { toUnicode, Converter } from './sylvert.js';
//     toUnicode('bkra shis bde legs/\n').text;           // 'བཀྲ་ཤིས་བདེ་ལེགས།\n'
//     toUnicode('kadz\n', { reports: 'none' }).diagnostics[0];
//       // { kind: 'bad_suffix', line: 1, column: 1, length: 4, message: '\nkadz - ...' }
//
//     const stream = new Converter({ format: 'utf16le' }); // for large texts, chunk by chunk
//     const bytes = [stream.feed(chunk1), stream.feed(chunk2), stream.finish()];
//     stream.takeDiagnostics(); stream.free();
//
// The way back (toRomanised) comes here when the library has it.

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
  'bad_postsuffix', 'bad_prefix_cluster']);
const formats = { utf16le: 0, utf8: 1, 'utf8-crlf': 2 };
const reportModes = { inline: 0, none: 1 };
const pipeline = 2;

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

const unfreed = new FinalizationRegistry((handle) => exports_.sylvert_free(handle));

// A romanised text to Tibetan, fed in chunks of any size: the same bytes whatever the
// chunks. Options: ewts (false: "_" is a space and digits are Tibetan digits when true),
// reports ('inline', as the command writes them, or 'none': the syllable as written),
// format ('utf8', 'utf8-crlf', or 'utf16le': the programs' bytes, with a byte-order mark
// and CR LF), onOutput (if given, called with each piece of output as it is made, a view
// of the module's memory valid during the call only; feed and finish then return none).
export class Converter {
  #handle;
  #user;
  #output = new Uint8Array(1 << 16);
  #used = 0;
  #diagnostics = [];
  #onOutput;

  constructor({ ewts = false, reports = 'inline', format = 'utf8', onOutput = null } = {}) {
    this.#onOutput = onOutput;
    const options = exports_.malloc(16);
    const view = new DataView(exports_.memory.buffer, options, 16);
    view.setInt32(0, choice(formats, format, 'format'), true);
    view.setInt32(4, choice(reportModes, reports, 'reports'), true);
    view.setUint32(8, 1, true); // threads
    view.setInt32(12, ewts ? 1 : 0, true);
    this.#user = nextUser++;
    this.#handle = exports_.sylvert_create(pipeline, options, writeSlot, reportSlot, this.#user);
    exports_.free(options);
    if (this.#handle === 0) throw new RangeError('sylvert: no converter for these options');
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

  // The problems found since the last call: { kind, line, column, length, message }, with
  // line and column 1-based and column and length in bytes of the UTF-8 input, message
  // the report as the command writes it into the text.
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
    const view = new DataView(exports_.memory.buffer, pointer, 40);
    const message = new Uint8Array(exports_.memory.buffer, view.getUint32(32, true),
      view.getUint32(36, true));
    this.#diagnostics.push({
      kind: kinds[view.getInt32(0, true)],
      line: Number(view.getBigUint64(8, true)),
      column: Number(view.getBigUint64(16, true)),
      length: Number(view.getBigUint64(24, true)),
      message: utf8.decode(message),
    });
  }
}

// A whole romanised text (a string or UTF-8 bytes) to Tibetan: { text, diagnostics },
// text a string. Options: ewts, reports, as for Converter.
export function toUnicode(text, { ewts = false, reports = 'inline' } = {}) {
  const converter = new Converter({ ewts, reports, format: 'utf8' });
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

// The library's version, "1.0.0".
export function version() {
  return cString(exports_.sylvert_version());
}
