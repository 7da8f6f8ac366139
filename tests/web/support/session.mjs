// One browser per test file, and per test a server of its own with the app
// open on it, closed again when the test ends.
import {after, before} from 'node:test';

import {AppPage} from './app_page.mjs';
import {launchBrowser} from './browser.mjs';
import {startSite} from './site.mjs';

// Launches the file's browser before its tests; returns a getter for it.
export function sharedBrowser() {
  let browser = null;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
  });
  return () => browser;
}

// Starts a site with `routes` and opens the app on it with the query
// `options` (or options(site)), `init` run before the page's scripts, in
// `viewport` (a phone unless given). Both go when test `t` ends.
export async function openApp(t, browser, {routes = {}, options = {}, init = [], viewport} = {}) {
  const site = await startSite({routes});
  let app = null;
  t.after(async () => {
    if (app) await app.close().catch(() => {});
    await site.stop();
  });
  app = await AppPage.open(
      browser, site, typeof options === 'function' ? options(site) : options, {init, viewport});
  return {site, app};
}
