// Practice renders in the browser, measured in Debian's headless Chromium
// with the CPU slowed 4x (CDP Emulation.setCPUThrottlingRate, which slows the
// page and its workers), while a pad's loop plays:
//   - the first render (the worker's script and .wasm fetched and compiled
//     first) and later ones of the longest loop, from the request to its
//     reply, and the worker's own time;
//   - the playing loop meanwhile, as an AudioWorklet on its voice hears it:
//     the frames it heard against the frames of the context's clock, the
//     longest run of digital zeros, and the largest step between two samples
//     against the largest before the renders (over more than one pass);
//   - the app's main-thread time per frame meanwhile.
//
//   node bench/web/practice_figures.mjs [--rate N] [--renders N]   (after scripts/web.sh build)

import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchBrowser} from '../../tests/web/support/browser.mjs';
import {serveSite} from '../../web/serve.mjs';

import {option} from './options.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.RP_WEB_SITE || path.join(root, 'build-web/site');
const rate = option('--rate', 4);
const renders = option('--renders', 5);
const phone = {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true};
const sleep = (time) => new Promise((resolve) => setTimeout(resolve, time));
const ms = (value) => value.toFixed(0) + ' ms';

// Sample frames of a FLAC file, from its STREAMINFO block (36 bits).
function flacFrames(file) {
  const head = fs.readFileSync(file).subarray(0, 26);
  return (head[21] & 0x0f) * 2 ** 32 + head.readUInt32BE(22);
}

// The longest of the pads' loops.
function longestLoop() {
  const catalogue = JSON.parse(fs.readFileSync(path.join(root, 'data/catalogue.json'), 'utf8'));
  let longest = null;
  for (const name of new Set(catalogue.pads.map((pad) => pad.recording))) {
    const frames = flacFrames(path.join(site, 'recordings', name + '.flac'));
    if (!longest || frames > longest.frames) longest = {name, frames};
  }
  return longest.name;
}

// An AudioWorklet on the playing voice: how many frames it heard, its longest
// run of exact zeros and its largest step between neighbouring samples.
const TAP = `
class Tap extends AudioWorkletProcessor {
  constructor() {
    super();
    this.frames = 0; this.zeros = 0; this.longestZeros = 0; this.step = 0; this.last = null;
    this.port.onmessage = () => this.port.postMessage(
        {frames: this.frames, longestZeros: this.longestZeros, step: this.step});
  }
  process(inputs) {
    const channel = inputs[0] && inputs[0][0];
    if (!channel) return true;
    for (let i = 0; i < channel.length; i++) {
      const s = channel[i];
      this.zeros = s === 0 ? this.zeros + 1 : 0;
      if (this.zeros > this.longestZeros) this.longestZeros = this.zeros;
      if (this.last !== null) this.step = Math.max(this.step, Math.abs(s - this.last));
      this.last = s;
    }
    this.frames += channel.length;
    return true;
  }
}
registerProcessor('rp-tap', Tap);
`;

async function pagePoint(page, x, y) {
  return page.evaluate((vx, vy) => {
    const box = document.getElementById('rp-canvas').getBoundingClientRect();
    return {
      x: box.left + vx * box.width / 720,
      y: box.top + vy * box.height / window.rhythmpads.canvas.designHeight
    };
  }, x, y);
}

const {server, url} = await serveSite(site);
const browser = await launchBrowser();
try {
  const longest = longestLoop();
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone);
  await page.goto(url + '?start-screen=room_1_sharqy_1&trace=1');
  await page.waitForFunction(() => window.rhythmpads && window.rhythmpads.stats.firstFrameAt);
  const session = await page.createCDPSession();

  // A press on the first pad (its centre), and its loop sounding.
  const trace = await page.evaluate(() => JSON.parse(window.rhythmpadsTrace.at(-1)));
  const pad = trace.instances.find((i) => i.type === 'sngs_1');
  const point = await pagePoint(page, (pad.bbox[0] + pad.bbox[2]) / 2,
                                (pad.bbox[1] + pad.bbox[3]) / 2 - trace.view_y);
  await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point]});
  await sleep(40);
  await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.waitForFunction(
      () => window.rhythmpads.audio.voices.some((v) => v && v.source), {timeout: 20000});
  await page.evaluate(async (code) => {
    const audio = window.rhythmpads.audio;
    const module = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    await audio.context.audioWorklet.addModule(module);
    const tap = new AudioWorkletNode(audio.context, 'rp-tap');
    const mute = audio.context.createGain();
    mute.gain.value = 0;
    tap.connect(mute).connect(audio.context.destination);
    audio.voices.find((v) => v && v.source).node.connect(tap);
    window.rpTap = () => new Promise((resolve) => {
      tap.port.onmessage = (event) => resolve(event.data);
      tap.port.postMessage('report');
    });
  }, TAP);
  // The loop's own largest step, over more than one pass of it; and the
  // main thread's frames with the CPU slowed and no render.
  const passMs = await page.evaluate(() => {
    const voice = window.rhythmpads.audio.voices.find((v) => v && v.source);
    return voice.source.buffer.duration * 1000;
  });
  await session.send('Emulation.setCPUThrottlingRate', {rate});
  const idleFrom = await page.evaluate(() => window.rhythmpads.stats.frameMs.length);
  await sleep(passMs + 1000);
  const before = await page.evaluate(() => window.rpTap());
  const idleMs =
      await page.evaluate((from) => window.rhythmpads.stats.frameMs.slice(from), idleFrom);

  const framesFrom = await page.evaluate(() => window.rhythmpads.stats.frameMs.length);
  const timeAt = await page.evaluate(() => window.rhythmpads.audio.context.currentTime);
  const times = [];
  for (let i = 0; i < renders; i++) {
    times.push(await page.evaluate(async (name) => {
      const begin = performance.now();
      const reply = await window.rhythmpads.synth.render({recording: name});
      return {wall: performance.now() - begin, worker: reply.ms, problem: reply.problem,
              frames: reply.loop ? reply.loop.length : 0};
    }, longest));
  }
  const during = await page.evaluate(() => window.rpTap());
  const frameMs =
      await page.evaluate((from) => window.rhythmpads.stats.frameMs.slice(from), framesFrom);
  const {audioSeconds, sampleRate} = await page.evaluate((from) => {
    const context = window.rhythmpads.audio.context;
    return {audioSeconds: context.currentTime - from, sampleRate: context.sampleRate};
  }, timeAt);
  await session.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await context.close();

  const problems = times.filter((t) => t.problem);
  if (problems.length > 0) throw new Error('a render failed: ' + problems[0].problem);
  const [first, ...later] = times;
  console.log(`practice render of the longest loop (${longest}, ${times[0].frames} frames, ` +
              `${(times[0].frames / 48000).toFixed(2)} s) in Chromium with the CPU slowed ` +
              `${rate}x (at most 1500 ms):`);
  console.log(`  first render, the worker started: ${ms(first.wall)} (the worker's own ` +
              `${ms(first.worker)})`);
  console.log(`  later renders: ${later.map((t) => ms(t.wall)).join(', ')} (the worker's own ` +
              `${later.map((t) => ms(t.worker)).join(', ')})`);
  console.log(`  the playing loop meanwhile: ${during.frames - before.frames} frames heard in ` +
              `${Math.round(audioSeconds * sampleRate)} frames of the context's clock ` +
              `(${sampleRate} Hz); longest run of digital zeros ${during.longestZeros} samples; ` +
              `largest step ${during.step.toFixed(4)}, before the renders ` +
              `${before.step.toFixed(4)}`);
  const worst = (values) => (values.length ? Math.max(...values) : 0).toFixed(2) + ' ms';
  console.log(`  the app's main-thread time per frame meanwhile: worst ${worst(frameMs)} over ` +
              `${frameMs.length} frames; with no render, worst ${worst(idleMs)} over ` +
              `${idleMs.length} frames (both with the CPU slowed ${rate}x)`);
} finally {
  await browser.close();
  server.close();
}
