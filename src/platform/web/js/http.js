// HTTP GET on fetch for the app's client. Requests run in the background;
// the app collects their ends once a frame. A request fails after its
// timeout, on an HTTP error code, or when its body grows past the limit.

mergeInto(LibraryManager.library, {
  $RPHttp: {
    done: [],

    // The body, read as it arrives so that a huge one stops at the limit.
    readCapped: function(reply, limit) {
      var length = Number(reply.headers.get('Content-Length'));
      if (length > limit) return Promise.reject(new Error('body too large'));
      if (!reply.body || !reply.body.getReader) {
        return reply.arrayBuffer().then(function(buffer) {
          if (buffer.byteLength > limit) throw new Error('body too large');
          return new Uint8Array(buffer);
        });
      }
      var reader = reply.body.getReader();
      var parts = [];
      var total = 0;
      var next = function() {
        return reader.read().then(function(chunk) {
          if (chunk.done) {
            var body = new Uint8Array(total);
            var at = 0;
            parts.forEach(function(part) {
              body.set(part, at);
              at += part.length;
            });
            return body;
          }
          total += chunk.value.length;
          if (total > limit) {
            reader.cancel();
            throw new Error('body too large');
          }
          parts.push(chunk.value);
          return next();
        });
      };
      return next();
    },
  },

  rp_http_get__deps: ['$RPHttp'],
  rp_http_get: function(id, url, urlLength, timeoutMs, maxBody) {
    var address = UTF8ToString(url, urlLength);
    var controller = new AbortController();
    var timer = setTimeout(function() { controller.abort(); }, timeoutMs);
    fetch(address, {signal: controller.signal, cache: 'no-store', credentials: 'omit'})
        .then(function(reply) {
          if (!reply.ok) throw new Error('HTTP ' + reply.status);
          return RPHttp.readCapped(reply, maxBody);
        })
        .then(function(body) {
                RPHttp.done.push({id: id, status: 0, body: body});
                // The first answer at launch is the availability flag's:
                // downloads that waited for it may start.
                if (window.rhythmpadsLoad) window.rhythmpadsLoad.reach('background');
              },
              function() { RPHttp.done.push({id: id, status: -1, body: new Uint8Array(0)}); })
        .then(function() { clearTimeout(timer); });
  },

  rp_http_take__deps: ['$RPHttp'],
  rp_http_take: function(status, body, capacity, bodyLength) {
    var reply = RPHttp.done.shift();
    if (!reply) return 0;
    HEAP32[status >> 2] = reply.status;
    HEAP32[bodyLength >> 2] = reply.body.length;
    HEAPU8.set(reply.body.subarray(0, Math.min(capacity, reply.body.length)), body);
    return reply.id;
  },
});
