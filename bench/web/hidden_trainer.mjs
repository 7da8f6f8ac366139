// The speed trainer on a hidden page, measured in Debian's headless Chromium:
// pad 1 of room_1_sharqy_1 (r1_s1, 4/4) pressed with
// practice=trainer=100:140:8:1, the page hidden at once (another tab in
// front) for --hidden seconds, the CPU slowed --rate times:
//   - the frames the hidden page ran: how many a second, the gaps between
//     them, and their main-thread time;
//   - each step of the trainer as placed on the audio clock: its tempo, the
//     whole cycles of the step before it, and how far ahead of its start it
//     was handed to Web Audio (late: it was not, and began part way in).
//
//   node bench/web/hidden_trainer.mjs [--rate N] [--hidden S]   (after scripts/web.sh build)

import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {AppPage} from '../../tests/web/support/app_page.mjs';
import {launchBrowser} from '../../tests/web/support/browser.mjs';
import {serveSite} from '../../web/serve.mjs';

import {option} from './options.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const siteDir = process.env.RP_WEB_SITE || path.join(root, 'build-web/site');
const rate = option('--rate', 1);
const hiddenSeconds = option('--hidden', 12);
const sleep = (time) => new Promise((resolve) => setTimeout(resolve, time));
const cycleOf = (bpm) => Math.round(48000 * 60 / bpm * 4);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] || 0;

// Runs in the page before its scripts: the time and main-thread cost of
// each frame the page runs while hidden.
function recordHiddenFrames() {
  window.rpHiddenFrames = [];
  const watch = setInterval(() => {
    const stats = window.rhythmpads && window.rhythmpads.stats;
    if (!stats) return;
    clearInterval(watch);
    const frame = stats.frame;
    stats.frame = function() {
      const begin = performance.now();
      const going = frame.apply(this, arguments);
      if (document.hidden) window.rpHiddenFrames.push({at: begin, ms: performance.now() - begin});
      return going;
    };
  }, 5);
}

const {server, url} = await serveSite(siteDir);
const browser = await launchBrowser();
try {
  const app = await AppPage.open(
      browser, {url},
      {'start-screen': 'room_1_sharqy_1', practice: 'trainer=100:140:8:1'},
      {init: [recordHiddenFrames]});
  await app.waitForFrame(5);
  const session = await app.page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', {rate});
  await app.tapOn('sngs_1');
  await app.page.waitForFunction(
      () => window.rhythmpads.audio.voices.some((v) => v && v.made && v.source),
      {timeout: 30000, polling: 50});
  const other = await app.context.newPage();
  await other.bringToFront();
  await app.page.waitForFunction(() => document.hidden, {timeout: 5000});
  await sleep(hiddenSeconds * 1000);
  const seen = await app.page.evaluate(() => ({
    frames: window.rpHiddenFrames,
    placed: window.rhythmpads.audio.placed.filter((p) => p.loop),
  }));
  await session.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await app.close();

  const frames = seen.frames;
  const gaps = frames.slice(1).map((f, i) => f.at - frames[i].at);
  const span = frames.length > 1 ? (frames.at(-1).at - frames[0].at) / 1000 : 0;
  console.log(`speed trainer 100:140:8:1 on r1_s1, the page hidden ${hiddenSeconds} s, ` +
              `the CPU slowed ${rate}x:`);
  console.log(`  hidden frames: ${frames.length}, ${(frames.length / Math.max(span, 1e-9))
                  .toFixed(1)} a second; gap median ${median(gaps).toFixed(0)} ms, longest ` +
              `${Math.max(0, ...gaps).toFixed(0)} ms; main-thread time median ` +
              `${median(frames.map((f) => f.ms)).toFixed(2)} ms, worst ` +
              `${Math.max(0, ...frames.map((f) => f.ms)).toFixed(2)} ms`);
  const bpmOf = (p) => Math.round(48000 * 60 * 4 * 3 / p.frames);
  seen.placed.forEach((p, k) => {
    const bpm = bpmOf(p);
    const before = seen.placed[k - 1];
    const cycles = before ? ((p.at - before.at) / cycleOf(bpmOf(before))).toFixed(3) : '-';
    console.log(`  ${bpm} BPM at ${p.when.toFixed(3)} s: ${cycles} cycles after the step ` +
                `before, placed ${p.ahead.toFixed(3)} s ahead${p.late ? ', LATE' : ''}`);
  });
} finally {
  await browser.close();
  server.close();
}
