// The site's compact copies of the recordings: Ogg Vorbis from Debian's
// oggenc, several files at once. Vorbis keeps each loop's exact length (its
// last granule position ends the stream on the loop's last sample). At
// quality 2 (about 64 kb/s for a mono loop) all of them fit under 15 MB: the
// loops at a phone's loudness, with their skin and shimmer, take 15.9 MB at
// quality 3. The FLAC files stay beside them
// for browsers that cannot decode Ogg. A fixed stream serial number keeps the
// files the same from one build to the next.
import {execFile} from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import {promisify} from 'node:util';

const run = promisify(execFile);

export const COMPACT_EXTENSION = '.ogg';
const QUALITY = '2';

// Encodes each FLAC file of `files` (paths) into `outDir` as NAME.ogg.
// Resolves to the paths written.
export async function encodeRecordings(files, outDir) {
  const queue = [...files];
  const written = [];
  const worker = async () => {
    for (let file = queue.shift(); file; file = queue.shift()) {
      const to = path.join(outDir, path.basename(file, '.flac') + COMPACT_EXTENSION);
      await run('oggenc', ['--quiet', '--quality', QUALITY, '--serial', '1', '--output', to, file]);
      written.push(to);
    }
  };
  const parallel = Math.max(1, Math.min(6, os.availableParallelism() - 1));
  await Promise.all(Array.from({length: parallel}, worker));
  return written;
}
