// SPDX-License-Identifier: Apache-2.0
// The page's conversions, off its main thread so that typing never waits for them: the
// text area's text after each pause in typing, and whole files chunk by chunk, with
// their progress.
import { Converter, toUnicode } from './sylvert.js';

const chunkSize = 4 << 20;
const shownProblems = 1000; // a file's problems listed; all are counted
const mediaTypes = { utf8: 'text/plain;charset=utf-8', 'utf8-crlf': 'text/plain;charset=utf-8',
  utf16le: 'text/plain;charset=utf-16le' };

function convertText({ id, text, options }) {
  const start = performance.now();
  const result = toUnicode(text, options);
  postMessage({ type: 'text', id, ...result, milliseconds: performance.now() - start });
}

// A file or a text, in the chosen format, as a Blob to save. The output gathers in a
// buffer that becomes a part of the Blob each time it fills: one copy on its way.
async function convertFile({ id, source, options, format, name }) {
  const start = performance.now();
  const parts = [];
  let buffer = new Uint8Array(chunkSize * 4);
  let used = 0;
  let preview = null;
  const flush = () => {
    preview ??= buffer.slice(0, Math.min(used, 1 << 16));
    parts.push(new Blob([buffer.subarray(0, used)]));
    used = 0;
  };
  const onOutput = (bytes) => {
    if (used + bytes.length > buffer.length) flush();
    if (bytes.length > buffer.length) buffer = new Uint8Array(bytes.length);
    buffer.set(bytes, used);
    used += bytes.length;
  };
  const converter = new Converter({ ...options, format, onOutput });
  const blob = typeof source === 'string' ? new Blob([source]) : source;
  const reader = new FileReaderSync(); // a worker may read at once
  const problems = [];
  let count = 0;
  let converting = 0; // ms in the converter, without reading and saving
  const takeProblems = () => {
    const found = converter.takeDiagnostics();
    count += found.length;
    problems.push(...found.slice(0, Math.max(0, shownProblems - problems.length)));
  };
  try {
    for (let at = 0; at < blob.size; at += chunkSize) {
      const chunk = new Uint8Array(reader.readAsArrayBuffer(blob.slice(at, at + chunkSize)));
      const fed = performance.now();
      converter.feed(chunk);
      converting += performance.now() - fed;
      takeProblems();
      postMessage({ type: 'progress', id, done: Math.min(at + chunkSize, blob.size),
        total: blob.size });
    }
    converter.finish();
    takeProblems();
    flush();
  } finally {
    converter.free();
  }
  const output = new Blob(parts, { type: mediaTypes[format] });
  postMessage({ type: 'file', id, blob: output, name, format, problems, count, preview,
    inputSize: blob.size, convertingMs: converting, milliseconds: performance.now() - start });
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
