// What a lock screen, a notification or a headset sees of the page: a Media
// Session that names the loop that plays (title: the readout's name; artist:
// the screen's region), with play, pause and stop buttons that the app takes
// as its own controls. Where the browser has an audio session, the page's is
// one of playback, like a music player's, rather than of ambient sound.

mergeInto(LibraryManager.library, {
  $RPMedia: {
    actions: [],     // codes of the buttons pressed: 0 play, 1 pause, 2 stop
    onAction: null,  // the page runs a frame at once, hidden or not
    shown: null,     // the metadata's title and artist, once anything played

    open: function() {
      if (navigator.audioSession) {
        try {
          navigator.audioSession.type = 'playback';
        } catch (error) {
        }
      }
      var session = navigator.mediaSession;
      if (!session || !session.setActionHandler) return;
      ['play', 'pause', 'stop'].forEach(function(name, code) {
        try {
          session.setActionHandler(name, function() {
            RPMedia.actions.push(code);
            if (RPMedia.onAction) RPMedia.onAction();
          });
        } catch (error) {  // a browser without this action
        }
      });
    },

    // While nothing plays the last loop stays named, paused, so that the
    // lock screen's play button can start it again.
    show: function(title, artist, playing) {
      var session = navigator.mediaSession;
      if (!session) return;
      if (playing) {
        var key = title + '\n' + artist;
        if (RPMedia.shown !== key && window.MediaMetadata) {
          session.metadata = new MediaMetadata({title: title, artist: artist});
          RPMedia.shown = key;
        }
        session.playbackState = 'playing';
      } else {
        session.playbackState = RPMedia.shown === null ? 'none' : 'paused';
      }
    },

    // The app has ended: nothing to name or play.
    close: function() {
      var session = navigator.mediaSession;
      if (!session) return;
      session.metadata = null;
      session.playbackState = 'none';
      RPMedia.shown = null;
      ['play', 'pause', 'stop'].forEach(function(name) {
        try {
          session.setActionHandler(name, null);
        } catch (error) {
        }
      });
    },
  },

  rp_media_open__deps: ['$RPMedia'],
  rp_media_open: function() { RPMedia.open(); },

  rp_media_show__deps: ['$RPMedia'],
  rp_media_show: function(title, titleLength, artist, artistLength, playing) {
    RPMedia.show(UTF8ToString(title, titleLength), UTF8ToString(artist, artistLength),
                 playing !== 0);
  },

  rp_media_take_actions__deps: ['$RPMedia'],
  rp_media_take_actions: function(out, capacity) {
    var n = Math.min(capacity, RPMedia.actions.length);
    for (var i = 0; i < n; i++) HEAP32[(out >> 2) + i] = RPMedia.actions[i];
    RPMedia.actions.splice(0, n);
    return n;
  },
});
