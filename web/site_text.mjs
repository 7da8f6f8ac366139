// Every character the app can draw: the strings of the data files, the
// string literals of the app's own code (its messages), and printable ASCII
// for the numbers and names it composes at run time. The site's fonts are
// cut down to these.

import fs from 'node:fs';
import path from 'node:path';

function filesUnder(dir, suffixes) {
  const found = [];
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      found.push(...filesUnder(full, suffixes));
    } else if (suffixes.some((s) => entry.name.endsWith(s))) {
      found.push(full);
    }
  }
  return found;
}

function jsonStrings(value, out) {
  if (typeof value === 'string') {
    out.push(value);
  } else if (value && typeof value === 'object') {
    for (const [key, inner] of Object.entries(value)) {
      out.push(key);
      jsonStrings(inner, out);
    }
  }
  return out;
}

const LITERAL = /"((?:[^"\\\n]|\\.)*)"/g;

export function appText(repoRoot) {
  const chars = new Set();
  const add = (text) => {
    for (const c of text) chars.add(c);
  };
  for (let code = 0x20; code < 0x7f; code++) chars.add(String.fromCharCode(code));
  for (const file of filesUnder(path.join(repoRoot, 'data'), ['.json'])) {
    jsonStrings(JSON.parse(fs.readFileSync(file, 'utf8')), []).forEach(add);
  }
  for (const file of filesUnder(path.join(repoRoot, 'src'), ['.cpp', '.h'])) {
    for (const match of fs.readFileSync(file, 'utf8').matchAll(LITERAL)) add(match[1]);
  }
  return [...chars].filter((c) => c.codePointAt(0) >= 0x20).sort().join('');
}
