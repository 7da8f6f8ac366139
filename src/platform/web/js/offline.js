// Every recording saved for use without a network: once the first screen is
// up and the launch no longer needs the link, the page fetches each recording
// not saved yet, one at a time at low priority, through the service worker,
// which keeps every whole recording it passes on. The entered screen's loads
// and a pressed pad go first: a press's load stops the background fetch in
// flight, and the background waits until no press is loading. With the
// browser's data saver on, only what is played is saved. The app shows the
// progress as a quiet line.

mergeInto(LibraryManager.library, {
  $RPOffline__deps: ['$RPDevice'],
  $RPOffline: {
    rhythms: [],      // the pads' sounds, the ones the progress counts
    isRhythm: {},     // sound -> true for those
    kept: [],         // every sound to keep: those and the app's others
    saved: {},        // sound -> true once the worker has it
    queue: [],        // sounds still to fetch in the background
    failed: [],       // fetched in vain this round; tried again later
    active: null,     // {sound, controller, yielded}
    started: false,   // the background may use the link
    ready: false,     // the worker's list of saved recordings has come
    offline: false,   // the last fetch found no network
    saveData: false,
    retryMs: 30000,
    retry: 0,

    savingData: function() {
      return !!(navigator.connection && navigator.connection.saveData);
    },

    worker: function() {
      return navigator.serviceWorker ? navigator.serviceWorker.controller : null;
    },

    // The launch has passed (or the gate has its answer): the link is free.
    begin: function() {
      if (RPOffline.started) return;
      RPOffline.started = true;
      if (!navigator.serviceWorker) return;  // nowhere to keep them
      RPOffline.saveData = RPOffline.savingData();
      window.addEventListener('online', function() {
        RPOffline.offline = false;
        RPOffline.again();
      });
      window.addEventListener('offline', function() { RPOffline.offline = true; });
      var ask = function() {
        var worker = RPOffline.worker();
        if (!worker) return false;
        var channel = new MessageChannel();
        channel.port1.onmessage = function(event) { RPOffline.listed(event.data); };
        worker.postMessage({type: 'saved-recordings'}, [channel.port2]);
        return true;
      };
      if (!ask()) navigator.serviceWorker.addEventListener('controllerchange', ask, {once: true});
    },

    // The worker's saved recordings, as paths: either format counts.
    listed: function(paths) {
      var have = {};
      paths.forEach(function(p) {
        var file = decodeURIComponent(p.slice(p.lastIndexOf('/') + 1));
        have[file.replace(/\.(ogg|flac)$/, '')] = true;
      });
      RPAudio.names.forEach(function(name, sound) {
        if (have[name]) RPOffline.saved[sound] = true;
      });
      RPOffline.ready = true;
      if (!RPOffline.saveData) {
        RPOffline.queue =
            RPOffline.kept.filter(function(sound) { return !RPOffline.saved[sound]; });
      }
      RPOffline.pump();
    },

    // A recording has come: kept when the worker says so (a page not yet
    // under the worker fetches past it).
    note: function(sound, reply) {
      if (reply.headers.get('X-Rhythmpads-Kept')) RPOffline.saved[sound] = true;
    },

    pump: function() {
      // The entered screen's recordings and any press go first.
      if (!RPOffline.ready || RPOffline.active || !RPAudio.format || RPAudio.loading > 0 ||
          RPAudio.queue.length > 0 || RPAudio.pressesLoading() > 0) {
        return;
      }
      while (RPOffline.queue.length > 0 && RPOffline.saved[RPOffline.queue[0]]) {
        RPOffline.queue.shift();
      }
      var sound = RPOffline.queue.shift();
      if (sound === undefined) {
        if (RPOffline.failed.length > 0 && !RPOffline.retry) {
          RPOffline.retry = setTimeout(RPOffline.again, RPOffline.retryMs);
        }
        return;
      }
      var attempt = {sound: sound, controller: new AbortController(), yielded: false};
      RPOffline.active = attempt;
      var timer = setTimeout(function() { attempt.controller.abort(); }, RPAudio.timeoutMs);
      fetch(RPAudio.url(sound), {signal: attempt.controller.signal, priority: 'low'})
          .then(function(reply) {
            if (!reply.ok) throw new Error('HTTP ' + reply.status + ' ' + reply.statusText);
            RPOffline.note(sound, reply);
            return reply.arrayBuffer();
          })
          .then(function() { RPOffline.offline = false; }, function(error) {
            if (attempt.yielded) {
              RPOffline.queue.unshift(sound);
              return;
            }
            RPOffline.offline = RPAudio.isOffline(error);
            RPOffline.failed.push(sound);
            // Once a sound, as for a press; offline every missing one fails
            // alike, and the progress line says so.
            var e = RPAudio.entry(sound);
            if (!RPOffline.offline && !e.reported) {
              e.reported = true;
              RPDevice.log('audio: sound ' + sound + ' (' + RPAudio.names[sound] +
                           '): not saved for offline use (' + error.message + ')');
            }
          })
          .then(function() {
            clearTimeout(timer);
            if (RPOffline.active === attempt) RPOffline.active = null;
            RPOffline.pump();
          });
    },

    // A press is loading: the background fetch gives the link up.
    yieldLink: function() {
      var attempt = RPOffline.active;
      if (!attempt) return;
      attempt.yielded = true;
      attempt.controller.abort();
    },

    // The ones that failed get another round.
    again: function() {
      clearTimeout(RPOffline.retry);
      RPOffline.retry = 0;
      RPOffline.queue = RPOffline.queue.concat(RPOffline.failed);
      RPOffline.failed = [];
      RPOffline.pump();
    },

    savedRhythms: function() {
      return RPOffline.rhythms.filter(function(sound) { return RPOffline.saved[sound]; }).length;
    },

    // The line the app shows; empty when there is nothing to say.
    line: function() {
      if (!RPOffline.ready) return '';
      var total = RPOffline.rhythms.length;
      var saved = RPOffline.savedRhythms();
      if (saved >= total) return '';
      if (RPOffline.saveData) return 'Data saver: only rhythms you play are saved';
      var count = saved + ' of ' + total;
      if (RPOffline.offline || navigator.onLine === false) {
        return 'Offline: ' + count + ' rhythms saved';
      }
      return 'Saving rhythms for offline use: ' + count;
    },
  },

  rp_offline_sounds__deps: ['$RPOffline'],
  rp_offline_sounds: function(rhythms, rhythmCount, others, otherCount) {
    RPOffline.rhythms = [];
    RPOffline.isRhythm = {};
    for (var i = 0; i < rhythmCount; i++) {
      var sound = HEAP32[(rhythms >> 2) + i];
      if (!RPOffline.isRhythm[sound]) RPOffline.rhythms.push(sound);
      RPOffline.isRhythm[sound] = true;
    }
    RPOffline.kept = RPOffline.rhythms.slice();
    for (var j = 0; j < otherCount; j++) RPOffline.kept.push(HEAP32[(others >> 2) + j]);
    // The page says when downloads that can wait may use the link: once the
    // availability request has its answer (the launch's end starts them anyway).
    var load = window.rhythmpadsLoad;
    if (load && load.reached.background) {
      RPOffline.begin();
    } else {
      window.addEventListener('rhythmpads:background', RPOffline.begin, {once: true});
    }
  },

  rp_offline_begin__deps: ['$RPOffline'],
  rp_offline_begin: function() { RPOffline.begin(); },

  rp_offline_line__deps: ['$RPOffline'],
  rp_offline_line: function(out, capacity) {
    return stringToUTF8(RPOffline.line(), out, capacity);
  },

  rp_offline_unavailable__deps: ['$RPOffline'],
  rp_offline_unavailable: function(out, capacity) {
    return stringToUTF8(RPAudio.unavailableLine(), out, capacity);
  },
});
