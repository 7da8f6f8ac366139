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
// every input event it is sent).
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
  return browser().waitForTarget((target) => target.url() === url, {timeout: 5000});
}

const hasTab = (url) => browser().targets().some((target) => target.url() === url);

// Presses the button and lifts the finger; resolves to the new tab's target
// and whether it was there before the lift.
async function pressAndLift(app, type, url) {
  const tab = tabAt(url);
  const {x, y} = await app.centreOf(type);
  const at = await app.toCss(x, y);
  await app.page.touchscreen.touchStart(at.cssX, at.cssY);
  await pause(400);
  const beforeLift = hasTab(url);
  // A hidden tab takes no input: the app's tab comes back first.
  if (beforeLift) await app.page.bringToFront();
  await app.page.touchscreen.touchEnd();
  const target = await tab;
  await app.page.bringToFront();
  await app.waitFrames(2);
  return {target, beforeLift};
}

describe('links', () => {
  const storePage = (id) => () => STORE + '/store/apps/details?id=' + id;
  const policy = (site) => site.origin + POLICY_PATH;
  const cases = [
    {
      name: 'a store link opens its store page when the finger lifts',
      type: 'go_velmora',
      url: storePage('com.quembri.velmora'),
      before: false
    },
    {
      name: 'the store link that acts at the press opens its store page',
      type: 'quennel_o',
      url: storePage('com.companyname.galvidi')
    },
    {
      name: 'the privacy policy opens at the page\'s origin, with no opener',
      type: 'privecy_policy_o',
      url: policy,
      loads: true
    },
    {
      name: 'on a phone the privacy policy asked for at the press opens as the finger lifts',
      type: 'privecy_policy_o',
      url: policy,
      init: [touchActivatesOnLift],
      before: false
    },
  ];
  for (const c of cases) {
    test(c.name, async (t) => {
      const {site, app} = await openApp(t, browser(), {
        options: {'start-screen': 'first_page', store: STORE},
        init: c.init || [],
      });
      await app.waitForFrame(5);
      const url = c.url(site);
      const from = await app.traceLength();
      const {target, beforeLift} = await pressAndLift(app, c.type, url);
      if (c.before !== undefined) assert.equal(beforeLift, c.before, 'tab before the lift');
      assert.equal(target.type(), 'page');
      const opened = callsOf(await app.frames(from), 'open_url').map((call) => call.url);
      assert.deepEqual(opened, [url], 'asked for once');
      await pause(300);
      assert.equal(browser().targets().filter((tt) => tt.url() === url).length, 1, 'one tab');
      if (c.loads) {
        const page = await target.page();
        await page.waitForFunction(() => document.readyState === 'complete', {timeout: 5000});
        const seen =
            await page.evaluate(() => ({opener: window.opener, text: document.body.innerText}));
        assert.equal(seen.opener, null);
        assert.equal(
            seen.text.trim(), fs.readFileSync(path.join(siteRoot, POLICY_PATH), 'utf8').trim());
      }
    });
  }
});
