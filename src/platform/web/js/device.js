// The device as a page has it: a screen wake lock where the browser offers
// one, links in a new tab, and the console as the debug log.

mergeInto(LibraryManager.library, {
  $RPDevice: {
    lock: null,
    wanted: false,
    waiting: [],  // addresses to open at the next gesture
    listening: false,

    keepAwake: function() {
      if (!RPDevice.wanted || RPDevice.lock || document.hidden) return;
      if (!navigator.wakeLock || !navigator.wakeLock.request) return;
      navigator.wakeLock.request('screen').then(function(lock) {
        RPDevice.lock = lock;
        lock.addEventListener('release', function() { RPDevice.lock = null; });
      }, function() {});
    },

    release: function() {
      RPDevice.wanted = false;
      if (RPDevice.lock) RPDevice.lock.release();
    },

    // A page may open a tab only close to a user gesture. A touch grants one
    // when the finger lifts, so an address asked for while the finger is
    // still down waits for that.
    open: function(url) {
      var active = navigator.userActivation ? navigator.userActivation.isActive : true;
      if (active) {
        window.open(url, '_blank', 'noopener,noreferrer');
        return;
      }
      if (!RPDevice.listening) {
        RPDevice.listening = true;
        ['pointerup', 'touchend', 'click', 'keydown'].forEach(function(type) {
          window.addEventListener(type, RPDevice.gesture, true);
        });
      }
      RPDevice.waiting.push(url);
    },

    gesture: function() {
      var urls = RPDevice.waiting;
      RPDevice.waiting = [];
      urls.forEach(function(url) { window.open(url, '_blank', 'noopener,noreferrer'); });
    },

    log: function(text) { console.log(text); },
  },

  rp_device_keep_awake__deps: ['$RPDevice'],
  rp_device_keep_awake: function() {
    if (!RPDevice.wanted) document.addEventListener('visibilitychange', RPDevice.keepAwake);
    RPDevice.wanted = true;
    RPDevice.keepAwake();
  },

  rp_device_open__deps: ['$RPDevice'],
  rp_device_open: function(url, length) {
    var address = UTF8ToString(url, length);
    if (!/^https?:\/\//i.test(address)) return;  // web pages only, never script
    RPDevice.open(address);
  },

  rp_device_log__deps: ['$RPDevice'],
  rp_device_log: function(text, length) { RPDevice.log(UTF8ToString(text, length)); },
});
