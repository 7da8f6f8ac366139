// The click of the first touch is at hand before it is needed: it loads with
// the shell, so that on a phone's slow link START sounds at once rather than
// a round trip later.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {AppPage} from './support/app_page.mjs';
import {sharedBrowser} from './support/session.mjs';
import {startSite} from './support/site.mjs';
import {SLOW_4G, startSlowLink} from './support/slow_link.mjs';

const browser = sharedBrowser();

// Runs in the page before its scripts: when the first finger came down, and
// when each source started.
function stampTouchAndStarts() {
  window.rpTestTouches = [];
  window.addEventListener('touchstart', () => window.rpTestTouches.push(performance.now()), true);
  window.rpTestStarts = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    window.rpTestStarts.push({at: performance.now(), loop: this.loop});
    return start.apply(this, args);
  };
}

describe('the click on a slow link', () => {
  test('START sounds within 50 ms of the touch, measured from the touch to the source\'s start()',
       async (t) => {
         const site = await startSite();
         const link = await startSlowLink(site.port, SLOW_4G);
         let app = null;
         t.after(async () => {
           if (app) await app.close().catch(() => {});
           await link.close();
           await site.stop();
         });
         app = await AppPage.open(browser(), {url: 'http://127.0.0.1:' + link.port + '/'},
                                  {today: '2026-03-01'}, {init: [stampTouchAndStarts]});
         await app.waitForFrame(200, 60000);
         assert.equal((await app.lastFrame()).screen, 'first_page');
         const {x, y} = await app.centreOf('go_app');
         const at = await app.toCss(x, y);
         // A quick tap: the finger down and up again, as a thumb does.
         await app.page.touchscreen.touchStart(at.cssX, at.cssY);
         await app.page.touchscreen.touchEnd();
         await app.page.waitForFunction(() => window.rpTestStarts.some((s) => !s.loop),
                                        {timeout: 10000});
         const {touch, start} = await app.page.evaluate(() => ({
           touch: window.rpTestTouches[0],
           start: window.rpTestStarts.find((s) => !s.loop).at,
         }));
         t.diagnostic(`touch to the click's start(): ${(start - touch).toFixed(1)} ms`);
         assert.ok(start - touch <= 50, `the click started ${Math.round(start - touch)} ms after`);
       });
});
