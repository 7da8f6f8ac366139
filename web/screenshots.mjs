// Screenshots of the page on a phone-sized viewport (412 x 915 CSS pixels at
// device pixel ratio 2.6), for docs/: the landing page, room 1 with a loop
// playing, the Turkish screen and the availability message.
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

async function shot(query, name, {frame = 30, tap = null} = {}) {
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
} finally {
  await browser.close();
  server.close();
}
