// SPDX-License-Identifier: Apache-2.0
// The page's conversions, either way, off its main thread so that typing never waits for
// them: the text area's text after each pause in typing, and whole files chunk by chunk,
// with their progress.
import { Converter, TextPart, byteOfColumn, convertDocument, toRomanised, toUnicode,
  withSuggestions } from './sylvert.js';

const chunkSize = 4 << 20;
const shownProblems = 1000; // a file's problems listed; all are counted
const mediaTypes = { utf8: 'text/plain;charset=utf-8', 'utf8-crlf': 'text/plain;charset=utf-8',
  utf16le: 'text/plain;charset=utf-16le' };

// The reports of a rejected syllable, with what sylvert --check adds to each (the spellings
// likeliest meant, or the stacked spelling of a Sanskrit one) as its note: 'did you mean:
// bsgrubs, bsgrubsa, bsgrubsu?'. Each is found in its line of the text (or in the bytes
// around it, in a long line), so that many reports cost no more than the text.
const rejected = new Set(['no_vowel', 'bad_suffix', 'bad_postsuffix', 'bad_prefix_cluster',
  'sanskrit']);
const around = 512; // more than a syllable that gets a note takes
function noted(text, diagnostics) {
  const bytes = new TextEncoder().encode(text);
  const starts = [0];
  for (let at = bytes.indexOf(0x0A); at >= 0; at = bytes.indexOf(0x0A, at + 1))
    starts.push(at + 1);
  return diagnostics.map((d, i) => {
    if (i >= shownProblems || !rejected.has(d.kind) || d.line > starts.length) return d;
    const lineStart = starts[d.line - 1];
    const lineEnd = d.line < starts.length ? starts[d.line] - 1 : bytes.length;
    // The byte-order mark before the first line is not counted in its columns.
    const marked = d.line === 1 && bytes[0] === 0xEF && bytes[1] === 0xBB && bytes[2] === 0xBF;
    const first = lineStart + (marked ? 3 : 0);
    // The column counts characters; the window around the report begins at one.
    const begin = first + byteOfColumn(bytes.subarray(first, lineEnd), d.column);
    let from = Math.max(first, begin - around);
    while (from < begin && (bytes[from] & 0xC0) === 0x80) ++from;
    let column = 1;
    for (let at = from; at < begin; ++at) column += (bytes[at] & 0xC0) === 0x80 ? 0 : 1;
    const to = Math.min(lineEnd, begin + 4 * d.length + around);
    const full = withSuggestions({ ...d, line: 1, column }, bytes.subarray(from, to));
    const note = full.slice(d.message.length).replace(/^; /, '');
    return note === '' ? d : { ...d, note };
  });
}

// The text area's text; with spans ({ open, close, keepMarks }), only the marked spans of
// it, the reports placed in the whole text and a span left open a fault.
function convertText({ id, text, options, spans = null }) {
  const start = performance.now();
  const back = options.direction === 'to-romanised';
  const result = spans ? convertDocument(text, { ...spans, ewts: options.ewts,
    reports: options.reports })
    : (back ? toRomanised : toUnicode)(text, options);
  postMessage({ type: 'text', id, ...result,
    diagnostics: back ? result.diagnostics : noted(text, result.diagnostics),
    milliseconds: performance.now() - start });
}

// Where a part of a file meant to begin or end at byte `at` really does: after the first
// line feed the library finds from at - 1 on, so that each part holds whole lines and two
// neighbouring parts cut at the same byte. A line longer than a part lies in one part (its
// neighbours are then empty). The windows overlap by a byte: a line feed of UTF-16 may
// straddle two.
const cutWindow = 1 << 16;
function cutAt(blob, reader, rules, at) {
  if (at <= 0 || at >= blob.size) return Math.max(0, Math.min(at, blob.size));
  for (let from = at - 1; from < blob.size; from += cutWindow - 1) {
    const window = new Uint8Array(reader.readAsArrayBuffer(blob.slice(from, from + cutWindow)));
    const through = rules.cut(window, from);
    if (through > 0) return from + through;
  }
  return blob.size;
}

// A file or a text, in the chosen format, as a Blob to save; or one part of a file (part:
// the bytes from start to end, moved to the line feeds after them), converted by the
// library's rules for a part (TextPart), its output sent back in buffers (moved, not
// copied) that the page joins with the other parts' into one Blob: a Blob made in each of
// several workers at once costs more than the conversion. The output gathers in a buffer
// that becomes a piece of the output each time it fills: one copy on its way.
async function convertFile({ id, source, options, format, name, part = null }) {
  const start = performance.now();
  const blob = typeof source === 'string' ? new Blob([source]) : source;
  const reader = new FileReaderSync(); // a worker may read at once
  const head = new Uint8Array(reader.readAsArrayBuffer(blob.slice(0, 2)));
  const cutting = new TextPart({ direction: options.direction, format, head, starts: true });
  const from = part ? cutAt(blob, reader, cutting, part.start) : 0;
  const to = part ? Math.max(from, cutAt(blob, reader, cutting, part.end)) : blob.size;
  cutting.free();
  const rules = new TextPart({ direction: options.direction, format, head, starts: from === 0 });
  const pieces = [];
  let buffer = new Uint8Array(Math.min(chunkSize, to - from + 1) * 4);
  let used = 0;
  let preview = null;
  let skip = rules.writtenOnce;
  const flush = (last = false) => {
    preview ??= buffer.slice(0, Math.min(used, 1 << 16));
    if (part) {
      pieces.push(buffer.subarray(0, used));
      if (!last) buffer = new Uint8Array(buffer.length);
    } else {
      pieces.push(new Blob([buffer.subarray(0, used)]));
    }
    used = 0;
  };
  const onOutput = (whole) => {
    const bytes = skip > 0 ? whole.subarray(Math.min(skip, whole.length)) : whole;
    skip -= whole.length - bytes.length;
    if (used + bytes.length > buffer.length) flush();
    if (bytes.length > buffer.length) buffer = new Uint8Array(bytes.length);
    buffer.set(bytes, used);
    used += bytes.length;
  };
  const converter = new Converter({ ...options, format, onOutput, continues: rules.continues });
  const problems = [];
  let count = 0;
  let converting = 0; // ms in the converter, without reading and saving
  let ended = false;
  let counted = null; // the part's lines and text bytes, which the next part's reports follow
  const takeProblems = () => {
    const found = converter.takeDiagnostics();
    count += found.length;
    problems.push(...found.slice(0, Math.max(0, shownProblems - problems.length))
      .map((d) => rules.placed(d)));
  };
  try {
    if (to > from && rules.fedFirst.length > 0) converter.feed(rules.fedFirst);
    for (let at = from; at < to && !ended; at += chunkSize) {
      const read = new Uint8Array(reader.readAsArrayBuffer(blob.slice(at, Math.min(at + chunkSize,
        to))));
      const chunk = rules.take(read);
      ended = chunk.length < read.length;
      const fed = performance.now();
      converter.feed(chunk);
      converting += performance.now() - fed;
      takeProblems();
      postMessage({ type: 'progress', id, done: Math.min(at + chunkSize, to) - from,
        total: to - from });
    }
    if (to > from || from === 0) converter.finish();
    takeProblems();
    flush(true);
    counted = { lines: rules.lines, textBytes: rules.textBytes };
  } finally {
    converter.free();
    rules.free();
  }
  const answer = { type: 'file', id, name, format, problems, count, preview, inputSize: blob.size,
    ...counted, ended, convertingMs: converting, milliseconds: performance.now() - start };
  if (part) postMessage({ ...answer, pieces }, pieces.map((piece) => piece.buffer));
  else postMessage({ ...answer, blob: new Blob(pieces, { type: mediaTypes[format] }) });
}

onmessage = async ({ data }) => {
  try {
    if (data.type === 'text') convertText(data);
    else await convertFile(data);
  } catch (error) {
    postMessage({ type: 'error', id: data.id, message: String(error?.message ?? error) });
  }
};

postMessage({ type: 'ready' });
