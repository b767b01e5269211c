// SPDX-License-Identifier: Apache-2.0
// The converter page: the text area converted as one types, romanised text to Tibetan or
// back, its problems listed and marked in place, files converted whole; all conversions
// in worker.js.
const $ = (id) => document.getElementById(id);
const input = $('input');
const marks = $('marks');
const output = $('output');
const problemList = $('problems');
const progress = $('progress');
const status = $('status');
const scriptNote = $('script-note');

const typingPause = 80; // ms without a keystroke before the text is converted
const largestFileInTextArea = 1 << 20;
const largestMarkedText = 1 << 18; // longer texts are not mirrored behind the text area
const shownProblems = 1000;

// What the last conversions took, for the page's tests and anyone curious.
const timings = { text: [], files: [] };
window.sylvertTimings = timings;

// The worker, and the answers awaited from it by message id.
const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
const awaited = new Map();
let lastMessage = 0;
function ask(message, onProgress = () => {}) {
  const id = ++lastMessage;
  return new Promise((resolve, reject) => {
    awaited.set(id, { resolve, reject, onProgress });
    worker.postMessage({ ...message, id });
  });
}
worker.onmessage = ({ data }) => {
  if (data.type === 'ready') {
    document.body.dataset.ready = '1';
    convertText();
    setTimeout(workerPool, 500);
    return;
  }
  const waiting = awaited.get(data.id);
  if (data.type === 'progress') return waiting.onProgress(data);
  awaited.delete(data.id);
  if (data.type === 'error') waiting.reject(new Error(data.message));
  else waiting.resolve(data);
};
worker.onerror = (event) => showStatus(`The converter could not start: ${event.message}`);

const back = () => $('direction').value === 'to-romanised';
// Marked spans, romanised text to Tibetan only: { open, close, keepMarks }, or null.
const spans = () => (back() || !$('spans').checked ? null
  : { open: $('span-open').value, close: $('span-close').value,
    keepMarks: $('keep-marks').checked });
const options = () => ({ direction: $('direction').value, ewts: $('ewts').checked,
  reports: $('reports').value });
const optionsKey = (format) => JSON.stringify({ ...options(), format });
// The way back writes romanised text: ASCII, or UTF-8 where characters are copied.
const chosenFormat = () => (back() ? 'utf8' : $('encoding').value);
function showStatus(text) {
  status.textContent = text;
}

// The output, in blocks of a few hundred lines that the browser lays out only when
// they come into view: a long text does not hold up the page.
function showOutput(text) {
  const blocks = [];
  for (let at = 0; at < text.length;) {
    const newline = text.indexOf('\n', at + 16384);
    const end = newline < 0 ? text.length : newline + 1;
    const block = document.createElement('div');
    block.textContent = text.slice(at, end);
    blocks.push(block);
    at = end;
  }
  output.replaceChildren(...blocks);
}

// The problems' places in the text area: the library counts lines by line feeds, and
// columns and lengths in characters (code points), both ways; the text area counts UTF-16
// code units.
function placesIn(text, diagnostics) {
  const order = diagnostics.map((d, i) => i).sort((a, b) =>
    diagnostics[a].line - diagnostics[b].line || diagnostics[a].column - diagnostics[b].column);
  const places = new Array(diagnostics.length);
  let line = 1;
  let lineStart = 0;
  const advance = (from, characters) => {
    let at = from;
    for (; characters > 0 && at < text.length && text[at] !== '\n'; --characters)
      at += text.codePointAt(at) < 0x10000 ? 1 : 2;
    return at;
  };
  for (const i of order) {
    const d = diagnostics[i];
    while (line < d.line) {
      const newline = text.indexOf('\n', lineStart);
      if (newline < 0) break;
      lineStart = newline + 1;
      ++line;
    }
    const start = advance(lineStart, d.column - 1);
    places[i] = { start, end: Math.max(advance(start, d.length), start + 1) };
  }
  return places;
}

// The problems marked in a copy of the text behind the text area.
function markInPlace(text, places) {
  if (text.length > largestMarkedText) return marks.replaceChildren();
  const parts = [];
  let at = 0;
  for (const { start, end } of [...places].sort((a, b) => a.start - b.start)) {
    if (start < at) continue;
    parts.push(text.slice(at, start));
    const mark = document.createElement('mark');
    mark.textContent = text.slice(start, Math.min(end, text.length)) || ' ';
    parts.push(mark);
    at = end;
  }
  parts.push(`${text.slice(at)}\n`);
  marks.replaceChildren(...parts);
  marks.scrollTop = input.scrollTop;
}

// The list of problems; in the text area's text, each selects its syllable when chosen.
function showProblems(diagnostics, count, text) {
  const listed = diagnostics.slice(0, shownProblems);
  const places = text === null ? null : placesIn(text, listed);
  const items = listed.map((d, i) => {
    const item = document.createElement('li');
    const where = document.createElement(places ? 'button' : 'span');
    where.className = 'problem';
    where.dataset.line = d.line;
    where.dataset.column = d.column;
    where.dataset.kind = d.kind;
    where.textContent = `${d.line}:${d.column}: ${d.message}`;
    if (places) {
      where.type = 'button';
      where.dataset.start = places[i].start;
      where.dataset.end = places[i].end;
    }
    item.append(where);
    // A Sanskrit syllable is marked, and can be hidden; a rejected syllable's note (the
    // spellings likeliest meant, or the stacked Sanskrit spelling) stands beside it.
    if (d.kind === 'sanskrit') {
      item.className = 'sanskrit';
      const mark = document.createElement('span');
      mark.className = 'kind-mark';
      mark.textContent = 'Sanskrit';
      item.append(' ', mark);
    }
    if (d.note) {
      const note = document.createElement('span');
      note.className = 'suggestion';
      note.textContent = d.note;
      item.append(' ', note);
    }
    return item;
  });
  problemList.replaceChildren(...items);
  if (places) markInPlace(text, places);
  else marks.replaceChildren();
  const more = count > listed.length ? ` (the first ${listed.length} are listed)` : '';
  showStatus(count === 0 ? 'No problems.' : `${count} problem${count === 1 ? '' : 's'}${more}.`);
}

// Sanskrit reports shown or not: catalogues full of Sanskrit names drown the Tibetan
// misspellings in them.
const sanskritShown = $('sanskrit-shown');
sanskritShown.addEventListener('change', () => {
  problemList.classList.toggle('without-sanskrit', !sanskritShown.checked);
});

problemList.addEventListener('click', (event) => {
  const button = event.target.closest('button.problem');
  if (!button) return;
  input.focus();
  input.setSelectionRange(Number(button.dataset.start), Number(button.dataset.end));
});

// A note under the output where the romanised text holds what romanised Tibetan has not:
// Tibetan script, meant for the way back (a button turns the direction), or another
// character beyond ASCII (é in "kha é"), with what it becomes (copied as it stands):
// asked of the converter, once per character, so that the note says what it does.
const tibetanScript = /[\u0F00-\u0FFF]/u;
const beyondAscii = /[^\0-\x7F]/u;
const alone = new Map();
async function noteOn(text, asking) {
  if (asking.direction === 'to-romanised') return null;
  if (tibetanScript.test(text)) return { kind: 'tibetan' };
  const character = beyondAscii.exec(text)?.[0];
  if (character === undefined) return null;
  // No character beyond ASCII needs escaping in a class.
  const more = new RegExp(`[^\\0-\\x7F${character}]`, 'u').test(text);
  const key = JSON.stringify([character, asking.ewts]);
  if (!alone.has(key)) {
    alone.set(key, (await ask({ type: 'text', text: character,
      options: { ...asking, reports: 'none' } })).text);
  }
  return { kind: 'other', character, more, output: alone.get(key) };
}

// Characters one cannot see (controls, spaces other than the space) as U+XXXX.
const codePoint = (c) => `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
const seen = (text) => text.replace(/(?:\p{C}|[^\P{Z} ])+/gu,
  (run) => ` ${Array.from(run, codePoint).join(' ')} `).trim();
function quoted(text) {
  const quote = document.createElement('q');
  quote.textContent = text;
  return quote;
}

let shownNote = 'null';
function showNote(note) {
  if (JSON.stringify(note) === shownNote) return; // said once, not again at each keystroke
  shownNote = JSON.stringify(note);
  if (note === null) return scriptNote.replaceChildren();
  const paragraph = document.createElement('p');
  paragraph.className = 'note';
  if (note.kind === 'tibetan') {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'romanise';
    button.textContent = 'Tibetan to romanised';
    paragraph.append('This is Tibetan script, not romanised text. To romanise it, choose ',
      button, '.');
  } else {
    const { character, output: made } = note;
    const named = () => (seen(character) === character
      ? [quoted(character), ` (${codePoint(character)})`] : [codePoint(character)]);
    const becomes = made === '' ? ['is left out'] : made === character
      ? ['is copied as it stands'] : ['comes out as ', quoted(seen(made))];
    if (note.more) {
      paragraph.append(...named(), ' and other characters beyond ASCII are not romanised ' +
        'Tibetan; ', ...named(), ' ', ...becomes, '.');
    } else {
      paragraph.append(...named(), ' is not romanised Tibetan; it ', ...becomes, '.');
    }
  }
  scriptNote.replaceChildren(paragraph);
}

scriptNote.addEventListener('click', (event) => {
  if (!event.target.closest('#romanise')) return;
  $('direction').value = 'to-romanised';
  $('direction').dispatchEvent(new Event('change'));
  input.focus();
});

// The text area's conversion, after each pause in typing; an answer for an older text
// than the last one asked for is dropped.
let mode = 'text';
let lastText = 0;
let typedAt = null;
let pause = 0;
let shownText = '';
async function convertText() {
  const number = ++lastText;
  const text = input.value;
  const asked = performance.now();
  const since = typedAt ?? asked;
  typedAt = null;
  const asking = options();
  const marked = spans();
  let result;
  try {
    result = await ask({ type: 'text', text, options: asking, spans: marked });
  } catch (error) {
    if (number === lastText) showStatus(error.message); // an empty mark
    return;
  }
  const note = await noteOn(text, asking);
  if (number !== lastText || mode !== 'text') return;
  shownText = result.text;
  showOutput(result.text);
  showNote(note);
  showProblems(result.diagnostics, result.diagnostics.length, text);
  // A span left open: the rest of the text is copied from its mark on.
  for (const fault of result.faults ?? [])
    showStatus(`${status.textContent} Line ${fault.line}, column ${fault.column}: ${fault.message}.`);
  timings.text.push({ characters: text.length, convertMs: result.milliseconds,
    answerMs: performance.now() - asked, sinceKeystrokeMs: performance.now() - since });
  document.body.dataset.converted = String(number);
}

input.addEventListener('input', () => {
  if (mode === 'file') {
    mode = 'text';
    showPlaceholder();
  }
  typedAt ??= performance.now();
  clearTimeout(pause);
  pause = setTimeout(convertText, typingPause);
});
input.addEventListener('scroll', () => {
  marks.scrollTop = input.scrollTop;
});

// Large files in parts, converted at once by several workers (as the command's -j does):
// each worker cuts its part after line feeds and counts it by the library's rules for a
// conversion in parts, so that the parts' outputs and problems joined in order are one
// conversion's, UTF-16 too. The workers start once the page is ready, so that a file does
// not wait for them.
const fileWorkers = Math.max(1, Math.min(8, navigator.hardwareConcurrency || 1));
const smallestPart = 1 << 20;
let pool = null;
function workerPool() {
  pool ??= Array.from({ length: fileWorkers }, () => {
    const member = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
    const answers = new Map();
    const ready = new Promise((resolve) => {
      member.onmessage = ({ data }) => {
        if (data.type === 'ready') return resolve();
        const waiting = answers.get(data.id);
        if (data.type === 'progress') return waiting.onProgress(data);
        answers.delete(data.id);
        if (data.type === 'error') waiting.reject(new Error(data.message));
        else waiting.resolve(data);
      };
    });
    return async (message, onProgress) => {
      await ready;
      const id = ++lastMessage;
      return new Promise((resolve, reject) => {
        answers.set(id, { resolve, reject, onProgress });
        member.postMessage({ ...message, id });
      });
    };
  });
  return pool;
}

// The parts' answers, in order, as one: each part's reports come after the lines and text
// bytes that the library counted in the parts before; a part that met the end of the text
// (a 0x1A going forward) ends the file.
function joined(answers, format) {
  const problems = [];
  const pieces = [];
  let count = 0;
  let lines = 0;
  let textBytes = 0;
  let convertingMs = 0;
  for (const answer of answers) {
    pieces.push(...answer.pieces);
    count += answer.count;
    convertingMs += answer.convertingMs;
    for (const d of answer.problems.slice(0, Math.max(0, shownProblems - problems.length))) {
      problems.push({ ...d, line: d.line + lines,
        ...(d.offset === undefined ? {} : { offset: d.offset + textBytes }) });
    }
    lines += answer.lines;
    textBytes += answer.textBytes;
    if (answer.ended) break;
  }
  const type = `text/plain;charset=${format === 'utf16le' ? 'utf-16le' : 'utf-8'}`;
  return { ...answers[0], pieces: null, blob: new Blob(pieces, { type }), problems, count,
    convertingMs, format };
}

// A file: into the text area if it is small, else converted whole in the workers with
// its beginning shown.
let file = null;
let fileResult = null;
// The progress bar shows only while a file is converted: from its start to its end or
// its failure, and on while another conversion of it, started meanwhile, runs.
let filesConverting = 0;
async function convertFile() {
  ++filesConverting;
  progress.hidden = false;
  try {
    return await convertFileInParts();
  } finally {
    progress.hidden = --filesConverting === 0;
  }
}

async function convertFileInParts() {
  const number = ++lastText;
  const format = chosenFormat();
  const started = performance.now();
  progress.max = Math.max(file.size, 1);
  progress.value = 0;
  showStatus(`Converting ${file.name}…`);
  // Of the other notes, none for a file: its bytes may not be UTF-8.
  const head = await file.slice(0, 1 << 16).arrayBuffer();
  if (number === lastText) {
    showNote(!back() && tibetanScript.test(decodedTibetan(head, { cut: true }))
      ? { kind: 'tibetan' } : null);
  }
  const workers = workerPool();
  const partSize = Math.max(smallestPart, Math.ceil(file.size / (4 * workers.length)));
  const parts = [];
  for (let start = 0; start < file.size || parts.length === 0; start += partSize)
    parts.push({ start, end: Math.min(start + partSize, file.size) });
  const done = new Array(parts.length).fill(0);
  const answers = new Array(parts.length);
  let next = 0;
  const asking = options();
  await Promise.all(workers.map(async (askWorker) => {
    while (next < parts.length) {
      const index = next++;
      answers[index] = await askWorker({ type: 'file', source: file, options: asking, format,
        name: file.name, part: parts[index] }, (reached) => {
        done[index] = reached.done;
        progress.value = Math.min(progress.max, done.reduce((a, b) => a + b, 0));
      });
    }
  }));
  const result = { ...joined(answers, format), milliseconds: performance.now() - started,
    workers: workers.length, parts: parts.length };
  progress.value = progress.max;
  if (number !== lastText) return result;
  fileResult = { ...result, key: optionsKey(format) };
  const decoder = new TextDecoder(format === 'utf16le' ? 'utf-16le' : 'utf-8');
  const beginning = decoder.decode(result.preview, { stream: true });
  shownText = null;
  showOutput(result.blob.size > result.preview.length ? `${beginning}\n…` : beginning);
  showProblems(result.problems, result.count, null);
  const megabytes = result.inputSize / 1e6;
  const seconds = result.milliseconds / 1000;
  timings.files.push({ bytes: result.inputSize, convertMs: result.milliseconds,
    convertingMs: result.convertingMs, workers: result.workers, parts: result.parts });
  status.textContent += ` ${file.name}: ${megabytes.toFixed(1)} MB in ${seconds.toFixed(2)} s ` +
    `(${(megabytes / seconds).toFixed(0)} MB/s). The output shows its beginning; ` +
    'Download saves all of it.';
  document.body.dataset.fileConverted = String(timings.files.length);
  return result;
}

// Tibetan in a file: UTF-8, or UTF-16 with a byte-order mark, as the programs write it.
// A file's beginning (cut) leaves out a character cut in two at its end.
function decodedTibetan(buffer, { cut = false } = {}) {
  const bytes = new Uint8Array(buffer);
  const encoding = bytes[0] === 0xff && bytes[1] === 0xfe ? 'utf-16le'
    : bytes[0] === 0xfe && bytes[1] === 0xff ? 'utf-16be' : 'utf-8';
  return new TextDecoder(encoding).decode(bytes, { stream: cut });
}

async function openFile(chosen) {
  if (!chosen) return;
  if (chosen.size <= largestFileInTextArea) {
    mode = 'text';
    file = null;
    input.value = back() ? decodedTibetan(await chosen.arrayBuffer()) : await chosen.text();
    return convertText();
  }
  // The text area is left empty, its placeholder naming the file: no text stays in it
  // that is not the file's, nor the output and problems of one.
  mode = 'file';
  file = chosen;
  input.value = '';
  showPlaceholder();
  showOutput('');
  problemList.replaceChildren();
  marks.replaceChildren();
  return convertFile();
}
const failed = (error) => showStatus(`The file could not be converted: ${error.message}`);
$('file').addEventListener('change', () => openFile($('file').files[0]).catch(failed));
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  openFile(event.dataTransfer.files[0]).catch(failed);
});

// The text area's placeholder: an example to type, or the file too long for it that the
// output is of.
function showPlaceholder() {
  const megabytes = mode === 'file' ? (file.size / 1e6).toFixed(1) : '';
  input.placeholder = mode === 'file'
    ? `${file.name} (${megabytes} MB) is converted whole, not in this box. Type here to ` +
      'convert a text instead.'
    : back() ? 'བཀྲ་ཤིས་བདེ་ལེགས།' : 'bkra shis bde legs/';
}

// The direction: the panes' names and languages follow it; the way back has no reports
// in its text and no UTF-16 (the encoding chosen for the Tibetan comes back with it).
let tibetanEncoding = $('encoding').value;
let shownBack = false;
function showDirection() {
  const backwards = back();
  $('input-label').textContent = backwards ? 'Tibetan text' : 'Romanised text';
  $('output-label').textContent = backwards ? 'Romanised text' : 'Tibetan';
  input.lang = backwards ? 'bo' : 'bo-Latn';
  showPlaceholder();
  input.parentElement.classList.toggle('tibetan-input', backwards);
  output.lang = backwards ? 'bo-Latn' : 'bo';
  output.classList.toggle('romanised', backwards);
  $('reports').disabled = backwards;
  const encoding = $('encoding');
  if (backwards && !shownBack) tibetanEncoding = encoding.value;
  encoding.querySelector('option[value="utf16le"]').disabled = backwards;
  encoding.value = backwards ? 'utf8' : tibetanEncoding;
  shownBack = backwards;
}
$('direction').addEventListener('change', showDirection);
showDirection();

for (const id of ['direction', 'ewts', 'reports'])
  $(id).addEventListener('change', () => (mode === 'file' ? convertFile() : convertText()));
for (const id of ['spans', 'span-open', 'span-close', 'keep-marks'])
  $(id).addEventListener(id.startsWith('span-') ? 'input' : 'change', () => {
    if (mode === 'text') convertText();
  });

// Copy and download: what is shown, or the whole converted file.
$('copy').addEventListener('click', async () => {
  const text = shownText ?? new TextDecoder(fileResult.format === 'utf16le' ? 'utf-16le'
    : 'utf-8').decode(await fileResult.blob.arrayBuffer());
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    getSelection().selectAllChildren(output); // no clipboard here (not a secure origin)
    document.execCommand('copy');
  }
  showStatus('Copied.');
});

$('download').addEventListener('click', async () => {
  const format = chosenFormat();
  let blob;
  let name;
  if (mode === 'file') {
    if (fileResult?.key !== optionsKey(format)) await convertFile();
    blob = fileResult.blob;
    const stem = file.name.replace(/(\.bo)?\.[^.]*$/, '');
    name = back() ? `${stem}.romanised.txt` : `${stem}.bo.txt`;
  } else if (spans()) {
    // The text with its spans converted, as shown: UTF-8, as the command writes a document.
    blob = new Blob([shownText], { type: 'text/plain;charset=utf-8' });
    name = 'tibetan.txt';
  } else {
    ({ blob } = await ask({ type: 'file', source: input.value, options: options(), format,
      name: 'text' }));
    name = back() ? 'romanised.txt' : 'tibetan.txt';
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
});

// A note where no font has the Tibetan letters: then each is drawn as the same box.
function hasTibetanFont() {
  const canvas = document.createElement('canvas');
  canvas.width = 40;
  canvas.height = 40;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.font = `28px ${getComputedStyle(output).fontFamily}`;
  const drawn = (letter) => {
    context.clearRect(0, 0, 40, 40);
    context.fillText(letter, 4, 30);
    return context.getImageData(0, 0, 40, 40).data.join();
  };
  return drawn('\u0F40') !== drawn('\u0F41'); // ka, kha
}
$('font-note').hidden = hasTibetanFont();
