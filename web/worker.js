// SPDX-License-Identifier: Apache-2.0
// The page's conversions, off its main thread so that typing never waits for them: the
// text area's text after each pause in typing, and whole files chunk by chunk, with
// their progress.
import { Converter, toUnicode } from './sylvert.js';

const chunkSize = 1 << 20;
const shownProblems = 1000; // a file's problems listed; all are counted
const mediaTypes = { utf8: 'text/plain;charset=utf-8', 'utf8-crlf': 'text/plain;charset=utf-8',
  utf16le: 'text/plain;charset=utf-16le' };

function convertText({ id, text, options }) {
  const start = performance.now();
  const result = toUnicode(text, options);
  postMessage({ type: 'text', id, ...result, milliseconds: performance.now() - start });
}

// A file or a text, in the chosen format, as a Blob to save.
async function convertFile({ id, source, options, format, name }) {
  const start = performance.now();
  const converter = new Converter({ ...options, format });
  const blob = typeof source === 'string' ? new Blob([source]) : source;
  const parts = [];
  const problems = [];
  let count = 0;
  let preview = null;
  const takeProblems = () => {
    const found = converter.takeDiagnostics();
    count += found.length;
    problems.push(...found.slice(0, Math.max(0, shownProblems - problems.length)));
  };
  try {
    for (let at = 0; at < blob.size; at += chunkSize) {
      const chunk = new Uint8Array(await blob.slice(at, at + chunkSize).arrayBuffer());
      parts.push(converter.feed(chunk));
      takeProblems();
      preview ??= parts.find((part) => part.length > 0) ?? null;
      postMessage({ type: 'progress', id, done: Math.min(at + chunkSize, blob.size),
        total: blob.size });
    }
    parts.push(converter.finish());
    takeProblems();
  } finally {
    converter.free();
  }
  preview ??= parts.find((part) => part.length > 0) ?? new Uint8Array();
  const output = new Blob(parts, { type: mediaTypes[format] });
  postMessage({ type: 'file', id, blob: output, name, format, problems, count,
    preview: preview.slice(0, 1 << 16), inputSize: blob.size,
    milliseconds: performance.now() - start });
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
