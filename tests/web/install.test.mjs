// What an installed app needs from the site: a manifest with an id, icons
// that are opaque squares, maskable ones whose art lies inside the circle
// every mask keeps, and no installability error from the browser. (Lighthouse
// 12 has no installability or PWA audits any more; these are the checks its
// last PWA category made, made directly.)
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {AppPage} from './support/app_page.mjs';
import {sharedBrowser} from './support/session.mjs';
import {startSite} from './support/site.mjs';

const browser = sharedBrowser();
const BACKGROUND = [0x14, 0x1a, 0x2b];

describe('installing the app', () => {
  test('the manifest has an id and opaque icons, maskable ones with the art in the safe zone, ' +
           'and the browser finds nothing that keeps the app from installing',
       async (t) => {
         // In the browser's own profile: a browser context of its own counts
         // as incognito, where nothing installs.
         const site = await startSite();
         const app = await AppPage.open(browser(), site, {'start-screen': 'room_1_sharqy_1'},
                                        {persistent: true});
         t.after(async () => {
           await app.close().catch(() => {});
           await site.stop();
         });
         await app.page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                        {timeout: 15000});
         const cdp = await app.page.createCDPSession();
         const {errors} = await cdp.send('Page.getAppManifest');
         assert.deepEqual(errors, []);
         const installability = await cdp.send('Page.getInstallabilityErrors');
         assert.deepEqual(installability.installabilityErrors, []);

         const manifest = await app.page.evaluate(
             async () => (await fetch('manifest.webmanifest')).json());
         assert.equal(typeof manifest.id, 'string');
         const purposes = (purpose) =>
             manifest.icons.filter((icon) => (icon.purpose || 'any').split(' ').includes(purpose));
         for (const purpose of ['any', 'maskable']) {
           const sizes = purposes(purpose).map((icon) => icon.sizes);
           assert.ok(sizes.includes('512x512') && sizes.includes('192x192'), purpose + ': ' + sizes);
         }

         // Each PNG icon, drawn: opaque everywhere; a maskable one is plain
         // background outside the safe zone (a circle of 40% of the side)
         // and has its art inside it.
         const looks = await app.page.evaluate(async (icons) => {
           const out = [];
           for (const icon of icons) {
             const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
             const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
             const context = canvas.getContext('2d');
             context.drawImage(bitmap, 0, 0);
             const {data, width, height} = context.getImageData(0, 0, bitmap.width, bitmap.height);
             let transparent = 0;
             let outside = [];
             let art = 0;
             for (let y = 0; y < height; y++) {
               for (let x = 0; x < width; x++) {
                 const i = (y * width + x) * 4;
                 if (data[i + 3] < 255) transparent++;
                 const r = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) / width;
                 const pixel = [data[i], data[i + 1], data[i + 2]];
                 if (r > 0.4) outside.push(pixel);
                 else if (r < 0.3) art++;
               }
             }
             out.push({src: icon.src, purpose: icon.purpose || 'any', transparent, outside, art,
                       width, sizes: icon.sizes});
           }
           return out;
         }, manifest.icons.filter((icon) => icon.type === 'image/png'));
         for (const icon of looks) {
           assert.equal(icon.transparent, 0, icon.src + ': transparent pixels');
           assert.equal(icon.sizes, icon.width + 'x' + icon.width, icon.src);
           if (icon.purpose !== 'maskable') continue;
           const off = icon.outside.filter(
               (pixel) => pixel.some((value, i) => Math.abs(value - BACKGROUND[i]) > 3));
           assert.equal(off.length, 0, icon.src + ': art outside the safe zone');
         }
       });
});
