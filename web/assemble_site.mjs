// Puts the browser site together: the page, the program Emscripten built,
// the fonts of data/fonts.json (found with fontconfig, as the desktop app
// finds them, cut down to the characters the app draws and packed as WOFF2),
// icons from the app icon, the recordings, and a service worker that knows
// the shell's files.
//
// What the first frame needs is made small and quick to fetch: every file
// that does not need a stable address gets its content's hash in its name
// (so that a host may cache it for good), the page names them all in
// preload hints so that they download together, and text files are
// precompressed (NAME.br, NAME.gz) for hosts that send those.
//
//   node web/assemble_site.mjs PROGRAM_DIR RECORDINGS_DIR ICON_TOOL OUT_DIR
//
// ICON_TOOL is the desktop build's icon_png, which draws the packaged icons.

import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {appText} from './site_text.mjs';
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

// The sprites that the launch screen draws (the logo and the fade from
// black): the first frame waits for their images and their captions' fonts
// only.
const LAUNCH_SPRITES = ['logo', 'spr_black'];

// Debian's Python, which has fontTools and Brotli (another python3 on the
// PATH may not).
const PYTHON = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';

fs.rmSync(outDir, {recursive: true, force: true});
for (const folder of ['fonts', 'icons', 'recordings']) {
  fs.mkdirSync(path.join(outDir, folder), {recursive: true});
}

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// Site path -> hashed site path, for the page, the manifest and the worker.
const hashed = {};

// Writes `bytes` as `name` with its hash before the extension.
function putHashed(name, bytes) {
  const ext = path.extname(name);
  const target = name.slice(0, -ext.length) + '.' + hashOf(bytes) + ext;
  fs.writeFileSync(path.join(outDir, target), bytes);
  hashed[name] = target;
  return target;
}

// The program. Its loader goes into the page itself: it comes down the link
// with the page, where a file of its own would wait a round trip for its
// request, and nothing else can start before it runs. It asks for the .wasm
// and .data by their plain names; the page maps them to the hashed ones
// (Module.locateFile).
const program = (file) => {
  const from = path.join(programDir, file);
  if (!fs.existsSync(from)) fail(from + ' is missing: build the web program first');
  return fs.readFileSync(from);
};
const loader = program('rhythmpads.js').toString('utf8');
if (/<\/script/i.test(loader)) fail('rhythmpads.js holds "</script" and cannot go inline');
for (const file of ['rhythmpads.wasm', 'rhythmpads.data']) putHashed(file, program(file));

// The synthesizer's worker, apart from the shell: the page starts it at its
// first practice render, and the service worker keeps it once fetched. Its
// script names its .wasm, hashed here first.
const synthDir = path.join(programDir, '..', 'web_synth');
const synthFile = (file) => {
  const from = path.join(synthDir, file);
  if (!fs.existsSync(from)) fail(from + ' is missing: build the web program first');
  return fs.readFileSync(from);
};
const synthWasm = putHashed('rhythmpads_synth.wasm', synthFile('rhythmpads_synth.wasm'));
const synthScript = synthFile('rhythmpads_synth.js').toString('utf8').replace(
    /"rhythmpads_synth\.wasm"/g, () => '"' + synthWasm + '"');
const synth = [synthWasm, putHashed('rhythmpads_synth.js', Buffer.from(synthScript))];

// The maker's files that the page's own origin serves: the availability
// flag and the privacy policy.
fs.cpSync(path.join(root, 'data', 'maker_site'), outDir, {recursive: true});

// Fonts: one web font face per family and style, named "<family> <style>",
// holding only the characters the app draws. Every layout feature stays, so
// that Arabic still joins and the subset keeps the glyphs its joining forms
// reach.
const fontTable = JSON.parse(fs.readFileSync(path.join(root, 'data', 'fonts.json'), 'utf8')).fonts;
const sprites = JSON.parse(fs.readFileSync(path.join(root, 'data', 'sprites.json'), 'utf8')).sprites;
const launchStyles = new Set(LAUNCH_SPRITES.flatMap(
    (name) => (sprites[name].captions || []).map((caption) => caption.font || 'ui')));
const faces = new Map();
for (const [styleName, font] of Object.entries(fontTable)) {
  const style = font.style || 'Regular';
  const name = font.family + ' ' + style;
  const face = faces.get(name) || {family: font.family, style, launch: false};
  face.launch ||= launchStyles.has(styleName);
  faces.set(name, face);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rhythmpads-site-'));
const textFile = path.join(work, 'text.txt');
fs.writeFileSync(textFile, appText(root));
const fontList = [];
for (const [name, {family, style, launch}] of faces) {
  const pattern = family + ':style=' + style;
  const found = execFileSync('fc-match', ['-f', '%{family}\n%{file}', pattern], {encoding: 'utf8'});
  const [families, file] = found.split('\n');
  if (!families.split(',').includes(family)) {
    fail('no font file for "' + pattern + '" (fontconfig offers ' + families + ')');
  }
  const slug = name.toLowerCase().replace(/[^a-z0-9]+/g, '-');
  const subset = path.join(work, slug + '.woff2');
  execFileSync(PYTHON, ['-m', 'fontTools.subset', file, '--text-file=' + textFile,
                        '--layout-features=*', '--flavor=woff2', '--output-file=' + subset]);
  const url = putHashed('fonts/' + slug + '.woff2', fs.readFileSync(subset));
  fontList.push({family: name, url, launch});
}
fs.rmSync(work, {recursive: true, force: true});

// Icons from the app icon. The browser tab's keeps its rounded corners; the
// installed app's are opaque squares (a home screen shows no transparency
// well), and the maskable ones carry the art inside the central circle that
// every mask keeps (radius 40% of the side), on a background that bleeds to
// the edges.
const icon = path.join(root, 'packaging', 'rhythmpads.svg');
putHashed('icons/icon.svg', fs.readFileSync(icon));
const ICON_BACKGROUND = '#141a2b';
const MASKABLE_SCALE = 0.66;  // the tile's farthest corner at 0.39 of the side from the centre
function onBackground(svg, scale) {
  const open = svg.match(/<svg[^>]*>/);
  const [, width] = open[0].match(/viewBox="0 0 (\d+) \d+"/) || [null, '256'];
  const half = Number(width) / 2;
  const inner = svg.slice(open.index + open[0].length, svg.lastIndexOf('</svg>'));
  return open[0] + '<rect width="' + width + '" height="' + width + '" fill="' + ICON_BACKGROUND +
         '"/><g transform="translate(' + half + ' ' + half + ') scale(' + scale + ') translate(-' +
         half + ' -' + half + ')">' + inner + '</g></svg>';
}
const iconText = fs.readFileSync(icon, 'utf8');
const ICONS = [
  ['icon', onBackground(iconText, 1), [180, 192, 512]],
  ['icon-maskable', onBackground(iconText, MASKABLE_SCALE), [192, 512]],
];
const iconWork = fs.mkdtempSync(path.join(os.tmpdir(), 'rhythmpads-icons-'));
for (const [name, svg, sizes] of ICONS) {
  const source = path.join(iconWork, name + '.svg');
  fs.writeFileSync(source, svg);
  for (const size of sizes) {
    const png = path.join(iconWork, name + '-' + size + '.png');
    execFileSync(iconTool, [source, String(size), png]);
    putHashed('icons/' + name + '-' + size + '.png', fs.readFileSync(png));
  }
}
fs.rmSync(iconWork, {recursive: true, force: true});

// Hashed names in place of the plain ones the sources use, in attributes
// and in JSON strings alike.
function withHashedNames(text) {
  return text.replace(/"([^"]+)"/g, (whole, name) => (hashed[name] ? '"' + hashed[name] + '"' : whole));
}

// The manifest keeps its name (browsers look for it there).
fs.writeFileSync(path.join(outDir, 'manifest.webmanifest'),
                 withHashedNames(fs.readFileSync(path.join(here, 'site', 'manifest.webmanifest'), 'utf8')));

// Recordings: the FLAC files, linked where the file system allows it, and
// their compact copies.
let recordings = 0;
for (const file of fs.readdirSync(recordingsDir)) {
  if (!file.endsWith('.flac')) continue;
  const from = path.join(recordingsDir, file);
  const to = path.join(outDir, 'recordings', file);
  try {
    fs.linkSync(from, to);
  } catch {
    fs.copyFileSync(from, to);
  }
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

// Every recording the site ships, with its length and hash: the worker saves
// and plays only a whole one, and keeps each across versions until its hash
// changes; the page checks the length of what it plays.
const recordingTable = {};
for (const file of fs.readdirSync(path.join(outDir, 'recordings')).sort()) {
  const bytes = fs.readFileSync(path.join(outDir, 'recordings', file));
  recordingTable['recordings/' + file] = [bytes.length, hashOf(bytes)];
}
const recordingBytes = Object.fromEntries(
    Object.entries(recordingTable).map(([file, [bytes]]) => [path.basename(file), bytes]));

// The page names the hashed files, preloads what the first frame needs, and
// carries the table of font faces.
const preloads = fontList.filter((f) => f.launch).map(
    (f) => '<link rel="preload" href="' + f.url + '" as="font" type="font/woff2" crossorigin>');
const programFiles = Object.fromEntries(['rhythmpads.wasm', 'rhythmpads.data', 'rhythmpads_synth.js']
                                            .map((f) => [f, hashed[f]]));
const page = withHashedNames(fs.readFileSync(path.join(here, 'site', 'index.html'), 'utf8'))
                 .replace('<!-- launch fonts -->', preloads.join('\n'))
                 .replace('__PROGRAM_FILES__', JSON.stringify(programFiles))
                 .replace('__FONTS__', JSON.stringify(fontList))
                 .replace('__RECORDING_BYTES__', () => JSON.stringify(recordingBytes))
                 .replace('__LAUNCH_SPRITES__', JSON.stringify(LAUNCH_SPRITES))
                 .replace('<script src="rhythmpads.js"></script>', () => '<script>' + loader + '</script>');

// The service worker, with the shell's files, the site's version (it
// changes with the shell's content and the recordings', and the page carries
// it too, so that it knows whether a worker is of its own version), and the
// table of recordings. The page itself is cached under "./" (the worker
// takes the copy the page was loaded from).
const shell = ['./', 'manifest.webmanifest',
               ...Object.values(hashed).filter((file) => !synth.includes(file))];
const hash = createHash('sha256');
for (const file of [...shell.slice(1), ...synth]) hash.update(fs.readFileSync(path.join(outDir, file)));
hash.update(page).update(JSON.stringify(recordingTable));
const version = hash.digest('hex').slice(0, 16);
fs.writeFileSync(path.join(outDir, 'index.html'), page.replace('__SITE_VERSION__', version));
const worker = fs.readFileSync(path.join(here, 'site', 'sw.js'), 'utf8')
                   .replace('__VERSION__', version)
                   .replace('__RECORDINGS__', () => JSON.stringify(recordingTable))
                   .replace('__SHELL__', () => JSON.stringify(shell))
                   .replace('__ON_DEMAND__', () => JSON.stringify(synth));
fs.writeFileSync(path.join(outDir, 'sw.js'), worker);

// Precompressed copies of the text files for hosts that serve them, kept
// where they are smaller. Fonts (WOFF2 is Brotli inside), images and the
// recordings are compressed already.
const COMPRESSIBLE = ['.html', '.js', '.json', '.webmanifest', '.wasm', '.data', '.svg', '.txt'];
const SMALLEST = 512;  // below this a compressed reply saves nothing worth a header
let precompressed = 0;
for (const entry of fs.readdirSync(outDir, {recursive: true, withFileTypes: true})) {
  const file = path.join(entry.parentPath || entry.path, entry.name);
  if (!entry.isFile() || !COMPRESSIBLE.includes(path.extname(file))) continue;
  if (file.startsWith(path.join(outDir, 'recordings') + path.sep)) continue;
  const size = fs.statSync(file).size;
  if (size < SMALLEST) continue;
  execFileSync('brotli', ['--best', '--keep', '--force', file]);
  execFileSync('gzip', ['-9', '--no-name', '--keep', '--force', file]);
  for (const packed of [file + '.br', file + '.gz']) {
    if (fs.statSync(packed).size >= size) fs.rmSync(packed);
  }
  precompressed++;
}
console.log('site: ' + outDir + ' (' + recordings + ' recordings, ' + loops.length +
            ' of them also as Ogg Vorbis, ' + precompressed + ' files precompressed)');
