// SPDX-License-Identifier: Apache-2.0
// The page's conversions, either way, off its main thread so that typing never waits for
// them: the text area's text after each pause in typing, and whole files chunk by chunk,
// with their progress.
import { Converter, toRomanised, toUnicode } from './sylvert.js';

const chunkSize = 4 << 20;
const shownProblems = 1000; // a file's problems listed; all are counted
const mediaTypes = { utf8: 'text/plain;charset=utf-8', 'utf8-crlf': 'text/plain;charset=utf-8',
  utf16le: 'text/plain;charset=utf-16le' };

function convertText({ id, text, options }) {
  const start = performance.now();
  const convert = options.direction === 'to-romanised' ? toRomanised : toUnicode;
  const result = convert(text, options);
  postMessage({ type: 'text', id, ...result, milliseconds: performance.now() - start });
}

const lineFeed = 10;
const substitute = 0x1a; // ends a romanised text: nothing after it is converted

// Where a part of a file meant to begin or end at byte `at` really does: just after the
// first line feed from at - 1 on, so that each part holds whole lines and two neighbouring
// parts cut at the same byte. A line longer than a part lies in one part (its neighbours
// are then empty).
function cutAt(blob, reader, at) {
  if (at <= 0 || at >= blob.size) return Math.max(0, Math.min(at, blob.size));
  for (let from = at - 1; from < blob.size; from += 1 << 16) {
    const bytes = new Uint8Array(reader.readAsArrayBuffer(blob.slice(from, from + (1 << 16))));
    const feed = bytes.indexOf(lineFeed);
    if (feed >= 0) return from + feed + 1;
  }
  return blob.size;
}

function lineFeeds(bytes) {
  let count = 0;
  for (let at = bytes.indexOf(lineFeed); at >= 0; at = bytes.indexOf(lineFeed, at + 1)) ++count;
  return count;
}

// A file or a text, in the chosen format, as a Blob to save; or one part of a file (part:
// the bytes from start to end, moved to the line feeds after them), converted as a text of
// its own, its output sent back in buffers (moved, not copied) that the page joins with the
// other parts' into one Blob: a Blob made in each of several workers at once costs more
// than the conversion. The output gathers in a buffer that becomes a piece of the output
// each time it fills: one copy on its way.
async function convertFile({ id, source, options, format, name, part = null }) {
  const start = performance.now();
  const blob = typeof source === 'string' ? new Blob([source]) : source;
  const reader = new FileReaderSync(); // a worker may read at once
  const from = part ? cutAt(blob, reader, part.start) : 0;
  const to = part ? Math.max(from, cutAt(blob, reader, part.end)) : blob.size;
  const continues = from > 0;
  const romanised = options.direction !== 'to-romanised';
  const pieces = [];
  let buffer = new Uint8Array(Math.min(chunkSize, to - from + 1) * 4);
  let used = 0;
  let preview = null;
  // A later part's UTF-16 starts without the byte-order mark: one for the whole file.
  let skip = continues && format === 'utf16le' ? 2 : 0;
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
  const converter = new Converter({ ...options, format, onOutput, continues });
  const problems = [];
  let count = 0;
  let converting = 0; // ms in the converter, without reading and saving
  let lines = 0;
  let ended = false;
  const takeProblems = () => {
    const found = converter.takeDiagnostics();
    count += found.length;
    problems.push(...found.slice(0, Math.max(0, shownProblems - problems.length)));
  };
  try {
    for (let at = from; at < to && !ended; at += chunkSize) {
      let chunk = new Uint8Array(reader.readAsArrayBuffer(blob.slice(at, Math.min(at + chunkSize,
        to))));
      const stop = romanised ? chunk.indexOf(substitute) : -1;
      if (stop >= 0) {
        chunk = chunk.subarray(0, stop);
        ended = true;
      }
      if (part) lines += lineFeeds(chunk);
      const fed = performance.now();
      converter.feed(chunk);
      converting += performance.now() - fed;
      takeProblems();
      postMessage({ type: 'progress', id, done: Math.min(at + chunkSize, to) - from,
        total: to - from });
    }
    if (to > from || !continues) converter.finish();
    takeProblems();
    flush(true);
  } finally {
    converter.free();
  }
  const answer = { type: 'file', id, name, format, problems, count, preview, inputSize: blob.size,
    from, lines, ended, convertingMs: converting, milliseconds: performance.now() - start };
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
