// On a page served from a public host, the test options are ignored with one
// console line: no trace grows without bound, and nobody moves the date.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {AppPage} from './support/app_page.mjs';
import {launchBrowser} from './support/browser.mjs';
import {startSite} from './support/site.mjs';

const PUBLIC_HOST = 'rhythmpads.example';

describe('test options on a public host', () => {
  let browser = null;
  before(async () => {
    // The public name leads to the local site, as a real host would.
    browser = await launchBrowser({extraArgs: [`--host-resolver-rules=MAP ${PUBLIC_HOST} 127.0.0.1`]});
  });
  after(async () => {
    if (browser) await browser.close();
  });

  test('are ignored with one console line, and the app runs', async (t) => {
    const site = await startSite();
    t.after(() => site.stop());
    const publicSite = {...site, url: site.url.replace('127.0.0.1', PUBLIC_HOST)};
    const app = await AppPage.open(
        browser, publicSite, {trace: '1', today: '2026-13-45', 'start-screen': 'nowhere'});
    t.after(() => app.close());
    await app.page.waitForFunction(() => window.rhythmpads !== undefined, {timeout: 15000});
    await new Promise((resolve) => setTimeout(resolve, 500));
    const page = await app.page.evaluate(() => ({
      trace: window.rhythmpadsTrace === undefined,
      message: getComputedStyle(document.getElementById('rp-message')).display,
    }));
    assert.ok(page.trace, 'no trace is kept');
    assert.equal(page.message, 'none', 'a bad option stops nothing: it is not read');
    assert.equal(app.lines('rhythmpads: test options are ignored').length, 1, JSON.stringify(app.console));
  });
});
