// SPDX-License-Identifier: Apache-2.0
// sylvert.js, the WebAssembly module, against the native command: the same bytes and the
// same reports, in every output format and report mode, whatever the chunks.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { test } from 'node:test';
import { generatedText, haveNative, native, pageDir, samplePath, sharedData } from './native.mjs';

const { toUnicode, Converter, kinds, version } = await import(`${pageDir}/sylvert.js`);
const needsNative = { skip: haveNative ? false : 'no native sylvert command built' };

// The command's options for the Converter's.
const settings = [
  { options: {}, args: [] },
  { options: { format: 'utf16le' }, args: ['--to=utf16'] },
  { options: { format: 'utf8-crlf' }, args: ['--crlf'] },
  { options: { reports: 'none' }, args: ['--reports=none'] },
  { options: { ewts: true }, args: ['--ewts'] },
];

function concat(chunks) {
  return Buffer.concat(chunks.map((chunk) => Buffer.from(chunk.buffer, chunk.byteOffset, chunk.length)));
}

// Feeds bytes in chunks of the given sizes, in turn.
function converted(bytes, options, sizes = [bytes.length || 1]) {
  const converter = new Converter(options);
  const chunks = [];
  for (let at = 0, i = 0; at < bytes.length; at += sizes[i++ % sizes.length])
    chunks.push(converter.feed(bytes.subarray(at, at + sizes[i % sizes.length])));
  chunks.push(converter.finish());
  const diagnostics = converter.takeDiagnostics();
  converter.free();
  return { bytes: concat(chunks), diagnostics };
}

const shown = (d) => ({ line: d.line, column: d.column, message: d.message.replace(/^[\n ]+|[\n ]+$/g, '') });

test('the sample converts to the command\'s bytes with its reports', needsNative, () => {
  const sample = readFileSync(samplePath);
  const expected = native(sample);
  const result = toUnicode(sample);
  assert.equal(result.text, expected.stdout.toString('utf8'));
  assert.ok(result.diagnostics.length > 0);
  assert.deepEqual(result.diagnostics.map(shown), expected.reports);
});

test('toUnicode takes a string, reports each problem where it stands', () => {
  const result = toUnicode('bkra shis bde legs/\nkadz Ka\n');
  assert.equal(result.text.split('\n')[0], 'བཀྲ་ཤིས་བདེ་ལེགས།');
  assert.deepEqual(result.diagnostics, [
    { kind: 'bad_suffix', line: 2, column: 1, length: 4,
      message: '\nkadz - Illegal tibetan syllable - bad suffix\n' },
    { kind: 'upper_case', line: 2, column: 6, length: 1,
      message: 'K - illegal upper case - converting to lower\n' },
  ]);
  assert.equal(toUnicode('kadz', { reports: 'none' }).text, 'kadz');
  assert.equal(toUnicode('1_2', { ewts: true }).text, '༡ ༢');
});

test('every format and report mode gives the command\'s bytes on generated texts, in any chunks',
  needsNative, () => {
    for (const [seed, size] of [[1, 1], [2, 300], [3, 70_000], [4, 400_000]]) {
      const text = Buffer.from(generatedText(seed, size));
      for (const { options, args } of settings) {
        const expected = native(text, args);
        for (const sizes of [[text.length || 1], [1, 7, 4093], [65_536]]) {
          const result = converted(text, options, sizes);
          assert.ok(result.bytes.equals(expected.stdout),
            `seed ${seed}, ${args.join(' ') || 'defaults'}, chunks ${sizes}`);
          assert.deepEqual(result.diagnostics.map(shown), expected.reports);
        }
      }
    }
  });

test('a byte-order mark is skipped and bytes of any value are kept', needsNative, () => {
  const text = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('ka\n'),
    Buffer.from([0x00, 0xff, 0x80, 0x0a]), Buffer.from('kha\r\nga')]);
  for (const { options, args } of settings)
    assert.ok(converted(text, options).bytes.equals(native(text, args).stdout), args.join(' '));
});

test('the reference texts convert to the command\'s bytes', {
  ...needsNative,
  skip: needsNative.skip || (existsSync(sharedData) ? false : 'no shared reference data'),
}, () => {
  const files = ['pairs.tsv', 'pairs_sanskrit.tsv', 'ewtsjs_words.tsv', 'hunspell_roundtrip.tsv']
    .map((name) => `${sharedData}/${name}`).filter(existsSync);
  const texts = files.map((file) => [file, Buffer.from(readFileSync(file, 'utf8').split('\n')
    .map((row) => row.split('\t')[0]).join('\n'))]);
  const kangyur = `${sharedData}/kangyur/kangyur_vinayavastu_excerpt.ewts.txt`;
  if (existsSync(kangyur)) texts.push([kangyur, readFileSync(kangyur)]);
  assert.ok(texts.length > 0);
  for (const [file, text] of texts)
    for (const { options, args } of settings)
      assert.ok(converted(text, options).bytes.equals(native(text, args).stdout),
        `${file} ${args.join(' ')}`);
});

test('an output sink gets the bytes that feed would return', () => {
  const text = Buffer.from(generatedText(5, 300_000));
  const pieces = [];
  const converter = new Converter({ format: 'utf16le', onOutput: (bytes) => {
    pieces.push(Buffer.from(bytes)); // a view, copied before the call returns
  } });
  assert.equal(converter.feed(text).length, 0);
  assert.equal(converter.finish().length, 0);
  converter.free();
  assert.ok(Buffer.concat(pieces).equals(converted(text, { format: 'utf16le' }).bytes));
});

test('a converter takes a new text after finish, counting lines again', () => {
  const converter = new Converter();
  converter.feed('ka\nkadz');
  const first = converter.finish();
  const second = concat([converter.feed('kadz'), converter.finish()]);
  const [a, b] = converter.takeDiagnostics();
  converter.free();
  assert.equal(a.line, 2);
  assert.equal(b.line, 1);
  assert.equal(Buffer.from(first).toString().startsWith('ཀ་\n'), true);
  assert.equal(second.toString().includes('kadz - Illegal tibetan syllable - bad suffix'), true);
});

test('unknown options are refused, the kinds and version are the library\'s', () => {
  assert.throws(() => new Converter({ format: 'latin1' }), RangeError);
  assert.throws(() => toUnicode('ka', { reports: 'stderr' }), RangeError);
  assert.equal(kinds.length, 7);
  assert.match(version(), /^\d+\.\d+\.\d+$/);
});
