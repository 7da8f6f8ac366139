// The first visit on a phone's network, in Debian's headless Chromium: a
// phone's screen (412 x 915 CSS px at pixel ratio 2.625, touch, a mobile
// user agent), the CPU slowed 4x, and the slow-4G link (150 ms round trip,
// 200 kB/s down, 750 kbit/s up) in front of the server, shared by the page
// and its service worker. Each load is cold: a new browser with an empty
// profile.
//   - the first frame after navigation, median of the loads;
//   - bytes on the wire before frame 1 (the page's replies, headers
//     included, of every request started before it);
//   - what a first visit downloads twice, counted at the server, once the
//     worker has filled its cache;
//   - whether the availability gate had its answer by its frame 180.
//
//   node bench/web/first_load.mjs [LOADS]        (after scripts/web.sh build)
//
// RP_WEB_SITE names another built site, to compare with an older build.

import {launchBrowser} from '../../tests/web/support/browser.mjs';
import {startSite} from '../../tests/web/support/site.mjs';
import {SLOW_4G, startSlowLink} from '../../tests/web/support/slow_link.mjs';

const loads = Number(process.argv[2] || 5);
const PHONE = {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true};
const MOBILE_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                  'Chrome/124.0.0.0 Mobile Safari/537.36';
const CPU_SLOWDOWN = 4;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const sleep = (time) => new Promise((resolve) => setTimeout(resolve, time));

// Paths whose body went out more than once.
function duplicates(replies) {
  const counts = new Map();
  for (const r of replies.filter((r) => r.status === 200)) {
    const entry = counts.get(r.path) || {count: 0, bytes: 0};
    entry.count++;
    entry.bytes += r.bytes;
    counts.set(r.path, entry);
  }
  return [...counts].filter(([, e]) => e.count > 1).map(([p, e]) => ({path: p, ...e}));
}

async function coldLoad() {
  const site = await startSite();
  const link = await startSlowLink(site.port, SLOW_4G);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setUserAgent(MOBILE_UA);
    await page.setViewport(PHONE);
    const session = await page.createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', {rate: CPU_SLOWDOWN});
    const url = 'http://127.0.0.1:' + link.port + '/?trace=1&today=2026-06-01';
    await page.goto(url, {waitUntil: 'domcontentloaded', timeout: 60000});
    await page.waitForFunction(() => window.rhythmpads && window.rhythmpads.stats.firstFrameAt,
                               {timeout: 60000, polling: 50});
    const first = await page.evaluate(() => {
      const at = window.rhythmpads.stats.firstFrameAt;
      const navigation = performance.getEntriesByType('navigation')[0];
      const before = performance.getEntriesByType('resource').filter((e) => e.startTime < at);
      return {
        at,
        bytes: navigation.transferSize + before.reduce((sum, e) => sum + e.transferSize, 0),
        requests: 1 + before.length,
      };
    });
    // The launch decides in frame 180; the worker registers once the flag
    // has its answer and then fills its cache.
    await page.waitForFunction(() => (window.rhythmpadsTrace || []).length > 181,
                               {timeout: 60000, polling: 100});
    const screen = await page.evaluate(() => JSON.parse(window.rhythmpadsTrace[181]).screen);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                               {timeout: 60000, polling: 100});
    await sleep(500);
    return {...first, screen, twice: duplicates(site.replies), linkBytes: link.bytesDown()};
  } finally {
    await browser.close();
    await link.close();
    await site.stop();
  }
}

const results = [];
for (let i = 0; i < loads; i++) {
  const result = await coldLoad();
  results.push(result);
  console.log('  load ' + (i + 1) + ': first frame ' + result.at.toFixed(0) + ' ms, ' +
              (result.bytes / 1000).toFixed(1) + ' kB in ' + result.requests +
              ' requests before it; frame 181 on ' + result.screen + '; downloaded twice: ' +
              (result.twice.map((d) => d.path + ' x' + d.count).join(', ') || 'nothing') +
              '; ' + (result.linkBytes / 1e6).toFixed(2) + ' MB down the link in all');
}
console.log('first frame on slow 4G, CPU 4x, phone: median ' +
            median(results.map((r) => r.at)).toFixed(0) + ' ms over ' + loads +
            ' cold loads (at most 2000 ms)');
console.log('bytes on the wire before frame 1: median ' +
            (median(results.map((r) => r.bytes)) / 1000).toFixed(1) + ' kB (at most 350 kB)');
console.log('first-visit duplicate downloads: ' +
            Math.max(...results.map((r) => r.twice.length)) + ' paths, ' +
            (Math.max(...results.map((r) => r.twice.reduce((s, d) => s + d.bytes, 0))) / 1000)
                .toFixed(1) + ' kB (worst load)');
console.log('gate answered by frame 180: ' +
            results.filter((r) => r.screen === 'first_page').length + ' of ' + loads + ' loads');
