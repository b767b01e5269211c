// SPDX-License-Identifier: Apache-2.0
// The WebAssembly module converting a file to UTF-8 under node, as the page's worker
// does in the browser: bench/run's row of sylvert.wasm.
//
//     node bench/wasm_file.mjs PAGE_DIR INPUT OUTPUT      (PAGE_DIR: build/wasm/web)
import { closeSync, openSync, readSync, writeSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [pageDir, inputPath, outputPath] = process.argv.slice(2);
const { Converter } = await import(pathToFileURL(resolve(pageDir, 'sylvert.js')).href);
const input = openSync(inputPath, 'r');
const output = openSync(outputPath, 'w');
const converter = new Converter({ onOutput: (bytes) => writeSync(output, bytes) });
const chunk = new Uint8Array(4 << 20);
for (let size; (size = readSync(input, chunk)) > 0;)
  converter.feed(chunk.subarray(0, size));
converter.finish();
converter.free();
closeSync(input);
closeSync(output);
