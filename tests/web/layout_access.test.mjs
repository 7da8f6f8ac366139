// The page on a phone (412 x 915 CSS px): text and touch areas sized for
// fingers, the view grown to the screen's shape with no bands and no layout
// shift, and what a screen reader is told.
//
// Sizes are in CSS px. A text's size is its font's pixel size (the em size
// given to the canvas) times every scale between it and the page's canvas
// (the transform it is drawn with, and the scale at which a sprite that
// holds it is drawn), over the device pixel ratio. A control's size is its hit box in the trace (the area in which a
// press reaches it) times the canvas's CSS width over the view's 720 units.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {PHONE} from './support/app_page.mjs';
import {openApp, sharedBrowser} from './support/session.mjs';
import {callsOf, readData} from './support/trace.mjs';

const browser = sharedBrowser();
const SMALLEST_TEXT = 12;    // CSS px
const SMALLEST_TARGET = 44;  // CSS px each way
const AD_CLOSE = {x: 660, y: 60};  // the interstitial's close control, in view pixels

const REGIONS = [
  ['sharq_1_bl', 'room_1_sharqy_1'], ['sharqy_2_bl', 'room2_sharqy_2'],
  ['iraq_blo_s', 'room3_iraqy'], ['khaleeg_b_obj', 'room4_khaleej'],
  ['maghrib_b_obj', 'room5_mgharby'], ['turk_b_obj', 'room6_turky'],
  ['irany_b_obj', 'room7_irany'], ['kurdy_b_obj', 'room8_kurdy'], ['ymani_b_o', 'room9_ymani'],
];
const PAD_TYPES = new Set(readData('catalogue.json').pads.map((p) => p.pad_type));
const CONTROLS = new Set([
  ...REGIONS.map(([type]) => type), 'go_app', 'exittttt', 'blu_obj', 'stoop', 'go_velmora',
  'go_triskodal', 'go_pandilo', 'go_morvasten', 'go_quennel', 'go_sarbitola', 'go_lumetra',
  'go_dorvikset', 'go_fennaro', 'quennel_o', 'privecy_policy_o', 'share_app_o', 'bar_pitch',
  'bar_vol_o', 'slider_pitch', 'slider_vol_final_o', ...PAD_TYPES,
]);
// A knob and its own track are one control: the knob lies on the track.
const ONE_CONTROL = [['slider_pitch', 'bar_pitch'], ['slider_vol_final_o', 'bar_vol_o']];

// Runs in the page before its scripts: every text that reaches the page's
// canvas with its CSS px size, and every layout shift. Text is followed
// through the canvases it is drawn into: a sprite's text baked at one scale
// and that sprite drawn smaller shows smaller, and so it is counted.
function watchTextAndShifts() {
  const texts = new WeakMap();  // canvas -> Map(text + size -> {text, px}), in its pixels
  const into = (canvas) => {
    if (!texts.has(canvas)) texts.set(canvas, new Map());
    return texts.get(canvas);
  };
  const scaleOf = (g) => {
    const m = g.getTransform();
    return Math.hypot(m.a, m.b);
  };
  const add = (canvas, text, px) => into(canvas).set(text + '@' + px.toFixed(3), {text, px});
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function(text, ...rest) {
    const px = parseFloat(this.font.match(/([\d.]+)px/)[1]);
    add(this.canvas, String(text), px * scaleOf(this));
    return fill.call(this, text, ...rest);
  };
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function(image, ...args) {
    if (image instanceof HTMLCanvasElement && texts.has(image)) {
      // (dx, dy), (dx, dy, dw, dh) or (sx, sy, sw, sh, dx, dy, dw, dh)
      const factor = args.length === 8 ? args[6] / args[2] :
          args.length === 4            ? args[2] / image.width :
                                         1;
      const scale = factor * scaleOf(this);
      for (const {text, px} of texts.get(image).values()) add(this.canvas, text, px * scale);
    }
    return draw.call(this, image, ...args);
  };
  window.rpTestTexts = () => {
    const main = document.getElementById('rp-canvas');
    return [...into(main).values()].map(
        ({text, px}) => ({text, css: px / window.devicePixelRatio}));
  };
  window.rpTestShifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.rpTestShifts.push(entry.value);
  }).observe({type: 'layout-shift', buffered: true});
}

function overlaps(a, b) {
  return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

function sameControl(a, b) {
  return ONE_CONTROL.some(([x, y]) => (a === x && b === y) || (a === y && b === x));
}

// Every fault of the frame's controls: too small, or overlapping a
// neighbour's touch area.
function targetFaults(frame, cssPerUnit) {
  const faults = [];
  const controls = frame.instances.filter((i) => CONTROLS.has(i.type));
  for (const c of controls) {
    const [left, top, right, bottom] = c.bbox;
    const w = (right - left) * cssPerUnit;
    const h = (bottom - top) * cssPerUnit;
    if (w < SMALLEST_TARGET || h < SMALLEST_TARGET) {
      faults.push(`${frame.screen}: ${c.type} is ${w.toFixed(1)}x${h.toFixed(1)} CSS px`);
    }
  }
  for (let i = 0; i < controls.length; i++) {
    for (let j = i + 1; j < controls.length; j++) {
      const [a, b] = [controls[i], controls[j]];
      if (!sameControl(a.type, b.type) && overlaps(a.bbox, b.bbox)) {
        faults.push(`${frame.screen}: ${a.type} and ${b.type} overlap`);
      }
    }
  }
  return faults;
}

describe('sized for fingers on a phone', () => {
  test('no text under 12 CSS px and no control under 44x44 CSS px, none overlapping, on ' +
           'every screen with a loop playing and the knobs at both ends',
       async (t) => {
         const {app} = await openApp(
             t, browser(), {options: {today: '2026-03-01'}, init: [watchTextAndShifts]});
         await app.waitForFrame(185);
         const seen = [await app.lastFrame()];
         for (const [button, screen] of REGIONS) {
           const from = await app.traceLength();
           await app.tapOn(button);
           const entered = await app.waitFrames(2);
           assert.equal(entered.screen, screen);
           // The advert counter may bring an interstitial: its close control
           // is in the top right corner (and its text is measured too).
           if (callsOf(await app.frames(from), 'ads_show_interstitial').length > 0) {
             await app.tap(AD_CLOSE.x, AD_CLOSE.y);
             await app.waitFrames(2);
           }
           const pad = entered.instances.find((i) => PAD_TYPES.has(i.type));
           await app.tapOn(pad.type);
           // Both knobs to the right end and the tempo knob to the left, so
           // that their touch areas are checked along the whole travel.
           for (const [knob, x] of [['slider_pitch', 719], ['slider_vol_final_o', 719],
                                    ['slider_pitch', 0]]) {
             const at = await app.centreOf(knob);
             await app.touchDown(at.x, at.y);
             await app.touchMove(x, at.y);
             seen.push(await app.lastFrame());
             await app.touchUp();
           }
           seen.push(await app.waitFrames(2));
         }
         const cssWidth = await app.page.$eval('#rp-canvas', (c) => c.getBoundingClientRect().width);
         assert.equal(Math.round(cssWidth), PHONE.width);
         const faults = seen.flatMap((f) => targetFaults(f, cssWidth / 720));
         assert.deepEqual(faults, []);
         const sides = seen.flatMap((f) => f.instances.filter((i) => CONTROLS.has(i.type)))
                           .map((i) => ({
                                  type: i.type,
                                  side: Math.min(i.bbox[2] - i.bbox[0], i.bbox[3] - i.bbox[1]) *
                                      cssWidth / 720
                                }))
                           .sort((a, b) => a.side - b.side);
         t.diagnostic(`smallest control side: ${sides[0].side.toFixed(2)} CSS px (${sides[0].type})`);

         const texts = await app.page.evaluate(() => window.rpTestTexts());
         assert.ok(texts.some((x) => x.text === 'TEMPO'), 'the slider captions were drawn');
         assert.ok(texts.some((x) => /BPM/.test(x.text)), 'the readout was drawn');
         const smallest = texts.reduce((a, b) => (b.css < a.css ? b : a));
         t.diagnostic(`smallest text: ${smallest.css.toFixed(2)} CSS px ("${smallest.text}")`);
         const small = texts.filter((x) => x.css < SMALLEST_TEXT - 1e-9)
                           .map((x) => `"${x.text}" at ${x.css.toFixed(2)} CSS px`);
         assert.deepEqual([...new Set(small)], []);
       });
});

describe('the practice sheet on a phone', () => {
  test('open over a playing loop with its trainer on: every control at least 44x44 CSS px, ' +
           'inside the view and apart from its neighbours, and no text under 12 CSS px',
       async (t) => {
         const {app} = await openApp(
             t, browser(),
             {options: {'start-screen': 'room_1_sharqy_1'}, init: [watchTextAndShifts]});
         await app.waitForFrame(5);
         await app.tapOn('sngs_1');
         await app.waitFrames(2);
         await app.tapOn('rhythm_readout');
         await app.tapOn('practice_trainer');
         const frame = await app.waitFrames(2);
         assert.equal(frame.practice.sheet_open, true);
         const cssPerUnit =
             (await app.page.$eval('#rp-canvas', (c) => c.getBoundingClientRect().width)) / 720;
         const controls = frame.instances.filter(
             (i) => i.type.startsWith('practice_') && i.type !== 'practice_sheet');
         assert.ok(controls.length >= 20, controls.length + ' controls');
         const faults = [];
         for (const c of controls) {
           const [left, top, right, bottom] = c.bbox;
           const w = (right - left) * cssPerUnit;
           const h = (bottom - top) * cssPerUnit;
           if (w < SMALLEST_TARGET || h < SMALLEST_TARGET) {
             faults.push(`${c.type} is ${w.toFixed(1)}x${h.toFixed(1)} CSS px`);
           }
           if (left < 0 || right > 720 || top < frame.view_y || bottom > frame.view_y + frame.view_h) {
             faults.push(`${c.type} lies outside the view: ${c.bbox}`);
           }
         }
         for (let i = 0; i < controls.length; i++) {
           for (let j = i + 1; j < controls.length; j++) {
             if (overlaps(controls[i].bbox, controls[j].bbox)) {
               faults.push(`${controls[i].type} and ${controls[j].type} overlap`);
             }
           }
         }
         assert.deepEqual(faults, []);

         const texts = await app.page.evaluate(() => window.rpTestTexts());
         for (const label of ['Practice', 'Count-in', 'Skeleton', 'Every']) {
           assert.ok(texts.some((x) => x.text === label), `the sheet's "${label}" was drawn`);
         }
         const small = texts.filter((x) => x.css < SMALLEST_TEXT - 1e-9)
                           .map((x) => `"${x.text}" at ${x.css.toFixed(2)} CSS px`);
         assert.deepEqual([...new Set(small)], []);
       });
});

describe('the whole screen of a tall phone', () => {
  test('the view grows to the screen\'s shape: no bands, view_h over 1280, no layout shift, ' +
           'and the view still pans within the screen\'s bounds',
       async (t) => {
         const {app} = await openApp(
             t, browser(),
             {options: {'start-screen': 'room_1_sharqy_1'}, init: [watchTextAndShifts]});
         const first = await app.waitForFrame(5);
         const box = await app.page.$eval('#rp-canvas', (c) => {
           const r = c.getBoundingClientRect();
           return [r.left, r.top, r.width, r.height];
         });
         assert.deepEqual(box.map(Math.round), [0, 0, PHONE.width, PHONE.height], 'no bands');
         assert.equal(first.view_h, Math.round(720 * PHONE.height / PHONE.width));
         assert.ok(first.view_h > 1280);

         // A drag far up stops at the lower bound, one far down at the top.
         const bound = first.screen_h - first.view_h;
         await app.touchDown(710, first.view_h - 300);  // above the banner
         await app.touchMove(710, 10);
         await app.touchMove(710, 0);
         assert.equal((await app.lastFrame()).view_y, bound);
         await app.touchUp();
         await app.touchDown(710, 10);
         await app.touchMove(710, first.view_h - 10);
         assert.equal((await app.lastFrame()).view_y, 0);
         await app.touchUp();

         const shifts = await app.page.evaluate(() => window.rpTestShifts);
         assert.equal(shifts.reduce((a, b) => a + b, 0), 0, 'cumulative layout shift');
       });
});

describe('for screen readers', () => {
  test('the canvas is a labelled application, and a polite live region names the screen ' +
           'and what plays',
       async (t) => {
         const {app} = await openApp(t, browser(), {options: {'start-screen': 'room3_iraqy'}});
         await app.waitForFrame(5);
         const page = () => app.page.evaluate(() => {
           const canvas = document.getElementById('rp-canvas');
           const live = document.querySelector('[aria-live]');
           return {
             role: canvas.getAttribute('role'),
             label: canvas.getAttribute('aria-label'),
             politeness: live && live.getAttribute('aria-live'),
             said: live && live.textContent,
           };
         });
         const title = readData('screens/room3_iraqy.json').title;
         const before = await page();
         assert.equal(before.role, 'application');
         assert.match(before.label, /rhythmpads/);
         assert.equal(before.politeness, 'polite');
         assert.equal(before.said, title + '.');

         const pad = readData('catalogue.json').pads.find((p) => p.series === 3 && p.label);
         await app.tapOn(pad.pad_type);
         const {readout} = await app.waitFrames(2);
         assert.ok(readout, 'a loop plays');
         // Said once the press has settled: at most one update every 500 ms.
         const want = `${title}. Playing ${readout.name}, ${readout.meter}, ${readout.bpm} BPM.`;
         await app.page.waitForFunction(
             (text) => document.querySelector('[aria-live]').textContent === text,
             {timeout: 2000}, want).catch(() => {});
         assert.equal((await page()).said, want);
       });
});
