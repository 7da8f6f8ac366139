// Speed and sound figures of the browser build, measured in Debian's headless
// Chromium on this machine:
//   - the app shell (everything but the recordings), gzip-compressed;
//   - the first frame after navigation, on loopback;
//   - main-thread time of each app frame on room_1_sharqy_1 during a touch drag;
//   - from a press's touch event to its voice's start();
//   - every recording, as FLAC and as the site's Ogg Vorbis, looped through an
//     OfflineAudioContext for three cycles, against the decoded file, with its
//     decoded length and the step across each seam; the recordings' size.
//
//   node bench/web/web_figures.mjs [--quick]       (after scripts/web.sh build)

import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {launchBrowser} from '../../tests/web/support/browser.mjs';
import {checkLoops} from '../../tests/web/support/loop_check.mjs';
import {serveSite} from '../../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.RP_WEB_SITE || path.join(root, 'build-web/site');
const quick = process.argv.includes('--quick');
const phone = {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (value) => value.toFixed(2) + ' ms';
const sleep = (time) => new Promise((resolve) => setTimeout(resolve, time));

function shellSize() {
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const shell = JSON.parse(worker.match(/const SHELL = (\[.*\]);/)[1]).filter((f) => f !== './');
  let raw = 0;
  let packed = 0;
  // The page is in the worker's cache as "./".
  const files = [...shell, 'index.html', 'sw.js'];
  for (const file of files) {
    const bytes = fs.readFileSync(path.join(site, file));
    raw += bytes.length;
    packed += zlib.gzipSync(bytes, {level: 9}).length;
  }
  return {files: files.length, raw, packed};
}

async function openPage(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone);
  await page.goto(url);
  await page.waitForFunction(() => window.rhythmpads && window.rhythmpads.stats.firstFrameAt);
  return {context, page};
}

async function firstFrames(browser, base, runs) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const {context, page} = await openPage(browser, base + '?today=2026-06-01');
    times.push(await page.evaluate(() => window.rhythmpads.stats.firstFrameAt));
    await context.close();
  }
  return times;
}

// Where a view pixel lies on the page.
async function pagePoint(page, x, y) {
  return page.evaluate((vx, vy) => {
    const box = document.getElementById('rp-canvas').getBoundingClientRect();
    return {x: box.left + vx * box.width / 720, y: box.top + vy * box.height / (window.rhythmpads ? window.rhythmpads.canvas.designHeight : 1280)};
  }, x, y);
}

async function touch(session, type, point) {
  await session.send('Input.dispatchTouchEvent',
                     {type, touchPoints: type === 'touchEnd' ? [] : [point]});
}

async function dragFrames(browser, base, seconds) {
  const {context, page} = await openPage(browser, base + '?start-screen=room_1_sharqy_1');
  const session = await page.createCDPSession();
  await sleep(500);
  const before = await page.evaluate(() => window.rhythmpads.stats.frameMs.length);
  const start = await pagePoint(page, 360, 1000);
  await touch(session, 'touchStart', start);
  const steps = Math.round(seconds * 60);
  for (let i = 1; i <= steps; i++) {
    // Up and down by 700 view pixels, one cycle every two seconds.
    const offset = 700 * Math.abs(((i / 120) % 2) - 1);
    await touch(session, 'touchMove', await pagePoint(page, 360, 300 + offset));
    await sleep(16);
  }
  await touch(session, 'touchEnd', start);
  const frames = await page.evaluate((from) => window.rhythmpads.stats.frameMs.slice(from), before);
  await context.close();
  return frames;
}

async function pressToStart(browser, base, presses) {
  const {context, page} = await openPage(browser, base + '?start-screen=room_1_sharqy_1');
  const session = await page.createCDPSession();
  // The pads of the first rows, once their recordings have been decoded.
  const pads = [];
  for (let row = 0; row < 3; row++) {
    for (let column = 0; column < 5; column++) pads.push([84 + 138 * column, 400 + 122 * row]);
  }
  await page.waitForFunction(() => {
    const entries = window.rhythmpads.audio.entries;
    return entries.filter((e) => e && e.state === 'ready').length >= 15;
  }, {timeout: 30000});
  for (let i = 0; i < presses; i++) {
    const [x, y] = pads[i % pads.length];
    const point = await pagePoint(page, x, y);
    await sleep(200 + (i * 7) % 17);  // presses fall at every phase of the frame
    await touch(session, 'touchStart', point);
    await sleep(40);
    await touch(session, 'touchEnd', point);
  }
  await sleep(200);
  const values = await page.evaluate(() => window.rhythmpads.stats.pressToStart);
  await context.close();
  return values;
}

async function loops(browser, base, names, extension) {
  const page = await browser.newPage();
  await page.goto(base + 'PrivacyPolicyPlimbarto.txt');
  const results = await checkLoops(page, names, {extension, rates: true});
  await page.close();
  return results;
}

function reportLoops(looped, label) {
  const worstLsb = Math.max(...looped.map((r) => r.lsb));
  const worse = looped.filter((r) => r.across > r.inside);
  const ratio = Math.max(...looped.map((r) => r.across / r.inside));
  const lengths = looped.filter((r) => r.length !== r.flacLength);
  console.log(looped.length + ' recordings, ' + label + ', looped three cycles in an ' +
              'OfflineAudioContext: decoded to another length than the FLAC file: ' +
              lengths.length + '; largest difference from the decoded file ' +
              worstLsb.toFixed(3) + ' LSB; seams steeper than the inside: ' + worse.length +
              ' (largest seam step / largest inside step ' + ratio.toFixed(2) + ')');
  for (const r of lengths) console.log('  ' + r.name + ': ' + r.length + ' not ' + r.flacLength);
  for (const r of worse) {
    console.log('  ' + r.name + ': seam ' + r.across + ' > inside ' + r.inside);
  }
  for (const factor of ['0.88', '1.13']) {
    const ratios = looped.map((r) => r.ratios[factor]);
    console.log('  at playbackRate ' + factor + ': largest seam step / largest inside step ' +
                Math.max(...ratios).toFixed(2) + ', seams steeper than the inside: ' +
                ratios.filter((x) => x > 1).length);
  }
}

function recordingsSize(extension) {
  const folder = path.join(site, 'recordings');
  const files = fs.readdirSync(folder).filter((file) => file.endsWith(extension));
  const bytes = files.reduce((sum, file) => sum + fs.statSync(path.join(folder, file)).size, 0);
  return {files: files.length, bytes};
}

const {server, url} = await serveSite(site);
const browser = await launchBrowser();
try {
  const shell = shellSize();
  console.log('app shell: ' + shell.files + ' files, ' + (shell.raw / 1e6).toFixed(2) +
              ' MB, gzip -9 ' + (shell.packed / 1e6).toFixed(2) + ' MB (at most 1.5 MB)');

  const first = await firstFrames(browser, url, quick ? 3 : 7);
  console.log('first frame after navigation: median ' + ms(median(first)) + ', worst ' +
              ms(Math.max(...first)) + ' over ' + first.length + ' loads (at most 1000 ms)');

  const drag = await dragFrames(browser, url, quick ? 3 : 8);
  console.log('main-thread time per frame, room_1_sharqy_1, touch drag: median ' +
              ms(median(drag)) + ', 95th percentile ' + ms(quantile(drag, 0.95)) + ', worst ' +
              ms(Math.max(...drag)) + ' over ' + drag.length + ' frames (median at most 2 ms)');

  const presses = await pressToStart(browser, url, 12);
  console.log('press to start(): median ' + ms(median(presses)) + ', worst ' +
              ms(Math.max(...presses)) + ' over ' + presses.length +
              ' presses (at most one frame, 16.7 ms); each: ' +
              presses.map((p) => p.toFixed(1)).join(' ') +
              ' (the first press also makes the AudioContext)');

  const sounds = JSON.parse(fs.readFileSync(path.join(root, 'data/sounds.json'), 'utf8')).sounds;
  const names = sounds.map((s) => s.name).filter((n) => n !== 'klick_crash');
  const checked = quick ? names.slice(0, 16) : names;
  const formats = [['.flac', 'FLAC'], ['.ogg', 'Ogg Vorbis as the site ships them']];
  for (const [extension, label] of formats) {
    const size = recordingsSize(extension);
    console.log('recordings as ' + extension + ': ' + size.files + ' files, ' +
                (size.bytes / 1e6).toFixed(2) + ' MB' +
                (extension === '.ogg' ? ' (at most 15 MB)' : ''));
    const present = checked.filter(
        (name) => fs.existsSync(path.join(site, 'recordings', name + extension)));
    reportLoops(await loops(browser, url, present, extension), label);
  }
} finally {
  await browser.close();
  server.close();
}
