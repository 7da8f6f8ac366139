// Link buttons in the browser: each opens its address once, in a new tab
// with no opener. (The new tab hides the app's tab, whose frames then pause.)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {openApp, sharedBrowser} from './support/session.mjs';
import {POLICY_PATH, siteRoot} from './support/site.mjs';
import {callsOf} from './support/trace.mjs';

const STORE = 'https://store.example.test';
const browser = sharedBrowser();

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs in the page: a phone's browser, where a touch grants the right to
// open a tab only as the finger lifts (this headless browser grants it on
// every input event it is sent, the press included).
function touchActivatesOnLift() {
  let active = false;
  Object.defineProperty(Navigator.prototype, 'userActivation', {
    configurable: true,
    get: () => ({isActive: active, hasBeenActive: active}),
  });
  window.addEventListener('pointerdown', () => {
    active = false;
  }, true);
  window.addEventListener('pointerup', () => {
    active = true;
  }, true);
}

function tabAt(url) {
  return browser().waitForTarget((target) => target.url() === url, {timeout: 10000});
}

const hasTab = (url) => browser().targets().some((target) => target.url() === url);

// Presses the button, holds it for a few frames and lifts the finger.
// Resolves to the addresses asked for while the finger was down, whether a
// tab was there before the lift, and the new tab's target.
async function pressHoldLift(app, type, url) {
  const tab = tabAt(url);
  tab.catch(() => {});  // awaited below; a timeout must not go unhandled before that
  const from = await app.traceLength();
  const {x, y} = await app.centreOf(type);
  await app.touchDown(x, y);
  await app.waitFrames(3);
  const whileDown = callsOf(await app.frames(from), 'open_url').map((call) => call.url);
  const beforeLift = hasTab(url);
  await app.lift();
  const target = await tab;
  await app.page.bringToFront();
  await app.waitFrames(2);
  const opened = callsOf(await app.frames(from), 'open_url').map((call) => call.url);
  return {whileDown, beforeLift, target, opened};
}

// Every case runs on a phone's terms (touchActivatesOnLift), so the app's
// tab keeps its frames until the finger lifts.
describe('links', () => {
  const storePage = (id) => () => STORE + '/store/apps/details?id=' + id;
  const policy = (site) => site.origin + POLICY_PATH;
  const cases = [
    {
      name: 'a store link opens its store page as the finger lifts over it',
      type: 'go_velmora',
      url: storePage('com.quembri.velmora'),
      asks: 'release'
    },
    {
      name: 'the store link that acts at the press asks at once and opens as the finger lifts',
      type: 'quennel_o',
      url: storePage('com.companyname.galvidi'),
      asks: 'press'
    },
    {
      name: 'the privacy policy opens at the page\'s origin in a tab with no opener',
      type: 'privecy_policy_o',
      url: policy,
      asks: 'press',
      loads: true
    },
  ];
  for (const c of cases) {
    test(c.name, async (t) => {
      const {site, app} = await openApp(t, browser(), {
        options: {'start-screen': 'first_page', store: STORE},
        init: [touchActivatesOnLift],
      });
      await app.waitForFrame(5);
      const url = c.url(site);
      const seen = await pressHoldLift(app, c.type, url);
      assert.deepEqual(
          seen.whileDown, c.asks === 'press' ? [url] : [], 'asked for at the ' + c.asks);
      assert.equal(seen.beforeLift, false, 'no tab while the finger is down');
      assert.equal(seen.target.type(), 'page');
      assert.deepEqual(seen.opened, [url], 'asked for once');
      await pause(300);
      assert.equal(browser().targets().filter((tt) => tt.url() === url).length, 1, 'one tab');
      if (c.loads) {
        const page = await seen.target.page();
        await page.waitForFunction(() => document.readyState === 'complete', {timeout: 5000});
        const shown =
            await page.evaluate(() => ({opener: window.opener, text: document.body.innerText}));
        assert.equal(shown.opener, null);
        assert.equal(
            shown.text.trim(), fs.readFileSync(path.join(siteRoot, POLICY_PATH), 'utf8').trim());
      }
    });
  }
});
