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

// Numbers below n, the same for a seed (xorshift).
export function numbers(seed) {
  let state = seed >>> 0 || 1;
  return (n) => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) % n;
  };
}

// A romanised text of the given size, the same for a seed: ordinary syllables, Sanskrit
// stacks, misspellings, capitals, braces, digits, "_", CR LF and letters of other
// scripts (not Tibetan: the command notes Tibetan script in its input).
export function generatedText(seed, size) {
  const next = numbers(seed);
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

// A Tibetan text of about the given size, the same for a seed: syllables as the forward
// direction writes them, Sanskrit stacks, the precomposed letters and their decomposed
// forms (U+0F43 and U+0F42 U+0FB7), digits, marks with no romanised form (U+0F00,
// U+0F04), Latin letters, a stray subjoined letter, CR LF, and bytes that are no UTF-8.
export function generatedTibetan(seed, size) {
  const next = numbers(seed);
  const pieces = [
    'བཀྲ་', 'ཤིས་', 'བདེ་', 'ལེགས', '།', '༎', 'སངས་', 'རྒྱས་', 'གཡག', 'གྱ', 'འཁོར་', 'རྒྱ་',
    'མཚོ', 'དབང་ཕྱུག', 'ཀྵ', 'ཨོཾ', 'ཧཱུྃ', 'པདྨ', 'སྭཱ', 'ཧཱ', '\u0F43', '\u0F42\u0FB7', '\u0F73',
    '\u0F71\u0F72', '\u0F4D', 'ཕཊ', 'ཧཿ', '༡༢༣', '\u0F00', '\u0F04\u0F05', 'abc', '\u0FB1',
    ' ', ' ', '་', '\n', '\n', '\r\n', 'é', '\u{1F600}', '\t',
  ];
  const parts = [];
  let length = 0;
  while (length < size) {
    const piece = next(40) === 0 ? Buffer.from([0xe0, 0xbd]) // a letter cut short
      : Buffer.from(pieces[next(pieces.length)]);
    parts.push(piece);
    length += piece.length;
  }
  return Buffer.concat(parts);
}
