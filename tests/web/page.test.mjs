// SPDX-License-Identifier: Apache-2.0
// The page in Chromium (Debian's, driven by puppeteer-core), served on 127.0.0.1: what it
// shows and saves is the native command's, its problems point at their syllables, and no
// error reaches its console. Prints the workers' speed against the command's and the
// time a keystroke in a 1 MB text takes to convert; writes a screenshot.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync,
  writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { haveNative, native, nativeCommand, pageDir, parseReports, samplePath }
  from './native.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const chromium = process.env.SYLVERT_CHROMIUM ?? '/usr/bin/chromium';
const workDir = resolve(process.env.SYLVERT_WEB_WORK ?? `${pageDir}/../web_tests`);
const screenshot = process.env.SYLVERT_SCREENSHOT ?? `${workDir}/web.png`;
const speedReport = `${workDir}/speed.txt`;
let puppeteer = null;
try {
  puppeteer = createRequire(`${root}web/package.json`)('puppeteer-core');
} catch {
  // no npm ci in web/: skipped below
}
const skip = !puppeteer ? 'no puppeteer-core (npm ci in web/)'
  : !existsSync(chromium) ? `no ${chromium}`
    : !haveNative ? 'no native sylvert command built' : false;

let server = null;
let browser = null;
let origin = null;
const consoleErrors = [];

function print(line) {
  console.log(line);
  appendFileSync(speedReport, `${line}\n`);
}

// A benchmark corpus of the given size, made once.
function corpus(megabytes) {
  const path = `${workDir}/corpus_${megabytes}.txt`;
  if (!existsSync(path))
    spawnSync('python3', [`${root}bench/make_corpus.py`, path, String(megabytes)], { stdio: 'inherit' });
  return path;
}

before(async () => {
  if (skip) return;
  mkdirSync(workDir, { recursive: true });
  rmSync(speedReport, { force: true });
  server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
    '--directory', pageDir], { stdio: ['ignore', 'pipe', 'ignore'] });
  origin = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (data) => {
      seen += data;
      const port = /port (\d+)/.exec(seen);
      if (port) resolve(`http://127.0.0.1:${port[1]}`);
    });
    server.on('exit', () => reject(new Error(`the server stopped: ${seen}`)));
  });
  browser = await puppeteer.launch({ executablePath: chromium, headless: true,
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [] });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// A fresh page, loaded and its worker ready; its console errors are collected.
async function openPage() {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  page.on('request', (request) => {
    const url = request.url();
    if (![`${origin}/`, `blob:${origin}/`, 'data:'].some((start) => url.startsWith(start)))
      consoleErrors.push(`a request off the page's server: ${url}`);
  });
  await page.setViewport({ width: 1200, height: 900 });
  await page.goto(`${origin}/`);
  await page.waitForSelector('body[data-ready="1"]');
  return page;
}

// Waits until the page shows the conversion of the text area as it is now.
async function converted(page) {
  await page.waitForFunction(() => {
    const last = window.sylvertTimings.text.at(-1);
    return last && last.characters === document.getElementById('input').value.length;
  });
}

async function setText(page, text) {
  await page.$eval('#input', (input, value) => {
    input.value = value;
    input.dispatchEvent(new Event('input'));
  }, text);
  await converted(page);
}

// Saves through #download into a folder of its own; returns the saved bytes.
// The problems the page lists, each as its line, column and message.
function listedProblems(page) {
  return page.$$eval('#problems .problem', (items) => items.map((item) => ({
    line: Number(item.dataset.line), column: Number(item.dataset.column),
    message: item.textContent.replace(/^\d+:\d+: /, '') })));
}

async function download(page) {
  const folder = mkdtempSync(`${tmpdir()}/sylvert-download-`);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder,
    eventsEnabled: true });
  const done = new Promise((resolve, reject) => session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed') resolve();
    if (event.state === 'canceled') reject(new Error('the download was canceled'));
  }));
  await page.click('#download');
  await done;
  const [name] = readdirSync(folder);
  const bytes = readFileSync(`${folder}/${name}`);
  rmSync(folder, { recursive: true });
  return { name, bytes };
}

const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');

test('the sample typed in shows the command\'s output and its problems', { skip }, async () => {
  const page = await openPage();
  const sample = readFileSync(samplePath, 'utf8');
  await page.type('#input', sample);
  await converted(page);
  const expected = native(Buffer.from(sample));
  assert.equal(await page.$eval('#output', (e) => e.textContent),
    expected.stdout.toString('utf8'));
  const listed = await listedProblems(page);
  assert.ok(listed.length > 0);
  assert.deepEqual(listed, expected.reports);
  await page.close();
});

// Beside each report of a rejected syllable, what sylvert --check adds to it; Sanskrit
// syllables are marked, and hidden by the checkbox.
test('the problems show the spellings meant and mark Sanskrit syllables', { skip }, async () => {
  const page = await openPage();
  const text = 'ratna bsgrubss\nphaT kax 3kadz\n';
  await setText(page, text);
  const checked = spawnSync(nativeCommand, ['--check'], { input: Buffer.from(text) });
  const notes = checked.stderr.toString('utf8').split('\n').filter((line) => line !== '')
    .map((line) => /; (.*)$/.exec(line)?.[1] ?? '');
  const listed = () => page.$$eval('#problems li', (items) => items.map((item) => ({
    note: item.querySelector('.suggestion')?.textContent ?? '',
    sanskrit: item.querySelector('.kind-mark') !== null,
    shown: item.checkVisibility() })));
  assert.deepEqual(await listed(), [
    { note: notes[0], sanskrit: true, shown: true },
    { note: notes[1], sanskrit: false, shown: true },
    { note: notes[2], sanskrit: true, shown: true },
    { note: notes[3], sanskrit: false, shown: true },
    { note: '', sanskrit: false, shown: true }]); // next to a digit: none
  assert.deepEqual(notes.slice(0, 3), ['Sanskrit stack without +: rat+na?',
    'did you mean: bsgrubs, bsgrubsa, bsgrubsu?', 'Sanskrit spelling']);
  await page.click('#sanskrit-shown');
  assert.deepEqual((await listed()).map((item) => item.shown), [false, true, false, true, true]);
  // The reports themselves are the command's, as ever.
  assert.deepEqual(await listedProblems(page), native(Buffer.from(text)).reports);
  await page.close();
});

test('choosing a problem selects its syllable in the text area', { skip }, async () => {
  const page = await openPage();
  // After characters of two and four bytes (one and two code units), which are no problem.
  const text = 'bkra shis bde legs/\nsangs rgyas chos kax dang/\n\u00e9 \u{1F600} bsgrubss/\n';
  await setText(page, text);
  const problems = await page.$$('#problems button.problem');
  const selected = [];
  for (const [i, problem] of problems.entries()) {
    if (i === 0) {
      await problem.click();
    } else {
      await problem.focus();
      await page.keyboard.press('Enter'); // by keyboard, as a click would
    }
    selected.push(await page.$eval('#input', (input) =>
      input.value.slice(input.selectionStart, input.selectionEnd)));
  }
  assert.deepEqual(selected, ['kax', 'bsgrubss']);
  assert.equal(await page.$$eval('#marks mark', (m) => m.map((e) => e.textContent).join(' ')),
    'kax bsgrubss');
  await page.close();
});

test('the options give the command\'s bytes: reports, ewts, UTF-16LE download', { skip },
  async () => {
    const page = await openPage();
    const text = 'ka kax 12_3\n';
    await setText(page, text);
    await page.select('#reports', 'none');
    await page.click('#ewts');
    await page.waitForFunction(() => window.sylvertTimings.text.length >= 4);
    await converted(page);
    assert.equal(await page.$eval('#output', (e) => e.textContent),
      native(Buffer.from(text), ['--reports=none', '--ewts']).stdout.toString('utf8'));
    await page.select('#encoding', 'utf16le');
    const saved = await download(page);
    assert.ok(saved.bytes.equals(native(Buffer.from(text),
      ['--reports=none', '--ewts', '--to=utf16']).stdout));
    await page.close();
  });

// Marked spans in the text area: only they are converted, as sylvert --spans converts them,
// the problems placed in the whole text and a span left open noted; saved in UTF-8.
test('marked spans give the command\'s bytes, problems and note of a span left open', { skip },
  async () => {
    const page = await openPage();
    const text = readFileSync(new URL('../documents/dictionary.txt', import.meta.url), 'utf8');
    await setText(page, text);
    const conversions = () => page.evaluate(() => window.sylvertTimings.text.length);
    const afterChange = async (change) => {
      const before = await conversions();
      await change();
      await page.waitForFunction((n) => window.sylvertTimings.text.length > n, {}, before);
    };
    const setMark = (id, mark) => afterChange(() => page.$eval(id, (field, value) => {
      field.value = value;
      field.dispatchEvent(new Event('input'));
    }, mark));
    await afterChange(() => page.click('#spans'));
    await setMark('#span-open', '\u00AB');
    await setMark('#span-close', '\u00BB');
    for (const keep of [false, true]) {
      if (keep) await afterChange(() => page.click('#keep-marks'));
      const args = ['--spans=\u00AB,\u00BB', ...(keep ? ['--keep-marks'] : [])];
      const run = spawnSync(nativeCommand, args, { input: Buffer.from(text) });
      assert.equal(await page.$eval('#output', (e) => e.textContent), run.stdout.toString('utf8'));
      const [fault, ...reports] = parseReports(run.stderr.toString('utf8'));
      assert.deepEqual(await listedProblems(page), reports);
      const shownStatus = await page.$eval('#status', (e) => e.textContent);
      assert.ok(shownStatus
        .includes(`Line ${fault.line}, column ${fault.column}: ${fault.message}.`), shownStatus);
      assert.ok((await download(page)).bytes.equals(run.stdout));
    }
    await page.close();
  });

// Drops on the page a file of the given name holding line repeated so many times.
async function dropFile(page, name, line, times = 1) {
  await page.evaluate((name, line, times) => {
    const data = new DataTransfer();
    data.items.add(new File([line.repeat(times)], name, { type: 'text/plain' }));
    document.getElementById('output').dispatchEvent(new DragEvent('drop', { dataTransfer: data,
      bubbles: true, cancelable: true }));
  }, name, line, times);
}

test('a small file dropped on the page goes into the text area', { skip }, async () => {
  const page = await openPage();
  const text = 'sangs rgyas kax/\n';
  await dropFile(page, 'dropped.txt', text);
  await page.waitForFunction((content) => document.getElementById('input').value === content,
    {}, text);
  await converted(page);
  assert.equal(await page.$eval('#output', (e) => e.textContent),
    native(Buffer.from(text)).stdout.toString('utf8'));
  await page.close();
});

test('a file opened leaves no other text in the text area', { skip }, async () => {
  const line = 'bkra shis bde legs/\n';
  const cases = [
    { name: 'small.txt', times: 3, box: line.repeat(3), placeholder: 'bkra shis bde legs/' },
    { name: 'large.txt', times: 60_000, box: '', // 1.2 MB: converted whole, not in the box
      placeholder: 'large.txt (1.2 MB) is converted whole, not in this box. Type here to ' +
        'convert a text instead.' },
  ];
  for (const { name, times, box, placeholder } of cases) {
    const page = await openPage();
    await setText(page, 'sangs rgyas kax/\n');
    await dropFile(page, name, line, times);
    if (box === '') {
      await page.waitForSelector('body[data-file-converted="1"]');
    } else {
      await page.waitForFunction((text) => document.getElementById('input').value === text,
        {}, box);
      await converted(page);
    }
    assert.deepEqual(await page.$eval('#input', (input) => [input.value, input.placeholder]),
      [box, placeholder], name);
    assert.ok((await page.$eval('#output', (e) => e.textContent))
      .startsWith(native(Buffer.from(line.repeat(3))).stdout.toString('utf8')), name);
    assert.deepEqual(await listedProblems(page), [], name);
    await page.close();
  }
});

test('the progress bar shows only while a file is converted', { skip }, async () => {
  const page = await openPage();
  assert.equal(await page.$eval('#progress', (bar) => bar.hidden), true);
  await page.$eval('#progress', (bar) => {
    window.progressHidden = [];
    new MutationObserver(() => window.progressHidden.push(bar.hidden))
      .observe(bar, { attributeFilter: ['hidden'] });
  });
  await dropFile(page, 'large.txt', 'bkra shis bde legs/\n', 60_000); // 1.2 MB: in parts
  await page.waitForSelector('body[data-file-converted="1"]');
  assert.deepEqual(await page.evaluate(() => window.progressHidden), [false, true]);
  await page.close();
});

test('a 20 MB file is converted in the worker and saved as the command writes it', { skip },
  async () => {
    const page = await openPage();
    const path = corpus(20);
    const input = await page.$('#file');
    await input.uploadFile(path);
    await page.waitForSelector('body[data-file-converted="1"]', { timeout: 120_000 });
    const bar = await page.$eval('#progress', (p) => ({ value: p.value, max: p.max }));
    assert.equal(bar.max, 20_000_000);
    assert.equal(bar.value, bar.max);
    const saved = await download(page);
    assert.equal(saved.name, 'corpus_20.bo.txt');
    assert.equal(digest(saved.bytes), digest(native(readFileSync(path)).stdout));
    await page.close();
  });

test('a file cut into parts for the workers converts as one text: a byte-order mark, a line ' +
  'longer than a part, a late report, a 0x1A', { skip }, async () => {
  const page = await openPage();
  const path = `${workDir}/parts.txt`;
  const lines = 'bkra shis bde legs/\n'.repeat(150_000); // 3 MB: several parts
  const long = `${'sangs rgyas '.repeat(200_000)}kax/\n`; // 2.4 MB in one line
  writeFileSync(path, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(lines + long +
    lines + 'chos kax dang/\n' + lines), Buffer.from('bsgrubss/\x1absgrubss/\n' + lines)]));
  const input = await page.$('#file');
  await input.uploadFile(path);
  await page.waitForSelector('body[data-file-converted="1"]', { timeout: 120_000 });
  const { parts } = await page.evaluate(() => window.sylvertTimings.files[0]);
  assert.ok(parts > 4);
  const expected = native(readFileSync(path));
  const listed = await listedProblems(page);
  assert.deepEqual(listed.map((p) => p.line), [150_001, 300_002, 450_003]);
  assert.deepEqual(listed, expected.reports);
  assert.equal(digest((await download(page)).bytes), digest(expected.stdout));
  await page.select('#encoding', 'utf16le');
  assert.equal(digest((await download(page)).bytes),
    digest(native(readFileSync(path), ['--to=utf16']).stdout));
  await page.close();
});

// A file of filler lines with each of placed ([offset, bytes], in order) at its byte offset,
// size bytes in all: the line repeated, then pad (a space in the file's encoding) up to
// the next offset.
function laidOut(line, pad, placed, size) {
  const pieces = [];
  let length = 0;
  const fill = (to) => {
    for (; length + line.length <= to; length += line.length) pieces.push(line);
    for (; length < to; length += pad.length) pieces.push(pad);
  };
  for (const [offset, bytes] of placed) {
    fill(offset);
    pieces.push(bytes);
    length += bytes.length;
  }
  fill(size);
  return Buffer.concat(pieces);
}

// The page asks for parts of 1 MiB (the least) for any file under 4 MiB, whatever its
// workers: a worker cuts its part after the first line feed from a MiB's last byte on.
const mebibyte = 1 << 20;
const utf16 = (text) => Buffer.from(text, 'utf16le');
// A long line: more than a part, across the third MiB, a problem at its end.
const longRomanised = Buffer.from(`${'sangs rgyas '.repeat(90_000)}kax/\n`);
const longTibetan = utf16(`${'སངས་རྒྱས་'.repeat(60_000)}\u0F04\n`);
// UTF-16: a line feed's byte at an odd offset (U+0A0A U+0F00 U+0A0A, "\n\0" in UTF-16LE,
// "\0\n" in UTF-16BE) where a part is looked for; a character in two units across a MiB.
const utf16Places = [[0, Buffer.from([0xff, 0xfe])],
  [mebibyte - 2, utf16('\u0A0A\u0F00\u0A0A\u0F04\n')],
  [2 * mebibyte - 2, utf16('\u{1F600}\u0F04\n')], [2 * mebibyte + 400_000, longTibetan]];
const utf16Text = laidOut(utf16('བཀྲ་ཤིས་བདེ་ལེགས།\n'), utf16(' '), utf16Places,
  4 * mebibyte - 1000);
const partsCases = [
  { name: 'romanised UTF-8', direction: 'to-unicode', args: [], bytes: laidOut(
    Buffer.from('bkra shis bde legs/\n'), Buffer.from(' '), [
      [0, Buffer.from([0xef, 0xbb, 0xbf])], // a byte-order mark, skipped
      [mebibyte - 2, Buffer.from('\r\r\nkax/\r\n')], // CR CR LF, its LF after the MiB
      [2 * mebibyte - 2, Buffer.from('क्षa kax/\n')], // a character across a MiB
      [2 * mebibyte + 700_000, longRomanised]],
    4 * mebibyte - 1000) },
  { name: 'Tibetan UTF-16LE', direction: 'to-romanised', args: ['--from=unicode'],
    bytes: utf16Text },
  { name: 'Tibetan UTF-16BE', direction: 'to-romanised', args: ['--from=unicode'],
    bytes: Buffer.from(utf16Text).swap16() },
];

test('a file whose parts meet at awkward places converts as one text: a CR LF, a character ' +
  'or a line across a part\'s end, a byte-order mark, UTF-16 of either order', { skip },
async () => {
  for (const { name, direction, args, bytes } of partsCases) {
    const page = await openPage();
    const path = `${workDir}/awkward parts.txt`;
    writeFileSync(path, bytes);
    if (direction === 'to-romanised') await turnBack(page);
    await (await page.$('#file')).uploadFile(path);
    await page.waitForSelector('body[data-file-converted="1"]', { timeout: 120_000 });
    const { parts } = await page.evaluate(() => window.sylvertTimings.files[0]);
    assert.equal(parts, 4, name);
    const expected = native(bytes, args);
    assert.deepEqual(await listedProblems(page), expected.reports, name);
    assert.equal(digest((await download(page)).bytes), digest(expected.stdout), name);
    await page.close();
  }
});

test('speed: the workers on the 100 MB corpus and a keystroke in a 1 MB text', { skip },
  async () => {
    const path = corpus(100);
    const page = await openPage();
    const input = await page.$('#file');
    await input.uploadFile(path);
    await page.waitForSelector('body[data-file-converted="1"]', { timeout: 300_000 });
    const { convertMs, convertingMs, workers } = await page.evaluate(() =>
      window.sylvertTimings.files[0]);
    const timed = (command, args) => {
      const start = performance.now();
      assert.equal(spawnSync(command, args, { stdio: 'ignore' }).status, 0);
      return performance.now() - start;
    };
    // From a pipe, the command converts on one thread, as the worker does; from a file
    // with -j1, its normaliser works on a second one.
    const oneThread = timed('sh', ['-c', `cat '${path}' | '${nativeCommand}' -j1 -q >/dev/null`]);
    const twoThreads = timed(nativeCommand, ['-j1', '-q', '-o', '/dev/null', path]);
    const allThreads = timed(nativeCommand, ['-q', '-o', '/dev/null', path]);
    const rate = (ms) => `${(100 / (ms / 1000)).toFixed(0)} MB/s`;
    const seconds = (ms) => `${(ms / 1000).toFixed(2)} s (${rate(ms)})`;
    const ratio = (ms) => (ms / convertMs).toFixed(2);
    print(`100 MB corpus: the page's ${workers} workers ${seconds(convertMs)} from the file to ` +
      `the Blob to save, their time in the converter summed ${seconds(convertingMs)}; sylvert ` +
      `on one thread ${seconds(oneThread)}, -j1 (two threads) ${seconds(twoThreads)}, on all ` +
      `threads ${seconds(allThreads)}: the page at ${ratio(oneThread)} of one thread's speed, ` +
      `${ratio(twoThreads)} of -j1's, ${ratio(allThreads)} of all threads'`);
    await page.close();

    const typing = await openPage();
    const megabyte = readFileSync(path, 'utf8').slice(0, 1_000_000);
    await setText(typing, megabyte);
    const times = [];
    for (const key of 'abcde') {
      await typing.focus('#input');
      const count = await typing.evaluate(() => window.sylvertTimings.text.length);
      await typing.keyboard.press('End');
      await typing.keyboard.type(key);
      await typing.waitForFunction((n) => window.sylvertTimings.text.length > n, {}, count);
      await converted(typing);
      times.push(await typing.evaluate(() => window.sylvertTimings.text.at(-1)));
    }
    const median = (field) => times.map((t) => t[field]).sort((a, b) => a - b)[2].toFixed(0);
    print(`a keystroke in a 1 MB text area, median of 5: conversion in the worker ` +
      `${median('convertMs')} ms, the answer ${median('answerMs')} ms after it was asked, ` +
      `shown ${median('sinceKeystrokeMs')} ms after the keystroke (with an 80 ms pause)`);
    await typing.close();
  });

// The note under the output, in its status region: its text and the label of its button.
function scriptNote(page) {
  return page.$eval('#script-note', (note) => ({ role: note.getAttribute('role'),
    text: note.textContent, button: note.querySelector('button')?.textContent ?? null }));
}

test('what romanised Tibetan has not in the romanised text: a note, and for Tibetan script ' +
  'a button that turns the direction', { skip }, async () => {
  const page = await openPage();
  const tibetan = 'བཀྲ་ཤིས་བདེ་ལེགས།\n';
  // What the note says a character becomes: the command's output for it alone.
  const becomes = (character) => {
    const made = native(Buffer.from(character), ['--reports=none', '-q']).stdout.toString('utf8');
    return made === character ? 'is copied as it stands' : `comes out as ${made}`;
  };
  const romanise = 'Tibetan to romanised';
  // Each text of another length than the one before: converted() knows the conversion
  // of the text area's text by its length.
  const cases = [
    { text: 'bkra shis bde legs/\n', note: '', button: null },
    { text: 'kha \u00e9 kha\n', button: null,
      note: `\u00e9 (U+00E9) is not romanised Tibetan; it ${becomes('\u00e9')}.` },
    { text: 'kha \u00e9 \u00a0kha\n', button: null, // a second one, unseen (no-break space)
      note: '\u00e9 (U+00E9) and other characters beyond ASCII are not romanised Tibetan; ' +
        `\u00e9 (U+00E9) ${becomes('\u00e9')}.` },
    { text: `\u00e9 ${tibetan}`, button: romanise,
      note: `This is Tibetan script, not romanised text. To romanise it, choose ${romanise}.` },
    { text: 'sangs rgyas/\n', note: '', button: null },
    { text: tibetan, button: romanise,
      note: `This is Tibetan script, not romanised text. To romanise it, choose ${romanise}.` },
  ];
  for (const { text, note, button } of cases) {
    await setText(page, text);
    assert.deepEqual(await scriptNote(page), { role: 'status', text: note, button }, text);
  }
  // The text stays as it was, so converted() cannot tell the way back's conversion from
  // the one before it: the count of conversions does.
  const conversions = await page.evaluate(() => window.sylvertTimings.text.length);
  await page.click('#script-note button');
  await page.waitForFunction(() => document.getElementById('direction').value === 'to-romanised');
  await page.waitForFunction((before) => window.sylvertTimings.text.length > before, {},
    conversions);
  assert.equal(await page.$eval('#output', (e) => e.textContent),
    native(Buffer.from(tibetan), ['--from=unicode']).stdout.toString('utf8'));
  assert.deepEqual(await scriptNote(page), { role: 'status', text: '', button: null });
  assert.equal(await page.evaluate(() => document.activeElement.id), 'input');

  // A file of Tibetan too large for the text area: the same button, for the whole file.
  await page.select('#direction', 'to-unicode');
  await dropFile(page, 'tibetan.txt', tibetan, 50_000);
  await page.waitForSelector('body[data-file-converted="1"]');
  assert.equal((await scriptNote(page)).button, romanise);
  await page.click('#script-note button');
  await page.waitForSelector('body[data-file-converted="2"]');
  assert.equal((await scriptNote(page)).text, '');
  assert.equal(digest((await download(page)).bytes),
    digest(native(Buffer.from(tibetan.repeat(50_000)), ['--from=unicode']).stdout));
  await page.close();
});

// The page turned the way back, by mouse or by keyboard, its panes named for it.
async function turnBack(page, { byKeyboard = false } = {}) {
  if (byKeyboard) {
    await page.focus('#direction');
    await page.keyboard.press('ArrowDown');
  } else {
    await page.select('#direction', 'to-romanised');
  }
  await page.waitForFunction(() => document.getElementById('direction').value === 'to-romanised');
  await converted(page);
  assert.deepEqual(await page.evaluate(() => [document.getElementById('input-label').textContent,
    document.getElementById('output-label').textContent]), ['Tibetan text', 'Romanised text']);
}

test('the way back: the sample\'s Tibetan pasted in shows the command\'s romanised text',
  { skip }, async () => {
    const page = await openPage();
    await turnBack(page);
    const tibetan = native(readFileSync(samplePath)).stdout;
    await setText(page, tibetan.toString('utf8'));
    const expected = native(tibetan, ['--from=unicode']);
    assert.equal(await page.$eval('#output', (e) => e.textContent),
      expected.stdout.toString('utf8'));
    const listed = await listedProblems(page);
    assert.ok(listed.length > 0); // the reports the forward direction wrote into the text
    assert.deepEqual(listed, expected.reports);
    const saved = await download(page);
    assert.equal(saved.name, 'romanised.txt');
    assert.ok(saved.bytes.equals(expected.stdout));
    await page.close();
  });

test('the way back: a problem is listed where it stands, counted in characters, and chosen',
  { skip }, async () => {
    const page = await openPage();
    await turnBack(page, { byKeyboard: true });
    // Before the second line's problems, a character of two UTF-16 code units.
    const text = 'བཀྲ་ཤིས་\nཀ་\u{1F600}ཁ་༄ག\n';
    await setText(page, text);
    const expected = native(Buffer.from(text), ['--from=unicode']).reports;
    assert.deepEqual(expected.map((r) => [r.line, r.column, r.message]), [
      [2, 3, 'no romanised form for U+1F600'], [2, 6, 'no romanised form for U+0F04']]);
    const problems = await page.$$('#problems button.problem');
    const listed = [];
    for (const problem of problems) {
      await problem.click();
      listed.push(await page.evaluate(() => {
        const input = document.getElementById('input');
        return input.value.slice(input.selectionStart, input.selectionEnd);
      }));
    }
    assert.deepEqual(listed, ['\u{1F600}', '༄']);
    assert.deepEqual(await page.$$eval('#problems .problem', (items) =>
      items.map((item) => item.textContent)), expected.map((r) =>
      `${r.line}:${r.column}: ${r.message}`));
    assert.equal(await page.$$eval('#marks mark', (m) => m.map((e) => e.textContent).join(' ')),
      '\u{1F600} ༄');
    await page.close();
  });

test('the way back: the programs\' UTF-16LE and a large file, read and saved', { skip },
  async () => {
    const page = await openPage();
    await page.select('#encoding', 'utf16le'); // for the Tibetan, kept for the way there
    await turnBack(page);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('encoding').value,
      document.getElementById('reports').disabled]), ['utf8', true]);
    const small = `${workDir}/sample.bo.txt`;
    writeFileSync(small, native(readFileSync(samplePath), ['--to=utf16']).stdout);
    await (await page.$('#file')).uploadFile(small);
    await page.waitForFunction(() => document.getElementById('input').value.length > 0);
    await converted(page);
    assert.equal(await page.$eval('#output', (e) => e.textContent),
      native(readFileSync(small), ['--from=unicode']).stdout.toString('utf8'));

    const large = `${workDir}/corpus_2.bo.txt`;
    writeFileSync(large, native(readFileSync(corpus(2))).stdout);
    await (await page.$('#file')).uploadFile(large);
    await page.waitForSelector('body[data-file-converted="1"]', { timeout: 120_000 });
    const saved = await download(page);
    assert.equal(saved.name, 'corpus_2.romanised.txt');
    assert.equal(digest(saved.bytes),
      digest(native(readFileSync(large), ['--from=unicode']).stdout));

    await page.select('#direction', 'to-unicode');
    assert.deepEqual(await page.evaluate(() => {
      const $ = (id) => document.getElementById(id);
      return [$('input-label').textContent, $('output-label').textContent, $('encoding').value,
        $('reports').disabled];
    }), ['Romanised text', 'Tibetan', 'utf16le', false]);
    await page.close();
  });

test('a screenshot: a few lines of Tibetan and one marked problem', { skip }, async () => {
  const page = await openPage();
  await page.setViewport({ width: 1100, height: 820 });
  await page.type('#input', "bkra shis bde legs/\nsangs rgyas chos dang tshogs kyi mchog " +
    "rnams la/\nbyang chub bar du bdag ni skyabs su mchi/\nrgya mtsho'i kax ltar/\n");
  await converted(page);
  await page.$eval('#input', (input) => input.blur());
  await page.evaluate(() => window.scrollTo(0, 0));
  assert.equal(await page.$$eval('#marks mark', (m) => m.map((e) => e.textContent).join()), 'kax');
  // With a Tibetan font installed, the page says nothing of fonts.
  const fonts = spawnSync('fc-list', [':lang=bo', 'family'], { encoding: 'utf8' }).stdout ?? '';
  if (fonts.trim() !== '')
    assert.equal(await page.$eval('#font-note', (note) => note.hidden), true, fonts);
  await page.screenshot({ path: screenshot });
  assert.ok(existsSync(screenshot));
  await page.close();
});

test('with no Tibetan font, the page says so', { skip }, async () => {
  // Chromium finds its fonts through fontconfig: here, the DejaVu fonts alone.
  const config = `${workDir}/fonts.conf`;
  writeFileSync(config, '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n' +
    '<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>' +
    `<cachedir>${workDir}/font-cache</cachedir></fontconfig>\n`);
  const bare = await puppeteer.launch({ executablePath: chromium, headless: true,
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
    env: { ...process.env, FONTCONFIG_FILE: config } });
  try {
    const page = await bare.newPage();
    await page.goto(`${origin}/`);
    await page.waitForSelector('body[data-ready="1"]');
    assert.equal(await page.$eval('#font-note', (note) => note.hidden), false);
  } finally {
    await bare.close();
  }
});

test('no error reached the console, nothing was asked of another server', { skip }, () => {
  assert.deepEqual(consoleErrors, []);
});
