// SPDX-License-Identifier: Apache-2.0
// The page converting a file in headless Chromium (Debian's, driven by puppeteer-core of
// web/node_modules), served on 127.0.0.1 from the page's build: bench/run's row of the
// page. Each run opens the page anew, gives it the file and waits until its workers have
// made the Blob to save; the page's own time for that (from the file to the Blob) is
// printed, the median of the runs, in seconds and in MB/s of input (1 MB = 10^6 bytes).
//
//     node bench/page_file.mjs PAGE_DIR INPUT RUNS   (PAGE_DIR: build/wasm/web)
//
// Exit status 0; 3 where puppeteer-core or Chromium is missing (the row is left out).
import { spawn } from 'node:child_process';
import { existsSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));
const chromium = process.env.SYLVERT_CHROMIUM ?? '/usr/bin/chromium';
const [pageDir, inputPath, runsText] = process.argv.slice(2);
let puppeteer = null;
try {
  puppeteer = createRequire(`${root}web/package.json`)('puppeteer-core');
} catch {
  // no npm ci in web/
}
if (!puppeteer || !existsSync(chromium)) {
  console.log(`the page is not timed: ${!puppeteer ? 'no puppeteer-core (npm ci in web/)'
    : `no ${chromium}`}`);
  process.exit(3);
}

const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
  '--directory', resolve(pageDir)], { stdio: ['ignore', 'pipe', 'ignore'] });
const origin = await new Promise((done, failed) => {
  let seen = '';
  server.stdout.on('data', (data) => {
    seen += data;
    const port = /port (\d+)/.exec(seen);
    if (port) done(`http://127.0.0.1:${port[1]}`);
  });
  server.on('exit', () => failed(new Error(`the server stopped: ${seen}`)));
});
const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [] });
const seconds = [];
let workers = 0;
try {
  for (let run = 0; run < Number(runsText); ++run) {
    const page = await browser.newPage();
    await page.goto(`${origin}/`);
    await page.waitForSelector('body[data-ready="1"]');
    await (await page.$('#file')).uploadFile(resolve(inputPath));
    await page.waitForSelector('body[data-file-converted="1"]', { timeout: 300_000 });
    const timing = await page.evaluate(() => window.sylvertTimings.files[0]);
    seconds.push(timing.convertMs / 1000);
    workers = timing.workers;
    await page.close();
  }
} finally {
  await browser.close();
  server.kill();
}
seconds.sort((a, b) => a - b);
const median = seconds[Math.floor(seconds.length / 2)];
const megabytes = statSync(inputPath).size / 1e6;
console.log(`the page (${workers} workers) ${megabytes.toFixed(1)}MB ${median.toFixed(3)} s` +
  ` (fastest ${seconds[0].toFixed(3)}, slowest ${seconds.at(-1).toFixed(3)}):` +
  ` ${(megabytes / median).toFixed(0)} MB/s`);
