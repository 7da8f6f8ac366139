// What the page does with its recordings, seen from a test: the texts drawn
// on its canvas, its voices' sources, the worker's cache and the background
// download.

// Runs in the page before its scripts: every text drawn on a canvas is
// listed, so that a test sees what the readout strip says.
export function recordTexts() {
  window.rpTestTexts = [];
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function(text, ...rest) {
    window.rpTestTexts.push(String(text));
    if (window.rpTestTexts.length > 4000) window.rpTestTexts.splice(0, 2000);
    return fill.call(this, text, ...rest);
  };
}

// Until a text that starts with `start` has been drawn.
export async function waitForText(app, start, timeout = 10000) {
  await app.page.waitForFunction(
      (s) => window.rpTestTexts.some((text) => text.startsWith(s)), {timeout, polling: 50}, start);
}

// Until a voice of `sound` has a started source.
export async function waitForSource(app, sound, timeout = 10000) {
  await app.page.waitForFunction(
      (s) => window.rhythmpads.audio.voices.some((v) => v && v.sound === s && v.source),
      {timeout}, sound);
}

// Until the background download has been through every recording.
export async function waitForSaving(app) {
  await app.page.waitForFunction(() => {
    const offline = window.rhythmpads && window.rhythmpads.offline;
    return offline && offline.ready && offline.queue.length === 0 && !offline.active;
  }, {timeout: 60000, polling: 100});
}

// Whether the worker's cache of recordings holds this path.
export async function cached(app, path) {
  return app.page.evaluate(async (p) => {
    for (const name of await caches.keys()) {
      if (name.startsWith('rhythmpads-recordings-') && await (await caches.open(name)).match(p)) {
        return true;
      }
    }
    return false;
  }, path);
}
