// Puts the browser site together: the page, the program Emscripten built,
// the fonts of data/fonts.json (found with fontconfig, as the desktop app
// finds them, and packed as WOFF2), icons from the app icon, the recordings,
// and a service worker that knows the shell's files.
//
//   node web/assemble_site.mjs PROGRAM_DIR RECORDINGS_DIR ICON_TOOL OUT_DIR
//
// ICON_TOOL is the desktop build's icon_png, which draws the packaged icons.

import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {encodeRecordings} from './encode_recordings.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.dirname(here);
const [programDir, recordingsDir, iconTool, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: assemble_site.mjs PROGRAM_DIR RECORDINGS_DIR ICON_TOOL OUT_DIR');
  process.exit(2);
}

function fail(message) {
  console.error('assemble_site: ' + message);
  process.exit(1);
}

fs.rmSync(outDir, {recursive: true, force: true});
for (const folder of ['fonts', 'icons', 'recordings']) {
  fs.mkdirSync(path.join(outDir, folder), {recursive: true});
}

// The page and the program.
for (const file of ['index.html', 'manifest.webmanifest']) {
  fs.copyFileSync(path.join(here, 'site', file), path.join(outDir, file));
}
for (const file of ['rhythmpads.js', 'rhythmpads.wasm', 'rhythmpads.data']) {
  const from = path.join(programDir, file);
  if (!fs.existsSync(from)) fail(from + ' is missing: build the web program first');
  fs.copyFileSync(from, path.join(outDir, file));
}

// The maker's files that the page's own origin serves: the availability
// flag and the privacy policy.
fs.cpSync(path.join(root, 'data', 'maker_site'), outDir, {recursive: true});

// Fonts: one web font face per family and style, named "<family> <style>".
const fontTable = JSON.parse(fs.readFileSync(path.join(root, 'data', 'fonts.json'), 'utf8')).fonts;
const faces = new Map();
for (const font of Object.values(fontTable)) {
  const style = font.style || 'Regular';
  faces.set(font.family + ' ' + style, {family: font.family, style});
}
const fontList = [];
for (const [name, {family, style}] of faces) {
  const pattern = family + ':style=' + style;
  const found = execFileSync('fc-match', ['-f', '%{family}\n%{file}', pattern], {encoding: 'utf8'});
  const [families, file] = found.split('\n');
  if (!families.split(',').includes(family)) {
    fail('no font file for "' + pattern + '" (fontconfig offers ' + families + ')');
  }
  const slug = name.toLowerCase().replace(/[^a-z0-9]+/g, '-');
  const ttf = path.join(outDir, 'fonts', slug + path.extname(file));
  fs.copyFileSync(file, ttf);
  execFileSync('woff2_compress', [ttf], {stdio: 'ignore'});
  fs.rmSync(ttf);
  fontList.push({family: name, url: 'fonts/' + slug + '.woff2'});
}
fs.writeFileSync(path.join(outDir, 'fonts', 'fonts.json'), JSON.stringify(fontList, null, 1));

// Icons from the app icon.
const icon = path.join(root, 'packaging', 'rhythmpads.svg');
fs.copyFileSync(icon, path.join(outDir, 'icons', 'icon.svg'));
for (const size of [180, 192, 512]) {
  execFileSync(iconTool, [icon, String(size), path.join(outDir, 'icons', 'icon-' + size + '.png')]);
}

// Recordings: the FLAC files, linked where the file system allows it, and
// their compact copies.
let recordings = 0;
const recordingsHash = createHash('sha256');
for (const file of fs.readdirSync(recordingsDir)) {
  if (!file.endsWith('.flac')) continue;
  const from = path.join(recordingsDir, file);
  const to = path.join(outDir, 'recordings', file);
  try {
    fs.linkSync(from, to);
  } catch {
    fs.copyFileSync(from, to);
  }
  recordingsHash.update(file).update(fs.readFileSync(from));
  recordings++;
}
if (recordings === 0) fail('no recordings in ' + recordingsDir);
// Only the pads' loops: the click is smaller as FLAC than any Ogg Vorbis
// file's headers, and Chromium cuts the end of a Vorbis stream that short.
const catalogue = JSON.parse(fs.readFileSync(path.join(root, 'data', 'catalogue.json'), 'utf8'));
const loops = [...new Set(catalogue.pads.map((pad) => pad.recording))];
const missing = loops.filter((name) => !fs.existsSync(path.join(recordingsDir, name + '.flac')));
if (missing.length > 0) fail('no recording for ' + missing.join(', ') + ' in ' + recordingsDir);
await encodeRecordings(loops.map((name) => path.join(recordingsDir, name + '.flac')),
                       path.join(outDir, 'recordings'));

// The service worker, with the shell's files and versions that change with
// the shell's and the recordings' content.
const shell = ['./', 'index.html', 'manifest.webmanifest', 'rhythmpads.js', 'rhythmpads.wasm',
               'rhythmpads.data', 'fonts/fonts.json', 'icons/icon.svg', 'icons/icon-180.png',
               'icons/icon-192.png', 'icons/icon-512.png', ...fontList.map((f) => f.url)];
const hash = createHash('sha256');
for (const file of shell.slice(1)) hash.update(fs.readFileSync(path.join(outDir, file)));
const worker = fs.readFileSync(path.join(here, 'site', 'sw.js'), 'utf8')
                   .replace('__VERSION__', hash.digest('hex').slice(0, 16))
                   .replace('__RECORDINGS__', recordingsHash.digest('hex').slice(0, 16))
                   .replace('__SHELL__', JSON.stringify(shell));
fs.writeFileSync(path.join(outDir, 'sw.js'), worker);
console.log('site: ' + outDir + ' (' + recordings + ' recordings, ' + loops.length +
            ' of them also as Ogg Vorbis)');
