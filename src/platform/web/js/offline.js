// Every recording saved for use without a network: once the first screen is
// up and the launch no longer needs the link, the page fetches each recording
// not saved yet, one at a time at low priority, through the service worker,
// which keeps every whole recording it passes on. The entered screen's loads
// and a pressed pad go first: a press's load stops the background fetch in
// flight, and the background waits until no press is loading. With the
// browser's data saver on, only what is played is saved. The app shows the
// progress as a quiet line.
//
// The worker's cache is the one count of what is saved: the page asks it
// again now and then, so that the count follows a cache that was cleared.
// Tabs of the app take turns at the background download (a lock), so that
// two tabs do not fetch everything twice. Storage that runs full stops the
// download for good; failed ones are tried again later, each round waiting
// twice as long as the last, a few rounds at most.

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
    full: false,      // the storage quota is used up: nothing more is saved
    noWorker: false,  // no worker could be installed: nothing is saved
    updateReady: false,  // a new version of the site is installed and waits
    saveData: false,
    firstRetryMs: 30000,
    lastRetryMs: 8 * 60000,
    retries: 5,       // rounds of retries at most, until the network comes back
    retryRound: 0,
    retry: 0,
    relistMs: 15000,  // how often the page asks the worker what it holds
    lock: null,       // releases the tabs' download lock while this tab holds it
    locking: false,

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
      if (!navigator.serviceWorker) {
        RPOffline.noWorker = true;  // nowhere to keep them
        return;
      }
      RPOffline.saveData = RPOffline.savingData();
      window.addEventListener('online', function() {
        RPOffline.offline = false;
        RPOffline.retryRound = 0;
        RPOffline.again();
      });
      window.addEventListener('offline', function() { RPOffline.offline = true; });
      RPOffline.watchWorker();
      RPOffline.whenOwnWorker(function() {
        if (!RPOffline.ask()) {
          navigator.serviceWorker.addEventListener('controllerchange', RPOffline.ask, {once: true});
        }
      });
      setInterval(function() {
        if (!document.hidden && RPOffline.ready) RPOffline.ask();
      }, RPOffline.relistMs);
      setInterval(RPOffline.checkForUpdate, 60 * 60000);
      document.addEventListener('visibilitychange', function() {
        if (document.hidden) return;
        if (RPOffline.ready) RPOffline.ask();
        RPOffline.checkForUpdate();
      });
    },

    // Asks the worker which recordings it holds, then runs `then`; false
    // with no worker yet.
    ask: function(then) {
      var worker = RPOffline.worker();
      if (!worker) return false;
      var channel = new MessageChannel();
      channel.port1.onmessage = function(event) {
        RPOffline.listed(event.data);
        if (typeof then === 'function') then();
      };
      worker.postMessage({type: 'saved-recordings'}, [channel.port2]);
      return true;
    },

    // The registration the page made (index.html): a worker of another
    // version than the page's, installed and waiting or taking control of
    // it, means a new version is ready, which the strip says; a worker that
    // could not be installed (the shell does not fit the storage) is said
    // too. (The worker active when the page loads may be the one its own
    // version's worker is replacing.)
    registration: null,
    newer: null,      // the worker of another version, until it goes
    watchWorker: function() {
      var load = window.rhythmpadsLoad;
      var registering = load && load.worker ? load.worker : Promise.reject(new Error('none'));
      registering.then(function(registration) {
        RPOffline.registration = registration;
        var follow = function(worker) {
          if (!worker) return;
          var settle = function() {
            if (worker.state === 'installed') {
              RPOffline.compareVersion(worker);
            } else if (worker.state === 'redundant') {
              if (RPOffline.newer === worker) RPOffline.newer = null;
              if (!registration.active) RPOffline.noWorker = true;
            }
            RPOffline.updateReady = RPOffline.newer !== null;
          };
          worker.addEventListener('statechange', settle);
          settle();
        };
        follow(registration.installing);
        follow(registration.waiting);
        registration.addEventListener('updatefound', function() {
          follow(registration.installing);
        });
        navigator.serviceWorker.addEventListener('controllerchange', function() {
          var controller = navigator.serviceWorker.controller;
          if (controller) RPOffline.compareVersion(controller);
        });
      }, function() { RPOffline.noWorker = true; });
      // The worker is told when the page is left, so that a reload of the
      // last page open can be the new version's.
      window.addEventListener('beforeunload', function() {
        var worker = RPOffline.worker();
        if (worker) worker.postMessage({type: 'leaving'});
      });
    },

    // Runs `then` once the page's own version's worker is in control: a
    // page of a new version loaded while the old worker hands over waits for
    // it, so that its downloads do not keep the old worker busy (which holds
    // the new one back).
    whenOwnWorker: function(then) {
      var load = window.rhythmpadsLoad;
      var mine = window.rhythmpadsVersion;
      var done = false;
      var run = function() {
        if (done) return;
        done = true;
        then();
      };
      if (!load || !load.worker) return run();
      load.worker.then(function(registration) {
        var waiting = registration.waiting;
        // A first visit's worker holds nothing back.
        if (!waiting || !navigator.serviceWorker.controller) return run();
        var channel = new MessageChannel();
        channel.port1.onmessage = function(event) {
          if (event.data !== mine) return run();
          navigator.serviceWorker.addEventListener('controllerchange', run, {once: true});
          setTimeout(run, 10000);  // it may be held back by more than this page
        };
        waiting.postMessage({type: 'version'}, [channel.port2]);
      }, run);
    },

    compareVersion: function(worker) {
      var mine = window.rhythmpadsVersion;
      if (!mine || /^__/.test(mine)) return;
      var channel = new MessageChannel();
      channel.port1.onmessage = function(event) {
        if (!event.data || event.data === mine || worker.state === 'redundant') return;
        RPOffline.newer = worker;
        RPOffline.updateReady = true;
      };
      worker.postMessage({type: 'version'}, [channel.port2]);
    },

    // Asks the server for a new version: when the page comes back to the
    // front (a phone's app switcher), as a page load would, and every hour
    // for a page left open.
    checkForUpdate: function() {
      var registration = RPOffline.registration;
      if (registration && registration.update) registration.update().catch(function() {});
    },

    // The worker's saved recordings, as paths: either format counts. The
    // count is the worker's; one that went (site data cleared) is fetched
    // again.
    listed: function(paths) {
      var have = {};
      paths.forEach(function(p) {
        var file = decodeURIComponent(p.slice(p.lastIndexOf('/') + 1));
        have[file.replace(/\.(ogg|flac)$/, '')] = true;
      });
      var lost = false;
      RPOffline.saved = {};
      RPAudio.names.forEach(function(name, sound) {
        if (have[name]) RPOffline.saved[sound] = true;
      });
      var first = !RPOffline.ready;
      RPOffline.ready = true;
      if (!RPOffline.saveData && !RPOffline.full) {
        var missing = RPOffline.kept.filter(function(sound) {
          return !RPOffline.saved[sound] && RPOffline.queue.indexOf(sound) < 0 &&
              RPOffline.failed.indexOf(sound) < 0 &&
              !(RPOffline.active && RPOffline.active.sound === sound);
        });
        lost = !first && missing.length > 0;
        RPOffline.queue = RPOffline.queue.concat(missing);
      }
      if (first || lost) RPOffline.pump();
    },

    // A recording has come: kept when the worker says so (a page not yet
    // under the worker fetches past it), or not for want of storage.
    note: function(sound, reply) {
      if (reply.headers.get('X-Rhythmpads-Kept')) RPOffline.saved[sound] = true;
      if (reply.headers.get('X-Rhythmpads-Full')) RPOffline.storageFull();
    },

    // The storage quota is used up: the background download stops and the
    // strip says so; pads not saved still play from the network.
    storageFull: function() {
      if (RPOffline.full) return;
      RPOffline.full = true;
      RPOffline.queue = [];
      RPOffline.failed = [];
      clearTimeout(RPOffline.retry);
      RPOffline.retry = 0;
      RPDevice.log('audio: the storage is full: ' + RPOffline.savedRhythms() + ' of ' +
                   RPOffline.rhythms.length + ' rhythms saved for offline use');
    },

    // One tab at a time downloads in the background (Web Locks): the
    // others wait, and find what it saved when their turn comes.
    takeTurn: function() {
      if (RPOffline.lock) return true;
      if (RPOffline.locking) return false;
      if (!navigator.locks) {
        RPOffline.lock = function() {};
        return true;
      }
      RPOffline.locking = true;
      navigator.locks.request('rhythmpads-background-download', function() {
        return new Promise(function(release) {
          RPOffline.locking = false;
          RPOffline.lock = release;
          // What another tab saved while this one waited is not fetched
          // again; with nothing left the turn ends at once.
          if (!RPOffline.ask(RPOffline.pump)) RPOffline.pump();
        });
      });
      return false;
    },

    endTurn: function() {
      var release = RPOffline.lock;
      RPOffline.lock = null;
      if (release) release();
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
      if (RPOffline.queue.length === 0 || RPOffline.full) {
        RPOffline.queue = [];
        RPOffline.endTurn();
        RPOffline.scheduleRetry();
        return;
      }
      if (!RPOffline.takeTurn()) return;
      var sound = RPOffline.queue.shift();
      var attempt = {sound: sound, controller: new AbortController(), yielded: false};
      RPOffline.active = attempt;
      var timer = setTimeout(function() { attempt.controller.abort(); }, RPAudio.timeoutMs);
      fetch(RPAudio.url(sound), {signal: attempt.controller.signal, priority: 'low'})
          .then(function(reply) {
            if (reply.status !== 200) {
              throw new Error('HTTP ' + reply.status + ' ' + reply.statusText);
            }
            RPOffline.note(sound, reply);
            if (reply.headers.get('X-Rhythmpads-Older')) {
              // The new version of it could not be had: an older one plays.
              var older = new Error('only an older version of it could be had');
              older.older = true;
              throw older;
            }
            return reply.arrayBuffer();
          })
          .then(function() { RPOffline.offline = false; }, function(error) {
            if (attempt.yielded) {
              RPOffline.queue.unshift(sound);
              return;
            }
            RPOffline.failed.push(sound);
            var unsure = RPAudio.isOffline(error) || error.older;
            return (unsure ? RPAudio.reachable() : Promise.resolve(true)).then(function(online) {
              RPOffline.offline = !online;
              // Once a sound, as for a press; offline every missing one fails
              // alike, and the progress line says so.
              var e = RPAudio.entry(sound);
              if (online && !e.reported) {
                e.reported = true;
                RPDevice.log('audio: sound ' + sound + ' (' + RPAudio.names[sound] +
                             '): not saved for offline use (' + error.message + ')');
              }
            });
          })
          .then(function() {
            clearTimeout(timer);
            if (RPOffline.active === attempt) RPOffline.active = null;
            RPOffline.pump();
          });
    },

    // Failed ones get another round later: each wait twice the last, up to
    // a cap, and a few rounds at most (the network coming back starts over).
    scheduleRetry: function() {
      if (RPOffline.failed.length === 0 || RPOffline.retry || RPOffline.full ||
          RPOffline.retryRound >= RPOffline.retries) {
        return;
      }
      var wait = Math.min(RPOffline.firstRetryMs * Math.pow(2, RPOffline.retryRound),
                          RPOffline.lastRetryMs);
      RPOffline.retryRound++;
      RPOffline.retry = setTimeout(RPOffline.again, wait);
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
      if (RPOffline.full) return;
      RPOffline.queue = RPOffline.queue.concat(RPOffline.failed);
      RPOffline.failed = [];
      RPOffline.pump();
    },

    savedRhythms: function() {
      return RPOffline.rhythms.filter(function(sound) { return RPOffline.saved[sound]; }).length;
    },

    // The line the app shows; empty when there is nothing to say.
    line: function() {
      if (RPOffline.updateReady) return 'A new version is ready: reopen to use it';
      if (RPOffline.noWorker) return 'Offline use is not available: rhythms play online only';
      if (!RPOffline.ready) return '';
      var total = RPOffline.rhythms.length;
      var saved = RPOffline.savedRhythms();
      if (saved >= total) return '';
      if (RPOffline.full) return 'Storage full: ' + saved + ' of ' + total + ' saved';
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
    var atHand = [];
    for (var j = 0; j < otherCount; j++) atHand.push(HEAP32[(others >> 2) + j]);
    RPOffline.kept = RPOffline.kept.concat(atHand);
    // The app's other sounds (the click of the first touch) come with the
    // shell, once frame 1 is on screen, so that they sound at once.
    var load = window.rhythmpadsLoad;
    var keep = function() { atHand.forEach(RPAudio.keepAtHand); };
    if (load) load.firstFrame.then(keep);
    else keep();
    // The page says when downloads that can wait may use the link: once the
    // availability request has its answer (the launch's end starts them anyway).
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
