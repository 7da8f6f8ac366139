// A slow link in front of a local server: a TCP proxy whose every connection
// shares one budget per direction, as a phone's radio does. The page and its
// service worker both go through it, which the browser's own network
// emulation does not give (it leaves the worker's fetches alone).
import net from 'node:net';

// The slow-4G profile: 150 ms round trip, 200 kB/s down, 750 kbit/s up.
export const SLOW_4G = {rttMs: 150, downBytesPerSecond: 200_000, upBytesPerSecond: 93_750};

// Pieces this size take their turn on the link, so that one large reply does
// not hold back a small one started just after it for its whole length.
const PIECE = 4096;

// One direction of the link: each piece waits for the link to be free, takes
// its time on it, then arrives half a round trip later.
class Direction {
  constructor(bytesPerSecond, latencyMs) {
    this.bytesPerSecond = bytesPerSecond;
    this.latencyMs = latencyMs;
    this.freeAt = 0;
    this.bytes = 0;
  }

  send(chunk, deliver) {
    for (let at = 0; at < chunk.length; at += PIECE) {
      const piece = chunk.subarray(at, at + PIECE);
      const start = Math.max(performance.now(), this.freeAt);
      this.freeAt = start + (piece.length * 1000) / this.bytesPerSecond;
      const delay = this.freeAt + this.latencyMs - performance.now();
      this.bytes += piece.length;
      setTimeout(() => deliver(piece), Math.max(0, delay));
    }
  }
}

// Listens on a free loopback port and forwards to `targetPort`.
// `bytesDown()` is what the server sent through the link so far.
export async function startSlowLink(targetPort, profile = SLOW_4G) {
  const down = new Direction(profile.downBytesPerSecond, profile.rttMs / 2);
  const up = new Direction(profile.upBytesPerSecond, profile.rttMs / 2);
  const sockets = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect(targetPort, '127.0.0.1');
    sockets.add(client);
    sockets.add(upstream);
    // Ends and errors travel with the data, so that nothing arrives after an end.
    const forward = (from, to, direction) => {
      from.on('data', (chunk) => direction.send(chunk, (piece) => to.destroyed || to.write(piece)));
      from.on('end', () => {
        const delay = Math.max(performance.now(), direction.freeAt) + direction.latencyMs;
        setTimeout(() => to.end(), delay - performance.now());
      });
      from.on('error', () => to.destroy());
      from.on('close', () => sockets.delete(from));
    };
    forward(client, upstream, up);
    forward(upstream, client, down);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    bytesDown: () => down.bytes,
    close: () => new Promise((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(resolve);
    })
  };
}
