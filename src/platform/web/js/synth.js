// Practice renders in the synthesizer's own Web Worker (rhythmpads_synth.js
// and its .wasm, by their hashed names from the page's table of files). The
// worker starts at the first request, so a page that never asks for one
// never downloads it. Replies wait here, in their order, until the app takes
// them; the page's own callers (render()) get theirs as a promise.

mergeInto(LibraryManager.library, {
  $RPSynth__deps: ['$RPDevice'],
  $RPSynth: {
    worker: null,
    failed: '',      // why the worker could not start or broke
    finished: [],    // replies for the app: {id, loop, intro, cycleFrames, tempo, problem, ms}
    waiting: {},     // id -> resolve, for render()
    asked: [],       // ids the app asked for and has not had yet
    nextOwn: -1,     // render()'s ids count down, the app's up
    renderMs: [],    // the worker's time of each render, for the page's figures

    scriptUrl: function() {
      var files = window.rhythmpadsFiles || {};
      return files['rhythmpads_synth.js'] || 'rhythmpads_synth.js';
    },

    start: function() {
      if (RPSynth.worker || RPSynth.failed) return;
      try {
        RPSynth.worker = new Worker(RPSynth.scriptUrl());
      } catch (error) {
        RPSynth.fail('cannot start (' + error.message + ')');
        return;
      }
      RPSynth.worker.onmessage = function(event) { RPSynth.receive(event.data); };
      RPSynth.worker.onerror = function(event) {
        event.preventDefault();
        RPSynth.fail('stopped (' + (event.message || 'an error') + ')');
      };
    },

    // Every render still owed fails with the reason, said once in the log.
    fail: function(reason) {
      RPSynth.failed = reason;
      RPDevice.log('synth: the practice worker ' + reason);
      if (RPSynth.worker) RPSynth.worker.terminate();
      RPSynth.worker = null;
      RPSynth.asked.forEach(function(id) { RPSynth.receive({id: id, problem: reason}); });
      Object.keys(RPSynth.waiting).forEach(function(id) {
        RPSynth.receive({id: Number(id), problem: reason});
      });
    },

    receive: function(reply) {
      if (reply.ms) {
        RPSynth.renderMs.push(reply.ms);
        if (RPSynth.renderMs.length > 100) RPSynth.renderMs.shift();
      }
      var own = RPSynth.waiting[reply.id];
      if (own) {
        delete RPSynth.waiting[reply.id];
        own(reply);
        return;
      }
      var at = RPSynth.asked.indexOf(reply.id);
      if (at < 0) return;
      RPSynth.asked.splice(at, 1);
      RPSynth.finished.push(reply);
    },

    post: function(id, request) {
      RPSynth.start();
      if (RPSynth.failed) {
        var reason = RPSynth.failed;
        setTimeout(function() { RPSynth.receive({id: id, problem: reason}); }, 0);
        return;
      }
      RPSynth.worker.postMessage({id: id, request: request});
    },

    // A render for the page itself (its tests and figures): `request` an
    // object of LoopRequest's members; resolves to the worker's reply.
    render: function(request) {
      var id = RPSynth.nextOwn--;
      return new Promise(function(resolve) {
        RPSynth.waiting[id] = resolve;
        RPSynth.post(id, JSON.stringify(request));
      });
    },
  },

  rp_synth_request__deps: ['$RPSynth'],
  rp_synth_request: function(id, request, length) {
    RPSynth.asked.push(id);
    RPSynth.post(id, UTF8ToString(request, length));
  },

  rp_synth_take__deps: ['$RPSynth'],
  rp_synth_take: function(sizes, problem, capacity) {
    var reply = RPSynth.finished[0];
    if (!reply) return 0;
    var failed = !!reply.problem;
    HEAPF64[sizes >> 3] = failed ? 0 : reply.loop.length;
    HEAPF64[(sizes >> 3) + 1] = failed ? 0 : reply.intro.length;
    HEAPF64[(sizes >> 3) + 2] = failed ? 0 : reply.cycleFrames;
    HEAPF64[(sizes >> 3) + 3] = failed ? 1 : reply.tempo;
    stringToUTF8(reply.problem || '', problem, capacity);
    return reply.id;
  },

  rp_synth_take_samples__deps: ['$RPSynth'],
  rp_synth_take_samples: function(loop, intro) {
    var reply = RPSynth.finished.shift();
    if (!reply || reply.problem) return;
    HEAP16.set(reply.loop, loop >> 1);
    HEAP16.set(reply.intro, intro >> 1);
  },
});
