// The app's page in a phone-sized, touch-enabled tab: its trace, its audio
// object, and touches given in view pixels (the app's design: 720 wide and
// the view's height high, 1280 on a 9:16 screen, more on a taller one).

// A phone of the size the app is made for.
export const PHONE = {
  width: 412,
  height: 915,
  deviceScaleFactor: 2.6,
  isMobile: true,
  hasTouch: true
};

const VIEW_WIDTH = 720;

// Runs in the page before its scripts: every AudioBufferSourceNode started
// is listed, with whether it was stopped or ended, so that a test sees sound
// the app no longer holds.
function recordSources() {
  const started = [];
  window.rpTestSources = started;
  const start = AudioBufferSourceNode.prototype.start;
  const stop = AudioBufferSourceNode.prototype.stop;
  AudioBufferSourceNode.prototype.start = function(...args) {
    const entry = {
      node: this,
      frame: (window.rhythmpadsTrace || []).length,  // the frame running when it started
      loop: this.loop,
      duration: this.buffer ? this.buffer.duration : 0,
      stopped: false,
      ended: false
    };
    started.push(entry);
    this.addEventListener('ended', () => {
      entry.ended = true;
    });
    return start.apply(this, args);
  };
  AudioBufferSourceNode.prototype.stop = function(...args) {
    const entry = started.find((e) => e.node === this);
    if (entry) entry.stopped = true;
    return stop.apply(this, args);
  };
}

// The address of the app with these query options; trace=1 unless given.
export function appUrl(site, options = {}) {
  const query = new URLSearchParams({trace: '1', ...options});
  return site.url + '?' + query.toString();
}

export class AppPage {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.console = [];  // {type, text} of every console message, in order
    this.errors = [];   // uncaught page errors
    page.on(
        'console', (message) => this.console.push({type: message.type(), text: message.text()}));
    page.on('pageerror', (error) => this.errors.push(String(error)));
  }

  // A new tab in a browser context of its own, at the app's address, in
  // `viewport` (a phone unless given). The functions `init` run in the page
  // before its own scripts.
  // With `persistent`, the tab opens in the browser's own context, whose
  // storage (the service worker and its caches) is kept in the profile.
  static async open(
      browser, site, options = {}, {init = [], viewport = PHONE, persistent = false} = {}) {
    const context = persistent ? null : await browser.createBrowserContext();
    const page = await (context || browser).newPage();
    await page.setViewport(viewport);
    for (const script of [recordSources, ...init]) await page.evaluateOnNewDocument(script);
    const app = new AppPage(context, page);
    await page.goto(appUrl(site, options));
    return app;
  }

  async close() {
    await (this.context || this.page).close();
  }

  // The console lines that start with `prefix`.
  lines(prefix) {
    return this.console.map((m) => m.text).filter((text) => text.startsWith(prefix));
  }

  async traceLength() {
    return this.page.evaluate(() => (window.rhythmpadsTrace || []).length);
  }

  // Waits until frame n has run; resolves to its trace line, parsed.
  async waitForFrame(n, timeout = 15000) {
    await this.page.waitForFunction(
        (last) => (window.rhythmpadsTrace || []).length > last, {timeout, polling: 10}, n);
    return this.frame(n);
  }

  // Waits for `count` more frames; resolves to the last one.
  async waitFrames(count = 1) {
    return this.waitForFrame((await this.traceLength()) - 1 + count);
  }

  async frame(n) {
    return JSON.parse(await this.page.evaluate((i) => window.rhythmpadsTrace[i], n));
  }

  async lastFrame() {
    return this.frame((await this.traceLength()) - 1);
  }

  // Trace lines from frame `from` on, parsed.
  async frames(from = 0) {
    const lines = await this.page.evaluate((i) => (window.rhythmpadsTrace || []).slice(i), from);
    return lines.map((line) => JSON.parse(line));
  }

  // CSS pixels of a view point, and the view point the page computes back
  // from them (the touch lands on whole CSS pixels).
  async toCss(x, y) {
    const box = await this.page.$eval('#rp-canvas', (c) => {
      const r = c.getBoundingClientRect();
      const viewHeight = window.rhythmpads ? window.rhythmpads.canvas.designHeight : 1280;
      return {left: r.left, top: r.top, width: r.width, height: r.height, viewHeight};
    });
    const cssX = Math.round(box.left + x * box.width / VIEW_WIDTH);
    const cssY = Math.round(box.top + y * box.height / box.viewHeight);
    return {
      cssX,
      cssY,
      x: (cssX - box.left) * VIEW_WIDTH / box.width,
      y: (cssY - box.top) * box.viewHeight / box.height,
    };
  }

  // One touch event each, then a frame, so that each lands in a frame of its
  // own. Each resolves to the view point the page sees.
  async touchDown(x, y) {
    const at = await this.toCss(x, y);
    await this.page.touchscreen.touchStart(at.cssX, at.cssY);
    await this.waitFrames(1);
    return at;
  }

  async touchMove(x, y) {
    const at = await this.toCss(x, y);
    await this.page.touchscreen.touchMove(at.cssX, at.cssY);
    await this.waitFrames(1);
    return at;
  }

  async touchUp() {
    await this.lift();
    await this.waitFrames(1);
  }

  // The finger lifts, with no wait for a frame: for a lift that may end the
  // app.
  async lift() {
    await this.page.touchscreen.touchEnd();
  }

  // A mouse click: button down and up, a frame after each.
  async click(x, y) {
    const at = await this.toCss(x, y);
    await this.page.mouse.move(at.cssX, at.cssY);
    await this.page.mouse.down();
    await this.waitFrames(1);
    await this.page.mouse.up();
    await this.waitFrames(1);
    return at;
  }

  async tap(x, y) {
    const at = await this.touchDown(x, y);
    await this.touchUp();
    return at;
  }

  // View-pixel centre of the hit box of the first instance of `type` in the
  // latest frame.
  async centreOf(type) {
    const frame = await this.lastFrame();
    const instance = frame.instances.find((i) => i.type === type);
    if (!instance) throw new Error('no ' + type + ' on ' + frame.screen);
    const [left, top, right, bottom] = instance.bbox;
    return {x: (left + right) / 2, y: (top + bottom) / 2 - frame.view_y};
  }

  async tapOn(type) {
    const {x, y} = await this.centreOf(type);
    return this.tap(x, y);
  }

  // What the page's audio object holds, and every source it ever started.
  async audio() {
    return this.page.evaluate(() => {
      const audio = window.rhythmpads.audio;
      const context = audio.context;
      const voices = audio.voices.map((v) => v && {
        sound: v.sound,
        name: audio.names[v.sound],
        loop: v.loop,
        rate: v.rate,
        gain: v.gain,
        source: v.source && {
          loop: v.source.loop,
          playbackRate: v.source.playbackRate.value,
          duration: v.source.buffer.duration,
          sampleRate: v.source.buffer.sampleRate,
        },
        nodeGain: v.node ? v.node.gain.value : null,
      });
      return {
        state: context ? context.state : null,
        currentTime: context ? context.currentTime : null,
        voices,
        playing: voices.filter((v) => v && v.source),
        sources: (window.rpTestSources || []).map((s) => ({
                                                    frame: s.frame,
                                                    loop: s.loop,
                                                    duration: s.duration,
                                                    stopped: s.stopped,
                                                    ended: s.ended,
                                                  })),
        entryStates: audio.entries.map((e) => (e ? e.state : 'none')),
      };
    });
  }
}
