// Web Audio for the app's mixer. The app keeps track of its voices (which
// slot a voice takes, each sound's rate and gain); here each voice is an
// AudioBufferSourceNode (looped sample-exact by the browser) through a
// GainNode. Recordings are fetched and decoded in the background, the screen
// just entered first; a press on one not ready fetches it at once and the
// voice starts when it is decoded. Decoded audio is held within a budget,
// least recently used out.

mergeInto(LibraryManager.library, {
  $RPAudio__deps: ['$RPDevice'],
  $RPAudio: {
    context: null,   // made or resumed on the first gesture
    decoder: null,   // decodes before there is a context
    names: [],
    entries: [],     // per sound: {state, buffer, bytes, lastUse, reported}
    voices: [],      // per slot: {sound, loop, rate, gain, source, node, base, since}
    queue: [],
    loading: 0,
    parallel: 3,
    budget: 32 * 1024 * 1024,
    resident: 0,
    clock: 0,
    ended: [],
    starts: [],      // performance.now() of each voice start, for the page's figures
    onStart: null,
    screen: 0,       // counts preloads: each entered screen's recordings

    open: function(voices) {
      RPAudio.voices = new Array(voices).fill(null);
      var wake = function() { RPAudio.wake(); };
      ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click'].forEach(
          function(type) { window.addEventListener(type, wake, true); });
      document.addEventListener('visibilitychange', function() {
        if (!RPAudio.context) return;
        if (document.hidden) RPAudio.context.suspend();
        else RPAudio.context.resume();
      });
    },

    // Browsers start audio only from a user gesture.
    wake: function() {
      if (!RPAudio.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        RPAudio.context = new Context({latencyHint: 'interactive'});
        RPAudio.voices.forEach(function(voice, slot) {
          if (voice && !voice.source) RPAudio.start(slot);
        });
      }
      if (RPAudio.context.state !== 'running' && !document.hidden) RPAudio.context.resume();
    },

    decodingContext: function() {
      if (RPAudio.context) return RPAudio.context;
      if (!RPAudio.decoder) {
        var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        RPAudio.decoder = new Offline(1, 1, 48000);
      }
      return RPAudio.decoder;
    },

    entry: function(sound) {
      var e = RPAudio.entries[sound];
      if (!e) e = RPAudio.entries[sound] = {state: 'none', buffer: null, bytes: 0, lastUse: 0};
      return e;
    },

    request: function(sound, urgent) {
      var e = RPAudio.entry(sound);
      if (e.state === 'none') {
        e.state = 'queued';
        if (urgent) RPAudio.queue.unshift(sound);
        else RPAudio.queue.push(sound);
      } else if (e.state === 'queued' && urgent) {
        RPAudio.queue.splice(RPAudio.queue.indexOf(sound), 1);
        RPAudio.queue.unshift(sound);
      }
      RPAudio.pump();
    },

    pump: function() {
      while (RPAudio.loading < RPAudio.parallel && RPAudio.queue.length > 0) {
        RPAudio.load(RPAudio.queue.shift());
      }
    },

    url: function(sound) {
      return 'recordings/' + encodeURIComponent(RPAudio.names[sound]) + '.flac';
    },

    load: function(sound) {
      var e = RPAudio.entry(sound);
      e.state = 'loading';
      RPAudio.loading++;
      var stage = 'cannot be fetched';
      fetch(RPAudio.url(sound))
          .then(function(reply) {
            if (!reply.ok) throw new Error('HTTP ' + reply.status);
            return reply.arrayBuffer();
          })
          .then(function(bytes) {
            stage = 'cannot be decoded';
            return RPAudio.decodingContext().decodeAudioData(bytes);
          })
          .then(function(buffer) { RPAudio.install(sound, buffer); },
                function(error) { RPAudio.fail(sound, stage, error); })
          .then(function() {
            RPAudio.loading--;
            RPAudio.pump();
          });
    },

    waitedFor: function(sound) {
      return RPAudio.voices.some(function(v) { return v && v.sound === sound && !v.source; });
    },

    inUse: function(sound) {
      return RPAudio.voices.some(function(v) { return v && v.sound === sound; });
    },

    // Room for `bytes` more: the least recently used recordings that no voice
    // plays go first. A preload makes room only from other screens' sounds,
    // so that it does not push out the ones it has just decoded. False when
    // there is no room.
    makeRoom: function(bytes, forPreload) {
      while (RPAudio.resident + bytes > RPAudio.budget) {
        var oldest = -1;
        RPAudio.entries.forEach(function(e, sound) {
          if (e && e.state === 'ready' && !RPAudio.inUse(sound) &&
              !(forPreload && e.screen === RPAudio.screen) &&
              (oldest < 0 || e.lastUse < RPAudio.entries[oldest].lastUse)) {
            oldest = sound;
          }
        });
        if (oldest < 0) return false;
        var gone = RPAudio.entries[oldest];
        RPAudio.resident -= gone.bytes;
        gone.state = 'none';
        gone.buffer = null;
        gone.bytes = 0;
      }
      return true;
    },

    install: function(sound, buffer) {
      var e = RPAudio.entry(sound);
      var bytes = buffer.length * buffer.numberOfChannels * 4;
      var waited = RPAudio.waitedFor(sound);
      if (!RPAudio.makeRoom(bytes, !waited) && !waited) {
        // The screen's other recordings wait until pressed.
        e.state = 'none';
        RPAudio.queue.forEach(function(other) { RPAudio.entry(other).state = 'none'; });
        RPAudio.queue = [];
        return;
      }
      e.state = 'ready';
      e.buffer = buffer;
      e.bytes = bytes;
      e.lastUse = ++RPAudio.clock;
      e.screen = RPAudio.screen;
      RPAudio.resident += bytes;
      RPAudio.voices.forEach(function(v, slot) {
        if (v && v.sound === sound && !v.source) RPAudio.start(slot);
      });
    },

    // A missing or broken recording plays silence, said once in the log.
    fail: function(sound, stage, error) {
      var e = RPAudio.entry(sound);
      e.state = 'failed';
      if (!e.reported) {
        e.reported = true;
        RPDevice.log('audio: sound ' + sound + ' (' + RPAudio.names[sound] + '): ' + stage + ' (' +
                     (error && error.message ? error.message : error) + '); it plays silence');
      }
      RPAudio.voices.forEach(function(v, slot) {
        if (v && v.sound === sound && !v.source) RPAudio.finish(slot, v);
      });
    },

    start: function(slot) {
      var v = RPAudio.voices[slot];
      var e = RPAudio.entry(v.sound);
      var context = RPAudio.context;
      if (!context || e.state !== 'ready') return;
      var source = context.createBufferSource();
      source.buffer = e.buffer;
      source.loop = v.loop;
      source.playbackRate.value = v.rate;
      var node = context.createGain();
      node.gain.value = v.gain;
      source.connect(node);
      node.connect(context.destination);
      source.onended = function() {
        if (RPAudio.voices[slot] === v) RPAudio.finish(slot, v);
      };
      source.start();
      v.source = source;
      v.node = node;
      v.base = 0;
      v.since = context.currentTime;
      e.lastUse = ++RPAudio.clock;
      var now = performance.now();
      RPAudio.starts.push(now);
      if (RPAudio.starts.length > 1000) RPAudio.starts.shift();
      if (RPAudio.onStart) RPAudio.onStart(now);
    },

    finish: function(slot, v) {
      RPAudio.voices[slot] = null;
      if (!v.loop) RPAudio.ended.push(slot);
    },

    // Ends a voice with a ramp of a few ms, so that it does not click.
    silence: function(v) {
      if (!v.source) return;
      var now = RPAudio.context.currentTime;
      v.source.onended = null;
      v.node.gain.cancelScheduledValues(now);
      v.node.gain.setValueAtTime(v.node.gain.value, now);
      v.node.gain.linearRampToValueAtTime(0, now + 0.004);
      v.source.stop(now + 0.005);
    },

    // Sample frames of the recording played so far, folded into one pass of
    // a loop.
    played: function(v) {
      var buffer = v.source.buffer;
      return v.base + (RPAudio.context.currentTime - v.since) * v.rate * buffer.sampleRate;
    },
    position: function(v) {
      var played = RPAudio.played(v);
      var length = v.source.buffer.length;
      return v.loop ? played % length : Math.min(played, length - 1);
    },

    stopAll: function() {
      RPAudio.voices.forEach(function(v) { if (v) RPAudio.silence(v); });
      RPAudio.voices.fill(null);
      RPAudio.ended = [];
    },
  },

  rp_audio_open__deps: ['$RPAudio'],
  rp_audio_open: function(voices) { RPAudio.open(voices); },

  rp_audio_name__deps: ['$RPAudio'],
  rp_audio_name: function(sound, name, length) {
    RPAudio.names[sound] = UTF8ToString(name, length);
  },

  // The new screen's recordings come before anything still waiting.
  rp_audio_preload__deps: ['$RPAudio'],
  rp_audio_preload: function(sounds, count) {
    RPAudio.queue.forEach(function(sound) { RPAudio.entry(sound).state = 'none'; });
    RPAudio.queue = [];
    RPAudio.screen++;
    for (var i = 0; i < count; i++) {
      var sound = HEAP32[(sounds >> 2) + i];
      var e = RPAudio.entry(sound);
      if (e.state === 'ready') e.screen = RPAudio.screen;
      RPAudio.request(sound, false);
    }
  },

  rp_audio_play__deps: ['$RPAudio'],
  rp_audio_play: function(slot, sound, loop, rate, gain) {
    var old = RPAudio.voices[slot];
    if (old) RPAudio.silence(old);
    var v = {sound: sound, loop: loop !== 0, rate: rate, gain: gain, source: null, node: null};
    RPAudio.voices[slot] = v;
    var e = RPAudio.entry(sound);
    if (e.state === 'failed') {
      RPAudio.finish(slot, v);
    } else if (e.state === 'ready') {
      RPAudio.start(slot);
    } else {
      RPAudio.request(sound, true);
    }
  },

  rp_audio_stop_all__deps: ['$RPAudio'],
  rp_audio_stop_all: function() { RPAudio.stopAll(); },

  rp_audio_rate__deps: ['$RPAudio'],
  rp_audio_rate: function(slot, rate) {
    var v = RPAudio.voices[slot];
    if (!v || v.rate === rate) return;
    if (v.source) {
      v.base = RPAudio.played(v);
      v.since = RPAudio.context.currentTime;
      v.source.playbackRate.value = rate;
    }
    v.rate = rate;
  },

  rp_audio_gain__deps: ['$RPAudio'],
  rp_audio_gain: function(slot, gain) {
    var v = RPAudio.voices[slot];
    if (!v) return;
    v.gain = gain;
    if (v.node) v.node.gain.value = gain;
  },

  rp_audio_take_ended__deps: ['$RPAudio'],
  rp_audio_take_ended: function(out, capacity) {
    var n = Math.min(capacity, RPAudio.ended.length);
    for (var i = 0; i < n; i++) HEAP32[(out >> 2) + i] = RPAudio.ended[i];
    RPAudio.ended.splice(0, n);
    return n;
  },

  rp_audio_position__deps: ['$RPAudio'],
  rp_audio_position: function(slot, frame, length) {
    var v = RPAudio.voices[slot];
    if (!v || !v.source) return 0;
    HEAPF64[frame >> 3] = Math.floor(RPAudio.position(v));
    HEAPF64[length >> 3] = v.source.buffer.length;
    return 1;
  },
});
