// SPDX-License-Identifier: Apache-2.0
// sylvert.js, the WebAssembly module, against the native command: the same bytes and the
// same reports, both ways, in every output format and report mode, whatever the chunks.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { test } from 'node:test';
import { generatedText, generatedTibetan, haveNative, native, nativeCommand, numbers, pageDir,
  parseReports, samplePath, sharedData } from './native.mjs';

const { toUnicode, toRomanised, Converter, TextPart, kinds, version, withoutFrame,
  suggestSpellings, withSuggestions, convertDocument } = await import(`${pageDir}/sylvert.js`);
const needsNative = { skip: haveNative ? false : 'no native sylvert command built' };

// The command's options for the Converter's.
const settings = [
  { options: {}, args: [] },
  { options: { format: 'utf16' }, args: ['--to=utf16'] },
  { options: { format: 'utf16le' }, args: ['--to=utf16'] }, // the earlier name
  { options: { format: 'utf8-crlf' }, args: ['--crlf'] },
  { options: { reports: 'none' }, args: ['--reports=none'] },
  { options: { ewts: true }, args: ['--ewts'] },
  { options: { normalize: 'nfd' }, args: ['--normalize=nfd'] },
  { options: { normalize: 'nfc', format: 'utf16le' }, args: ['--normalize=nfc', '--to=utf16'] },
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

// A report as the command shows it on its error stream: without the line feeds and spaces
// that frame it in the text, each control a terminal would obey escaped (below U+0020 but
// the tab, DEL, U+0080 to U+009F); the module's records keep them.
const onTerminal = (message) => message.replace(/[\x00-\x08\x0a-\x1f\x7f]|[\x80-\x9f]/g,
  (c) => c.charCodeAt(0) < 0x80 ? `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`
    : `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
const shown = (d) => ({ line: d.line, column: d.column,
  message: onTerminal(withoutFrame(d.message)) });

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
      message: 'kadz - Illegal tibetan syllable - bad suffix', offset: 20 },
    { kind: 'upper_case', line: 2, column: 6, length: 1,
      message: 'K - illegal upper case - converting to lower', offset: 25 },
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

// The pair files of the reference data that are there, romanised text and its Tibetan.
function referenceFiles() {
  return ['pairs.tsv', 'pairs_sanskrit.tsv', 'ewtsjs_words.tsv', 'ewtsjs_words_sanskrit.tsv',
    'hunspell_roundtrip.tsv'].map((name) => `${sharedData}/${name}`).filter(existsSync);
}
const needsReference = {
  skip: needsNative.skip || (existsSync(sharedData) ? false : 'no shared reference data'),
};

test('the reference texts convert to the command\'s bytes', needsReference, () => {
  const texts = referenceFiles().map((file) => [file, Buffer.from(readFileSync(file, 'utf8').split('\n')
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
  assert.throws(() => new Converter({ direction: 'to-romanised', format: 'utf16le' }), RangeError);
  assert.throws(() => new Converter({ direction: 'sideways' }), RangeError);
  assert.throws(() => toUnicode('ka', { normalize: 'NFKC' }), RangeError);
  assert.throws(() => new Converter({ direction: 'to-romanised', normalize: 'nfd' }), RangeError);
  assert.equal(kinds.length, 11);
  assert.equal(kinds[9], 'mark_order');
  assert.equal(kinds[10], 'sanskrit');
  assert.match(version(), /^\d+\.\d+\.\d+$/);
});

// The way back: the command's --from=unicode options for the Converter's.
const backSettings = [
  { options: { direction: 'to-romanised' }, args: ['--from=unicode'] },
  { options: { direction: 'to-romanised', format: 'utf8-crlf' },
    args: ['--from=unicode', '--crlf'] },
  { options: { direction: 'to-romanised', ewts: true }, args: ['--from=unicode', '--ewts'] },
];

test('the sample\'s Tibetan goes back to the command\'s romanised text, with its reports',
  needsNative, () => {
    const tibetan = native(readFileSync(samplePath)).stdout;
    const expected = native(tibetan, ['--from=unicode']);
    const result = toRomanised(tibetan.toString('utf8'));
    assert.equal(result.text, expected.stdout.toString('utf8'));
    assert.ok(result.diagnostics.length > 0); // the reports written into the Tibetan
    assert.deepEqual(result.diagnostics.map(shown), expected.reports);
  });

test('toRomanised reports what has no romanised form where it stands, in characters', () => {
  const result = toRomanised(Buffer.concat([Buffer.from('ཀ་ཁ\n༄༅ ག'), Buffer.from([0xff]),
    Buffer.from('ང\n')]));
  assert.equal(result.text, 'ka kha\n༄༅ gang\n');
  assert.deepEqual(result.diagnostics.map(({ kind, line, column, length, offset }) =>
    ({ kind, line, column, length, offset })), [
    { kind: 'no_romanised_form', line: 2, column: 1, length: 3, offset: 10 },
    { kind: 'invalid_encoding', line: 2, column: 5, length: 1, offset: 20 },
  ]);
  assert.equal(result.diagnostics[0].message, 'no romanised form for U+0F04');
  assert.equal(result.diagnostics[1].message, 'invalid UTF-8');
  assert.equal(toRomanised('༡ ༢', { ewts: true }).text, '1_2');
});

test('generated Tibetan goes back to the command\'s bytes in every setting, in any chunks',
  needsNative, () => {
    for (const [seed, size] of [[1, 1], [2, 300], [3, 70_000], [4, 200_000]]) {
      const forward = Buffer.from(generatedText(seed, size));
      const texts = [generatedTibetan(seed, size), native(forward).stdout,
        native(forward, ['--to=utf16']).stdout]; // UTF-16LE with its byte-order mark
      for (const [i, text] of texts.entries())
        for (const { options, args } of backSettings) {
          const expected = native(text, args);
          for (const sizes of [[text.length || 1], [1, 7, 4093], [3, 65_536]]) {
            const result = converted(text, options, sizes);
            assert.ok(result.bytes.equals(expected.stdout),
              `seed ${seed}, text ${i}, ${args.join(' ')}, chunks ${sizes}`);
            assert.deepEqual(result.diagnostics.map(shown), expected.reports);
          }
        }
    }
  });

// The reference data's Tibetan: the Unicode side of each pair file, and the Kangyur text.
function referenceTibetan() {
  const rows = referenceFiles().map((file) => [file, readFileSync(file, 'utf8').split('\n')
    .filter((row) => row.includes('\t')).map((row) => row.split('\t'))]);
  const kangyur = `${sharedData}/kangyur/kangyur_vinayavastu_excerpt.bo.txt`;
  return { rows, kangyur: existsSync(kangyur) ? readFileSync(kangyur) : null };
}
test('the reference data\'s Tibetan goes back to the command\'s bytes', needsReference, () => {
  const { rows, kangyur } = referenceTibetan();
  const texts = rows.map(([file, pairs]) => [file, Buffer.from(pairs.map((pair) => pair[1])
    .join('\n'))]);
  if (kangyur) texts.push(['kangyur', kangyur]);
  assert.ok(texts.length > 0);
  for (const [file, text] of texts)
    for (const { options, args } of backSettings) {
      const expected = native(text, args);
      const result = converted(text, options, [4093]);
      assert.ok(result.bytes.equals(expected.stdout), `${file} ${args.join(' ')}`);
      assert.deepEqual(result.diagnostics.map(shown), expected.reports);
    }
});

// Romanised text with no problem in it, the same for a seed.
function cleanText(seed, size) {
  const next = numbers(seed);
  const syllables = ['bkra', 'shis', 'bde', 'legs', 'sangs', 'rgyas', 'bsgrubs', "'khor", 'rgya',
    'gya', 'g.ya', 'mtsho', 'dbang', 'phyug', 'nya', 'n.ya', 'kSha', 'oM', 'hUM', 'pad+ma',
    'bud+dha', 'swA', "mtsho'i", "ga'am", 'rdo', 'rje', 'sems', 'dpa\''];
  const ends = [' ', ' ', ' ', '/ ', '//\n', '\n', '/\n'];
  const parts = [];
  for (let length = 0; length < size;) {
    const part = syllables[next(syllables.length)] + ends[next(ends.length)];
    parts.push(part);
    length += part.length;
  }
  return parts.join('');
}

test('clean Tibetan goes back and forward again unchanged', () => {
  // The reference rows too, byte for byte: "g+ha" writes U+0F42 U+0FB7, which goes back
  // as "g+ha", and "gha" U+0F43, which goes back as "gha".
  const texts = [cleanText(1, 200), cleanText(2, 50_000)];
  if (!needsReference.skip)
    for (const [, pairs] of referenceTibetan().rows)
      texts.push(pairs.map((pair) => pair[0]).filter((romanised) =>
        toUnicode(romanised).diagnostics.length === 0).join('\n'));
  for (const [i, romanised] of texts.entries()) {
    const tibetan = toUnicode(romanised);
    assert.deepEqual(tibetan.diagnostics, [], `text ${i}`);
    const back = toRomanised(tibetan.text);
    assert.deepEqual(back.diagnostics, [], `text ${i}`);
    const again = toUnicode(back.text).text;
    assert.equal(again, tibetan.text, `text ${i}`);
  }
});

// A text cut as the page's workers cut it, every part meant to be size bytes long, each
// converted by TextPart's rules, the answers joined as the page joins them.
function inParts(text, options, size) {
  const rules = (starts) => new TextPart({ ...options, head: text.subarray(0, 2), starts });
  const cutting = rules(true);
  const cut = (at) => {
    if (at <= 0 || at >= text.length) return Math.min(Math.max(at, 0), text.length);
    const through = cutting.cut(text.subarray(at - 1), at - 1);
    return through === 0 ? text.length : at - 1 + through;
  };
  const outputs = [];
  const diagnostics = [];
  let lines = 0;
  let textBytes = 0;
  for (let at = 0; at < text.length || at === 0; at += size) {
    const [from, to] = [cut(at), cut(at + size)];
    if (from >= to && from > 0) continue;
    const part = rules(from === 0);
    const converter = new Converter({ ...options, continues: part.continues });
    const output = [converter.feed(part.fedFirst)];
    const chunk = part.take(text.subarray(from, to));
    output.push(converter.feed(chunk), converter.finish());
    outputs.push(concat(output).subarray(part.writtenOnce));
    for (const d of converter.takeDiagnostics().map((found) => part.placed(found))) {
      diagnostics.push({ ...d, line: d.line + lines,
        ...(d.offset === undefined ? {} : { offset: d.offset + textBytes }) });
    }
    lines += part.lines;
    textBytes += part.textBytes;
    converter.free();
    part.free();
    if (chunk.length < to - from) break; // the text ended (a 0x1A going forward)
  }
  cutting.free();
  return { bytes: Buffer.concat(outputs), diagnostics };
}

test('a text cut into parts of any size by TextPart\'s rules converts as one text, its ' +
  'reports in place', () => {
  // Byte-order marks: skipped at the start, text on a later line.
  const romanised =
    Buffer.from('\uFEFFkax\r\r\n\r\nbkra shis é/\nklla\r\n\uFEFFkax\n\nkax\x1Akax\n');
  const tibetan = Buffer.from('བཀྲ་ཤིས༄\r\n\u0A0A\u0F00\u0A0A༄\n\u{1F600}༄\nཀ\n');
  const utf16 = Buffer.from(`\uFEFF${tibetan}`, 'utf16le');
  const cases = [
    [romanised, {}], [romanised, { format: 'utf16le', reports: 'none' }],
    [tibetan, { direction: 'to-romanised' }], [utf16, { direction: 'to-romanised' }],
    [Buffer.from(utf16).swap16(), { direction: 'to-romanised' }],
  ];
  for (const [text, options] of cases) {
    const whole = converted(text, options);
    assert.ok(whole.diagnostics.length > 0);
    for (let size = 1; size <= text.length; ++size) {
      const result = inParts(text, options, size);
      assert.ok(result.bytes.equals(whole.bytes), `${JSON.stringify(options)}, parts of ${size}`);
      assert.deepEqual(result.diagnostics, whole.diagnostics);
    }
  }
});

test('suggestSpellings gives the spellings of a rejected syllable, the likeliest first', () => {
  for (const [syllable, spellings] of [['bsgrubss', ['bsgrubs', 'bsgrubsa', 'bsgrubsu']],
    ["mkhas'", ['mkhas', "mkha'", "mkha's"]], ['sangss', ['sangs']], ['bsgrubs', []],
    ['ka ga', []], ['', []], ['ཀཀ', []], ['b'.repeat(25), []]])
    assert.deepEqual(suggestSpellings(syllable), spellings, syllable);
});

// A report noted as --check notes it: the spellings meant, or a Sanskrit syllable's stacked
// spelling; found in the text by its line and column, after a byte-order mark and CR LF.
test('withSuggestions notes each report as sylvert --check does', needsNative, () => {
  // The last line's columns count characters of two and three bytes.
  const text = '\uFEFFka bsgrubss\r\nratna phaT khye\'us\r\n3kadz g+han\n\u00E9\u4E2D bsgrubss\n';
  const { diagnostics } = toUnicode(text);
  assert.deepEqual(diagnostics.map((d) => d.kind), ['bad_postsuffix', 'sanskrit', 'sanskrit',
    'bad_suffix', 'bad_suffix', 'sanskrit', 'bad_postsuffix']);
  assert.equal(diagnostics[6].column, 4);
  assert.deepEqual(diagnostics.map((d) => withSuggestions(d, text)),
    parseReports(spawnSync(nativeCommand, ['--check'], { input: Buffer.from(text) })
      .stderr.toString('utf8')).map((r) => r.message));
  assert.equal(withSuggestions(diagnostics[1], text),
    'tna - Illegal tibetan syllable - bad prefix cluster; Sanskrit stack without +: rat+na?');
});

test('withoutFrame takes away the line feeds and spaces around a report alone', () => {
  for (const [message, shown] of [['\nkadz - Illegal tibetan syllable - bad suffix\n',
    'kadz - Illegal tibetan syllable - bad suffix'], ['invalid UTF-8', 'invalid UTF-8'],
  ['\n \n', ''], [' ཀ é \n', 'ཀ é']])
    assert.equal(withoutFrame(message), shown);
});

// Marked spans, as the command's --spans converts them: the fixtures of the document tests,
// one with a span left open (its fault comes first on the command's error stream).
const documentsDir = new URL('../documents/', import.meta.url);
test('convertDocument converts marked spans as sylvert --spans does', needsNative, () => {
  for (const { file, options, args } of [
    { file: 'article.txt', options: {}, args: ['--spans={,}'] },
    { file: 'article.txt', options: { keepMarks: true, reports: 'none' },
      args: ['--spans={,}', '--keep-marks', '--reports=none'] },
    { file: 'dictionary.txt', options: { open: '\u00AB', close: '\u00BB', ewts: true },
      args: ['--spans=\u00AB,\u00BB', '--ewts'] },
  ]) {
    const bytes = readFileSync(new URL(file, documentsDir));
    const run = spawnSync(nativeCommand, args, { input: bytes });
    const result = convertDocument(bytes, options);
    assert.equal(result.text, run.stdout.toString('utf8'), file);
    assert.deepEqual([...result.faults.map((f) => ({ line: f.line, column: f.column,
      message: f.message })), ...result.diagnostics.map(shown)],
    parseReports(run.stderr.toString('utf8')), file);
  }
});

test('convertDocument copies the text outside the spans and places the reports in it', () => {
  assert.deepEqual(convertDocument('the verb {sgrub} and {bsgrubs}'),
    { text: 'the verb \u0F66\u0F92\u0FB2\u0F74\u0F56 and ' +
      '\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66', diagnostics: [], faults: [] });
  assert.equal(convertDocument('a |ka| b', { open: '|', close: '|', keepMarks: true }).text,
    'a |\u0F40| b');
  const { text, diagnostics, faults } = convertDocument('a {ka} b\n{kadz} {ga',
    { reports: 'none' });
  assert.equal(text, 'a \u0F40 b\nkadz {ga');
  assert.deepEqual(diagnostics.map(({ kind, line, column, length, offset }) =>
    ({ kind, line, column, length, offset })),
  [{ kind: 'bad_suffix', line: 2, column: 2, length: 4, offset: 10 }]);
  assert.deepEqual(faults, [{ fatal: false, line: 2, column: 8, offset: 16,
    message: 'span not closed: the rest of the text is copied as it stands' }]);
  assert.throws(() => convertDocument('{ka}', { close: '' }), RangeError);
});
