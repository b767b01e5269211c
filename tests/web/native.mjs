// SPDX-License-Identifier: Apache-2.0
// What the web tests share: where the page and the native command are, the command's
// output for a text, and a reproducible romanised text with every kind of problem in it.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));
export const pageDir = process.env.SYLVERT_PAGE_DIR ?? `${root}build/wasm/web`;
export const nativeCommand =
  process.env.SYLVERT_COMMAND ?? `${root}build/default/command/sylvert`;
export const haveNative = existsSync(nativeCommand);
export const sharedData = process.env.SYLVERT_DATA_DIR ?? `${root}../shared/testdata`;
export const samplePath = `${root}samples/sample.txt`;

// The native command on input: its output bytes and the reports of its error stream, as
// { line, column, message }.
export function native(input, args = []) {
  const run = spawnSync(nativeCommand, args, { input, maxBuffer: 1 << 30 });
  if (run.status !== 0) throw new Error(`${nativeCommand} ${args.join(' ')}: ${run.stderr}`);
  return { stdout: run.stdout, reports: parseReports(run.stderr.toString('utf8')) };
}

export function parseReports(text) {
  const reports = [];
  for (const match of text.matchAll(/^<stdin>:(\d+):(\d+): (.*)$/gm))
    reports.push({ line: Number(match[1]), column: Number(match[2]), message: match[3] });
  return reports;
}

// A romanised text of the given size, the same for a seed: ordinary syllables, Sanskrit
// stacks, misspellings, capitals, braces, digits, "_", CR LF and letters of other
// scripts (not Tibetan: the command notes Tibetan script in its input).
export function generatedText(seed, size) {
  let state = seed >>> 0 || 1;
  const next = (n) => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) % n;
  };
  const pieces = [
    'bkra', 'shis', 'bde', 'legs', 'sangs', 'rgyas', 'bsgrubs', "'khor", 'rgya', 'mtsho',
    'dbang', 'phyug', 'g.yag', 'kSa', 'oM', 'hUM', 'pad+ma', 'swA', 'hA', "khye'us", 'kadz',
    'bsw', 'phaT', 'K', 'Ka', '{', '}', '0', '123', '_', ' ', ' ', ' ', '/', '//', '\n', '\n',
    '\r\n', 'é', 'क्ष', 'xyzzy', 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', '\t', "ga'am",
  ];
  const parts = [];
  let length = 0;
  while (length < size) {
    const piece = pieces[next(pieces.length)];
    parts.push(piece);
    length += piece.length;
    if (next(4) !== 0) {
      parts.push(' ');
      length += 1;
    }
  }
  return parts.join('');
}
