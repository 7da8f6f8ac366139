// The page around the app: its address's options, pointer input, the frame
// driver, the trace and what the page shows when the app cannot start or
// has ended.
//
// Frames: the browser's animation callback comes at the display's rate, but
// the app always runs 60 frames of app time a second, so a 120 Hz display
// runs a frame every other callback and a slow one runs two. A hidden tab
// gets no callbacks and its time does not count: the app pauses.
//
// While the picture stands still and no finger is down, a timer drives the
// frames instead: a browser that is animating holds a touch back until its
// next animation frame, so a press on a still screen would wait up to a
// frame before the app saw it.
//
// A hidden page's loop plays on by itself, but a change still to come (the
// speed trainer's next step, a render to go over) needs the app's frames.
// Then a Web Worker's timer wakes the page for a frame every tenth of a
// second: a hidden page's own timers may come once a second, or once a
// minute after five, and a worker's are not slowed so. Those frames draw
// nothing, and the app's time runs at their pace.

mergeInto(LibraryManager.library, {
  $RPPage__deps: ['$RPCanvas', '$RPAudio', '$RPDevice', '$RPMedia', '$RPOffline', '$RPSynth'],
  $RPPage: {
    period: 1000 / 60,
    pointer: [],      // kind, x, y, ...
    active: null,     // the pointer followed (the first one down)
    lastTime: null,
    owed: 0,          // app time not yet run, in ms
    running: false,
    frameMs: [],      // main-thread time of each app frame
    downs: [],        // timestamps of presses not yet seen by a frame
    pressToStart: [], // ms from a press's event to the voice it started
    firstFrameAt: null,
    framesRun: 0,
    launchFrames: 181,  // the availability gate decides by this frame

    // Marks a step of the page's load (see index.html).
    reach: function(step) {
      if (window.rhythmpadsLoad) window.rhythmpadsLoad.reach(step);
    },

    viewPoint: function(event) {
      var box = RPCanvas.canvas.getBoundingClientRect();
      return [(event.clientX - box.left) * RPCanvas.designWidth / box.width,
              (event.clientY - box.top) * RPCanvas.designHeight / box.height];
    },

    push: function(kind, event) {
      var p = RPPage.viewPoint(event);
      RPPage.pointer.push(kind, p[0], p[1]);
    },

    listen: function() {
      var canvas = RPCanvas.canvas;
      canvas.addEventListener('pointerdown', function(event) {
        if (RPPage.active !== null) return;  // one finger at a time
        RPPage.active = event.pointerId;
        if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
        RPPage.downs.push(event.timeStamp);
        RPPage.push(0, event);
        event.preventDefault();
        RPPage.early();
      });
      canvas.addEventListener('pointermove', function(event) {
        if (RPPage.active === event.pointerId ||
            (RPPage.active === null && event.pointerType === 'mouse')) {
          RPPage.push(1, event);
        }
      });
      var end = function(kind) {
        return function(event) {
          if (RPPage.active !== event.pointerId) return;
          RPPage.active = null;
          RPPage.push(kind, event);
        };
      };
      canvas.addEventListener('pointerup', end(2));
      canvas.addEventListener('pointercancel', end(3));
      canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      document.addEventListener('visibilitychange', function() {
        RPPage.lastTime = null;
        RPPage.followHidden();
      });
    },

    // A press's time to the start of the voice it asks for, which is in the
    // press's own frame, or later when its recording is still loading.
    pressed: null,
    startedAfterPress: function(at) {
      if (RPPage.pressed === null) return;
      RPPage.pressToStart.push(at - RPPage.pressed);
      RPPage.pressed = null;
    },

    frame: function() {
      if (RPPage.pointer.length > 0 && RPPage.downs.length > 0) {
        RPPage.pressed = RPPage.downs[0];
        RPPage.downs = [];
      }
      var begin = performance.now();
      var going = Module['_rp_web_frame']() !== 0;
      var end = performance.now();
      RPPage.frameMs.push(end - begin);
      if (RPPage.frameMs.length > 3600) RPPage.frameMs.shift();
      // A press that asked for no sound is done with.
      if (!RPAudio.voices.some(function(v) { return v && !v.source; })) RPPage.pressed = null;
      if (RPPage.firstFrameAt === null) {
        RPPage.firstFrameAt = end;
        RPPage.reach('firstFrame');
        // Only the launch screen asks for the availability flag.
        if (new URLSearchParams(window.location.search).get('start-screen')) {
          RPPage.reach('background');
        }
      }
      if (++RPPage.framesRun === RPPage.launchFrames) RPPage.reach('background');
      return going;
    },

    // A press runs its frame at once rather than at the next animation
    // callback, so that its sound starts up to a frame sooner; that frame is
    // taken from the ones owed, so the frames still come 60 a second. Only
    // when the app is already more than half a frame ahead does the press
    // wait for the callback.
    early: function() {
      if (!RPPage.running || RPPage.lastTime === null) return;
      var owed = RPPage.owed + (performance.now() - RPPage.lastTime);
      if (owed < -RPPage.period / 2 || Module['_rp_web_ready']() === 0) return;
      RPPage.owed = owed - RPPage.period;
      RPPage.lastTime = performance.now();
      if (!RPPage.frame()) RPPage.running = false;
    },

    // A button outside the page (a lock screen's) acts at once: a hidden page
    // gets no animation callbacks, so it runs the frame itself.
    outside: function() {
      if (!document.hidden) {
        RPPage.early();
        return;
      }
      if (!RPPage.running || Module['_rp_web_ready']() === 0) return;
      if (!RPPage.frame()) RPPage.running = false;
      RPPage.followHidden();  // a trainer's loop started from the lock screen
    },

    hiddenPeriod: 100,  // ms between a hidden page's frames
    ticker: null,       // the worker whose timer wakes a hidden page
    ticking: false,
    hiddenFrames: 0,    // frames run while hidden

    wantsHiddenFrames: function() {
      return document.hidden && RPPage.running && Module['_rp_web_ready']() !== 0 &&
          Module['_rp_web_changes_ahead']() !== 0;
    },

    // Starts the hidden page's timer when the app needs its frames, and
    // stops it when it no longer does, or the page is shown. The first frame
    // runs at once, so that the sound is handed far enough ahead for the
    // timer's pace before it has ticked.
    followHidden: function() {
      var want = RPPage.wantsHiddenFrames();
      if (want === RPPage.ticking) return;
      RPPage.ticking = want;
      if (!RPPage.ticker) RPPage.ticker = RPPage.makeTicker();
      RPPage.ticker.postMessage(want ? RPPage.hiddenPeriod : 0);
      if (want) RPPage.hiddenTick();
    },

    makeTicker: function() {
      var source = 'var timer = null;\n' +
          'onmessage = function(event) {\n' +
          '  clearInterval(timer);\n' +
          '  timer = event.data > 0 ? setInterval(function() { postMessage(0); }, event.data) : null;\n' +
          '};\n';
      try {
        var worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
        worker.onmessage = RPPage.hiddenTick;
        return worker;
      } catch (error) {
        // No worker here: the page's own timer, which a hidden page may slow.
        var timer = null;
        return {
          postMessage: function(period) {
            clearInterval(timer);
            timer = period > 0 ? setInterval(RPPage.hiddenTick, period) : null;
          }
        };
      }
    },

    hiddenTick: function() {
      if (!RPPage.ticking) return;  // a tick on its way as the timer stopped
      if (RPPage.wantsHiddenFrames()) {
        RPPage.hiddenFrames++;
        if (!RPPage.frame()) RPPage.running = false;
      }
      RPPage.followHidden();
    },

    stillFor: 40,  // ms without a drawn frame before the timer takes over

    next: function() {
      var still = performance.now() - RPCanvas.presentedAt > RPPage.stillFor;
      if (still && RPPage.active === null && !document.hidden) {
        var wait = Math.max(0, RPPage.period - RPPage.owed - (performance.now() - RPPage.lastTime));
        setTimeout(function() { RPPage.tick(performance.now()); }, wait);
      } else {
        window.requestAnimationFrame(RPPage.tick);
      }
    },

    tick: function(now) {
      if (!RPPage.running) return;
      if (document.hidden) {  // a timer may still fire in a hidden tab
        RPPage.lastTime = null;
        window.requestAnimationFrame(RPPage.tick);
        return;
      }
      RPPage.next();
      if (Module['_rp_web_ready']() === 0) return;  // sprites and fonts still loading
      if (RPPage.lastTime === null) {
        RPPage.lastTime = now - RPPage.period;  // the first callback runs a frame
        RPPage.owed = 0;
      }
      RPPage.owed += Math.min(now - RPPage.lastTime, 4 * RPPage.period);
      RPPage.lastTime = now;
      // Rounded, so that a 60 Hz display's jitter still gives one frame a
      // callback.
      var frames = Math.floor(RPPage.owed / RPPage.period + 0.5);
      RPPage.owed -= frames * RPPage.period;
      for (var i = 0; i < frames && RPPage.running; i++) {
        if (!RPPage.frame()) RPPage.running = false;
      }
    },

    // The canvas may not be set up yet when the app cannot start.
    show: function(text) {
      var message = document.getElementById('rp-message');
      message.textContent = text;
      message.style.display = 'block';
      document.getElementById('rp-canvas').style.display = 'none';
    },
  },

  rp_page_take_pointer__deps: ['$RPPage'],
  rp_page_take_pointer: function(out, capacity) {
    var count = Math.min(capacity, RPPage.pointer.length / 3);
    for (var i = 0; i < count * 3; i++) HEAPF64[(out >> 3) + i] = RPPage.pointer[i];
    RPPage.pointer.splice(0, count * 3);
    return count;
  },

  rp_page_query: function(name, nameLength, out, capacity) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name, nameLength));
    if (value === null) return -1;
    stringToUTF8(value, out, capacity);
    return Math.min(lengthBytesUTF8(value), capacity - 1);
  },

  rp_page_origin: function(out, capacity) {
    stringToUTF8(window.location.origin, out, capacity);
    return Math.min(lengthBytesUTF8(window.location.origin), capacity - 1);
  },

  rp_page_trace: function(line, length) {
    if (!window.rhythmpadsTrace) window.rhythmpadsTrace = [];
    window.rhythmpadsTrace.push(UTF8ToString(line, length));
  },

  rp_page_fail__deps: ['$RPPage'],
  rp_page_fail: function(text, length) {
    var line = UTF8ToString(text, length);
    console.error(line);
    RPPage.show(line);
  },

  rp_page_started__deps: ['$RPPage'],
  rp_page_started: function() {
    RPPage.listen();
    RPAudio.onStart = RPPage.startedAfterPress;
    RPMedia.onAction = RPPage.outside;
    RPPage.running = true;
    window.rhythmpads = {
      audio: RPAudio,
      offline: RPOffline,
      media: RPMedia,
      synth: RPSynth,
      stats: RPPage,
      canvas: RPCanvas,
    };
    window.requestAnimationFrame(RPPage.tick);
  },

  rp_page_announce: function(text, length) {
    var region = document.getElementById('rp-live');
    if (region) region.textContent = UTF8ToString(text, length);
  },

  rp_page_ended__deps: ['$RPPage'],
  rp_page_ended: function() {
    RPPage.running = false;
    RPAudio.stopAll();
    RPMedia.close();
    RPDevice.release();
    window.rhythmpadsEnded = true;
    RPPage.show('rhythmpads has ended. Reload the page to start it again.');
  },
});
