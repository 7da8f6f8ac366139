// Screenshots of the page on a phone-sized viewport (412 x 915 CSS pixels at
// device pixel ratio 2.6), for docs/: the landing page, room 1 with a loop
// playing, the Turkish screen, the availability message, and the practice
// sheet open over room 1 (as it opens, and with settings from the address).
//
//   node web/screenshots.mjs OUT_DIR          (after scripts/web.sh build)

import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchBrowser} from '../tests/web/support/browser.mjs';
import {serveSite} from './serve.mjs';

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const out = process.argv[2] || path.join(root, 'docs');
const phone = {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The availability flag is "0" for the message's picture.
let flag = '1';
const {server, url} = await serveSite(path.join(root, 'build-web/site'), {
  route: (request, response) => {
    if (!request.url.startsWith('/quembri/serveronoff/test.txt')) return false;
    response.writeHead(200, {'Content-Type': 'text/plain'});
    response.end(flag);
    return true;
  },
});
const browser = await launchBrowser();

// View pixels of the centre of the first instance of `type` in the last frame.
async function centreOf(page, type) {
  return page.evaluate((wanted) => {
    const trace = window.rhythmpadsTrace;
    const frame = JSON.parse(trace[trace.length - 1]);
    const [left, top, right, bottom] = frame.instances.find((i) => i.type === wanted).bbox;
    return [(left + right) / 2, (top + bottom) / 2 - frame.view_y];
  }, type);
}

async function shot(query, name, {frame = 30, tap = null, then = []} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone);
  await page.goto(url + '?trace=1&today=2026-12-23' + query);
  await page.waitForFunction((f) => (window.rhythmpadsTrace || []).length > f, {timeout: 20000},
                             frame);
  if (tap) {
    const point = await page.evaluate(([x, y]) => {
      const box = document.getElementById('rp-canvas').getBoundingClientRect();
      return {x: box.left + x * box.width / 720, y: box.top + y * box.height / (window.rhythmpads ? window.rhythmpads.canvas.designHeight : 1280)};
    }, tap);
    await page.touchscreen.tap(point.x, point.y);
    // The picture shows the loop playing, once its recording has come.
    await page.waitForFunction(() => {
      const trace = window.rhythmpadsTrace || [];
      return trace.length > 0 && JSON.parse(trace[trace.length - 1]).readout !== null;
    }, {timeout: 20000});
    await sleep(400);
  }
  // Presses on instances by type, each a few frames apart, once no practice
  // render is on its way.
  if (then.length > 0) {
    await page.waitForFunction(() => {
      const trace = window.rhythmpadsTrace;
      const practice = JSON.parse(trace[trace.length - 1]).practice;
      return practice && !practice.rendering;
    }, {timeout: 20000});
  }
  for (const type of then) {
    const [x, y] = await centreOf(page, type);
    const point = await page.evaluate(([vx, vy]) => {
      const box = document.getElementById('rp-canvas').getBoundingClientRect();
      return {x: box.left + vx * box.width / 720,
              y: box.top + vy * box.height / window.rhythmpads.canvas.designHeight};
    }, [x, y]);
    await page.touchscreen.tap(point.x, point.y);
    await sleep(300);
  }
  await page.screenshot({path: path.join(out, name)});
  console.log(path.join(out, name));
  await context.close();
}

try {
  await shot('', 'web_first_page.png', {frame: 200});
  await shot('&start-screen=room_1_sharqy_1', 'web_room_1_sharqy_1.png', {tap: [222, 592]});
  await shot('&start-screen=room6_turky', 'web_room6_turky.png', {tap: [360, 470]});
  flag = '0';
  await shot('', 'web_availability_message.png', {frame: 200});
  flag = '1';
  await shot('&start-screen=room_1_sharqy_1', 'web_practice_sheet.png',
             {tap: [222, 592], then: ['rhythm_readout']});
  await shot('&start-screen=room_1_sharqy_1&practice=' +
                 encodeURIComponent('bpm=80,count-in=1,click=1,mute=frame,trainer=80:120:4:2'),
             'web_practice_sheet_set.png', {tap: [222, 592], then: ['rhythm_readout']});
} finally {
  await browser.close();
  server.close();
}
