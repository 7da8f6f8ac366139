// The site's fonts are cut down to the app's characters: every character of
// the data files' texts and of the app's own messages that the full font
// draws is still in the subset, and Arabic keeps its joining forms.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {sharedBrowser} from './support/session.mjs';
import {siteRoot, startSite} from './support/site.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const PYTHON = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';

// Code points the font maps, and the names of the glyphs its layout
// features can reach (the joining forms of Arabic are there, not in cmap).
function fontFacts(file) {
  const script = [
    'import json, sys',
    'from fontTools.ttLib import TTFont',
    'font = TTFont(sys.argv[1])',
    'gsub = font["GSUB"].table if "GSUB" in font else None',
    'features = sorted({r.FeatureTag for r in gsub.FeatureList.FeatureRecord}) if gsub else []',
    'print(json.dumps({"cmap": sorted(font.getBestCmap()), "glyphs": len(font.getGlyphOrder()),',
    '                  "features": features}))',
  ].join('\n');
  return JSON.parse(execFileSync(PYTHON, ['-c', script, file], {encoding: 'utf8'}));
}

// Every string of the data files, keys included.
function dataStrings() {
  const found = [];
  const walk = (value) => {
    if (typeof value === 'string') {
      found.push(value);
    } else if (value && typeof value === 'object') {
      for (const [key, inner] of Object.entries(value)) {
        found.push(key);
        walk(inner);
      }
    }
  };
  const visit = (dir) => {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) visit(full);
      else if (entry.name.endsWith('.json')) walk(JSON.parse(fs.readFileSync(full, 'utf8')));
    }
  };
  visit(path.join(repoRoot, 'data'));
  return found;
}

// The availability message, which the app's code holds.
const MESSAGE = 'التطبيق قيد التحديث, حاول في وقت اخر';

const usedCodes = [...new Set([...dataStrings(), MESSAGE].join(''))]
                      .map((c) => c.codePointAt(0)).filter((code) => code >= 0x20);
const isArabic = (code) => code >= 0x0600 && code <= 0x06ff;
const arabicTexts = [...new Set([...dataStrings(), MESSAGE].filter(
    (text) => [...text].some((c) => isArabic(c.codePointAt(0)))))];
const browser = sharedBrowser();

// The font file a face was cut from: "Noto Sans Arabic Bold" is fontconfig's
// "Noto Sans Arabic:style=Bold".
function fullFont(name) {
  const at = name.lastIndexOf(' ');
  const pattern = name.slice(0, at) + ':style=' + name.slice(at + 1);
  return execFileSync('fc-match', ['-f', '%{file}', pattern], {encoding: 'utf8'});
}

const faces = JSON.parse(
    fs.readFileSync(path.join(siteRoot, 'index.html'), 'utf8')
        .match(/var rhythmpadsFonts = (\[.*\]);/)[1]);

describe('the site\'s fonts', () => {
  test('the data has Arabic text to check', () => {
    assert.ok(usedCodes.some(isArabic));
  });

  for (const face of faces) {
    test(face.family + ' keeps every character the app draws that the full font has',
         () => {
           const whole = fontFacts(fullFont(face.family));
           const subset = fontFacts(path.join(siteRoot, face.url));
           const inFull = new Set(whole.cmap);
           const inSubset = new Set(subset.cmap);
           const lost = usedCodes.filter((code) => inFull.has(code) && !inSubset.has(code));
           assert.deepEqual(lost.map((code) => String.fromCodePoint(code)), []);
           assert.ok(subset.glyphs < whole.glyphs, 'the subset is smaller');
           if (face.family.includes('Arabic')) {
             assert.deepEqual(usedCodes.filter((c) => isArabic(c) && !inSubset.has(c)), []);
             for (const joining of ['init', 'medi', 'fina']) {
               assert.ok(subset.features.includes(joining), joining);
             }
           }
         });
  }

  // Joined Arabic is narrower or wider than its letters apart, so a subset
  // that lost joining forms draws other widths than the full font.
  test('Arabic drawn with the subsets joins as with the full fonts', async (t) => {
    const arabic = faces.filter((face) => face.family.includes('Arabic'));
    assert.ok(arabic.length > 0);
    const routes = {};
    for (const face of arabic) {
      routes['/full/' + encodeURIComponent(face.family)] = (request, response) => {
        response.writeHead(200, {'Content-Type': 'font/ttf'});
        response.end(fs.readFileSync(fullFont(face.family)));
      };
    }
    const site = await startSite({routes});
    t.after(() => site.stop());
    const page = await browser().newPage();
    t.after(() => page.close());
    await page.goto(site.url + 'PrivacyPolicyPlimbarto.txt');
    const widths = await page.evaluate(async (faces, texts) => {
      const context = document.createElement('canvas').getContext('2d');
      const measure = async (family, url) => {
        document.fonts.add(await new FontFace(family, 'url(' + url + ')').load());
        context.font = 'bold 30px "' + family + '"';
        context.direction = 'rtl';
        return texts.map((text) => context.measureText(text).width);
      };
      const out = [];
      for (const face of faces) {
        out.push({
          family: face.family,
          subset: await measure('subset ' + face.family, face.url),
          full: await measure('full ' + face.family, 'full/' + encodeURIComponent(face.family)),
        });
      }
      return out;
    }, arabic, arabicTexts);
    for (const face of widths) {
      assert.deepEqual(face.subset, face.full, face.family);
    }
  });
});
