// Recordings on a phone's link, measured in Debian's headless Chromium: the
// page and its service worker share one slow-4G link (a proxy in front of the
// site). On room_1_sharqy_1, while its own recordings load and then while
// the background download of every recording runs, pads whose recordings are
// neither saved nor loaded yet are pressed one after another; each figure is
// from the touch event to its voice's start(). Also the recordings' size as
// the site ships them, and how long the whole download takes on that link.
//
//   node bench/web/offline_figures.mjs [--presses N]     (after scripts/web.sh build)

import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchBrowser} from '../../tests/web/support/browser.mjs';
import {SLOW_4G, startSlowLink} from '../../tests/web/support/slow_link.mjs';
import {serveSite} from '../../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.RP_WEB_SITE || path.join(root, 'build-web/site');
const argument = process.argv.indexOf('--presses');
const presses = argument > 0 ? Number(process.argv[argument + 1]) : 8;
const phone = {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true};
const sleep = (time) => new Promise((resolve) => setTimeout(resolve, time));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

function recordingsSize() {
  const folder = path.join(site, 'recordings');
  let bytes = 0;
  let files = 0;
  for (const file of fs.readdirSync(folder).filter((f) => f.endsWith('.ogg'))) {
    bytes += fs.statSync(path.join(folder, file)).size;
    files++;
  }
  return {files, bytes};
}

// Every pad of the screen, in content coordinates, and the view's offset
// and height.
async function screenPads(page, padTypes) {
  return page.evaluate((types) => {
    const frame = JSON.parse(window.rhythmpadsTrace[window.rhythmpadsTrace.length - 1]);
    return {
      viewY: frame.view_y,
      bound: frame.screen_h - frame.view_h,
      pads: frame.instances.filter((i) => types.includes(i.type)).map((i) => ({
        type: i.type,
        x: (i.bbox[0] + i.bbox[2]) / 2,
        y: (i.bbox[1] + i.bbox[3]) / 2,
      })),
    };
  }, padTypes);
}

async function touch(session, type, point) {
  await session.send('Input.dispatchTouchEvent',
                     {type, touchPoints: type === 'touchEnd' ? [] : [point]});
}

// Drags the view so that content point y shows at view y 600.
async function scrollTo(page, session, y) {
  const {viewY, bound} = await screenPads(page, []);
  const target = Math.min(Math.max(y - 600, 0), bound);
  if (Math.abs(target - viewY) < 1) return;
  const from = 640 + (target - viewY) / 2;
  await touch(session, 'touchStart', await pagePoint(page, 710, from));
  for (let k = 1; k <= 10; k++) {
    await sleep(20);
    await touch(session, 'touchMove', await pagePoint(page, 710, from - (target - viewY) * k / 10));
  }
  await touch(session, 'touchEnd', null);
  await sleep(100);
}

// In the page: the first of `list` whose recording is neither saved nor
// loaded nor on its way, or -1.
function fresh(list) {
  const audio = window.rhythmpads.audio;
  const offline = window.rhythmpads.offline;
  return list.findIndex((pad) => {
    const e = audio.entries[pad.sound];
    return !offline.saved[pad.sound] && !(e && (e.state === 'ready' || e.state === 'loading'));
  });
}

async function pagePoint(page, x, y) {
  return page.evaluate((vx, vy) => {
    const box = document.getElementById('rp-canvas').getBoundingClientRect();
    return {x: box.left + vx * box.width / 720, y: box.top + vy * box.height / 1280};
  }, x, y);
}

const {server, port} = await serveSite(site, {port: 0});
const link = await startSlowLink(port, SLOW_4G);
const browser = await launchBrowser();
try {
  const size = recordingsSize();
  console.log('recordings as the site ships them: ' + size.files + ' Ogg Vorbis files, ' +
              (size.bytes / 1e6).toFixed(2) + ' MB (at most 15 MB)');

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone);
  const base = 'http://127.0.0.1:' + link.port + '/';
  const opened = performance.now();
  await page.goto(base + '?trace=1&start-screen=room_1_sharqy_1', {timeout: 120000});
  // The worker's install fetches the shell over the same link; the presses
  // start once it controls the page.
  await page.waitForFunction(
      () => window.rhythmpadsTrace && window.rhythmpadsTrace.length > 5 &&
          navigator.serviceWorker.controller,
      {timeout: 120000});
  const session = await page.createCDPSession();
  const catalogue = JSON.parse(fs.readFileSync(path.join(root, 'data/catalogue.json'), 'utf8'));
  const soundOf = new Map(catalogue.pads.map((row) => [row.pad_type, row.sound]));
  const pads = (await screenPads(page, [...soundOf.keys()]))
                   .pads.map((p) => ({...p, sound: soundOf.get(p.type)}));

  // Half the presses while the screen's own recordings load, half once the
  // download of every recording runs; each on a pad neither saved nor loaded.
  const figures = [];
  for (let i = 0; i < presses; i++) {
    const phase = i < presses / 2 ? 'screen' : 'saving';
    if (phase === 'saving') {
      while (!await page.evaluate(() => !!window.rhythmpads.offline.active)) await sleep(100);
    }
    const choice = await page.evaluate(fresh, pads);
    if (choice < 0) break;
    const pad = pads.splice(choice, 1)[0];
    await scrollTo(page, session, pad.y);
    if (await page.evaluate(fresh, [pad]) < 0) {  // it came while the view moved
      i--;
      continue;
    }
    const {viewY} = await screenPads(page, []);
    const before = await page.evaluate(() => window.rhythmpads.stats.pressToStart.length);
    const point = await pagePoint(page, pad.x, pad.y - viewY);
    await touch(session, 'touchStart', point);
    await sleep(40);
    await touch(session, 'touchEnd', point);
    await page.waitForFunction(
        (n) => window.rhythmpads.stats.pressToStart.length > n, {timeout: 30000}, before);
    const ms = await page.evaluate(() => window.rhythmpads.stats.pressToStart.at(-1));
    figures.push({phase, ms});
    await sleep(1000);
  }
  const values = figures.map((f) => f.ms);
  console.log('press on a pad not yet downloaded, slow 4G, background download running: median ' +
              median(values).toFixed(0) + ' ms, worst ' + Math.max(...values).toFixed(0) +
              ' ms over ' + values.length + ' presses (at most 1000 ms); each: ' +
              figures.map((f) => f.ms.toFixed(0) + ' (' + f.phase + ')').join(' '));

  const done = () => page.evaluate(() => {
    const offline = window.rhythmpads.offline;
    return offline.ready && offline.queue.length === 0 && !offline.active;
  });
  while (!await done()) await sleep(500);
  const saved = await page.evaluate(() => window.rhythmpads.offline.savedRhythms());
  console.log('every recording saved for offline use on that link: ' + saved + ' rhythms ' +
              ((performance.now() - opened) / 1000).toFixed(1) + ' s after navigation, ' +
              (link.bytesDown() / 1e6).toFixed(2) + ' MB down in all');
  await context.close();
} finally {
  await browser.close();
  await link.close();
  server.close();
}
