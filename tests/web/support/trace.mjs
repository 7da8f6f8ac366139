// Reading the app's trace lines: calls by op, the gate's request pattern,
// and the data files the app is built from.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const dataDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../data');

// {frame, ...call} for every call with this op, over these frames.
export function callsOf(frames, op) {
  const out = [];
  for (const f of frames) {
    for (const call of f.calls) {
      if (call.op === op) out.push({frame: f.frame, ...call});
    }
  }
  return out;
}

// The ops of one frame that belong to `ops`, in order.
export function opsAmong(frame, ops) {
  return frame.calls.map((c) => c.op).filter((op) => ops.includes(op));
}

// Null when the gate kept one request at a time: the first GET in frame 1,
// every later one in the frame in which the current request failed, all to
// `url`; else what broke that.
export function requestPatternFault(frames, url) {
  let current = -1;
  let failedIn = -1;
  for (const f of frames) {
    for (const call of f.calls) {
      if (call.op === 'http_reply' && call.id === current) {
        failedIn = call.status !== 0 ? f.frame : -1;
      } else if (call.op === 'http_get') {
        if (call.url !== url) return `frame ${f.frame} asks for ${call.url}`;
        if (current === -1 && f.frame !== 1) return `first GET in frame ${f.frame}`;
        if (current !== -1 && failedIn !== f.frame) {
          return `frame ${f.frame} sends a GET while request ${current} is unanswered`;
        }
        if (call.id === current) return `frame ${f.frame} reuses id ${call.id}`;
        current = call.id;
        failedIn = -1;
      }
    }
  }
  return null;
}

// Day of the year of a YYYY-MM-DD date, 1 for 1 January.
export function dayOfYear(date) {
  const [y, m, d] = date.split('-').map(Number);
  return (Date.UTC(y, m - 1, d) - Date.UTC(y, 0, 1)) / 86400000 + 1;
}

// A data file of the app, parsed ("catalogue.json", "screens/first_page.json").
export function readData(name) {
  return JSON.parse(fs.readFileSync(path.join(dataDir, name), 'utf8'));
}

// The catalogue row of a pad type.
export function padRow(padType) {
  const row = readData('catalogue.json').pads.find((p) => p.pad_type === padType);
  if (!row) throw new Error('no pad type ' + padType + ' in the catalogue');
  return row;
}

// The sound asset index of a recording's name.
export function soundIndex(name) {
  const sound = readData('sounds.json').sounds.find((s) => s.name === name);
  if (!sound) throw new Error('no sound ' + name);
  return sound.index;
}

// Every row of the pad catalogue.
export function padRows() {
  return readData('catalogue.json').pads;
}
