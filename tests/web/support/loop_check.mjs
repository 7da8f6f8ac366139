// Each recording looped through an OfflineAudioContext in the page, against
// the file as Chromium decodes it: its length, how far three looped cycles
// stray from the decoded file, and the largest step across each seam against
// the largest step inside the loop. With `rates`, also the seam at the tempo
// knob's ends, where it falls between samples.

// In the page: the check of one batch of names, in format `extension`.
async function checkInPage(batch, extension, rates) {
  const maxStep = (data, from, to) => {
    let step = 0;
    for (let k = Math.max(1, from); k < Math.min(data.length, to); k++) {
      step = Math.max(step, Math.abs(data[k] - data[k - 1]));
    }
    return step;
  };
  const decode = async (name, ext) => {
    const bytes = await (await fetch('recordings/' + name + ext)).arrayBuffer();
    return new OfflineAudioContext(1, 1, 48000).decodeAudioData(bytes);
  };
  return Promise.all(batch.map(async (name) => {
    const decoded = await decode(name, extension);
    const reference = extension === '.flac' ? decoded : await decode(name, '.flac');
    const length = decoded.length;
    const render = new OfflineAudioContext(1, 3 * length, decoded.sampleRate);
    const source = render.createBufferSource();
    source.buffer = decoded;
    source.loop = true;
    source.connect(render.destination);
    source.start();
    const out = (await render.startRendering()).getChannelData(0);
    const original = decoded.getChannelData(0);
    let worst = 0;
    for (let k = 0; k < out.length; k++) {
      worst = Math.max(worst, Math.abs(out[k] - original[k % length]));
    }
    const across = Math.max(maxStep(out, length - 2, length + 3),
                            maxStep(out, 2 * length - 2, 2 * length + 3));
    const inside = maxStep(out, 1, length - 2);
    const ratios = {};
    for (const factor of rates ? [0.88, 17 / 15] : []) {
      const pass = Math.floor(length / factor);
      const slow = new OfflineAudioContext(1, pass + Math.floor(pass / 2), decoded.sampleRate);
      const voice = slow.createBufferSource();
      voice.buffer = decoded;
      voice.loop = true;
      voice.playbackRate.value = factor;
      voice.connect(slow.destination);
      voice.start();
      const played = (await slow.startRendering()).getChannelData(0);
      const seam = maxStep(played, pass - 2, pass + 3);
      ratios[factor.toFixed(2)] = seam / maxStep(played, 1, pass - 2);
    }
    return {
      name,
      length,
      flacLength: reference.length,
      rate: decoded.sampleRate,
      lsb: worst * 32768,
      across,
      inside,
      ratios
    };
  }));
}

// `page` is on the site's origin. Resolves to one result a name.
export async function checkLoops(page, names, {extension = '.flac', rates = false} = {}) {
  const results = [];
  for (let i = 0; i < names.length; i += 8) {
    results.push(...await page.evaluate(checkInPage, names.slice(i, i + 8), extension, rates));
  }
  return results;
}
