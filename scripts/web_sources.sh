#!/usr/bin/env bash
# The browser's synthesizer compiles libebur128 from Debian's source
# package, the version whose binary the desktop links, so that both builds
# measure loudness with the same code. This adds a deb-src entry for the
# archive the machine installs from (a sources file of its own), then fetches
# and unpacks it into build-web/sources/ (once).
set -euo pipefail
cd "$(dirname "$0")/.."
dest=build-web/sources
packages=(libebur128-dev)

unpacked() {
  compgen -G "$dest/libebur128-*/ebur128/ebur128.c" >/dev/null
}
if unpacked; then exit 0; fi

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
list=/etc/apt/sources.list.d/rhythmpads-sources.sources
# The first Debian archive of the machine's own sources (deb822 or one-line).
entry=$(python3 - <<'PY'
import glob, re
stanzas = []
for name in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    if name.endswith('rhythmpads-sources.sources'):
        continue
    for block in re.split(r'\n\s*\n', open(name).read()):
        fields = {}
        for line in block.splitlines():
            if line.startswith('#') or ':' not in line:
                continue
            key, value = line.split(':', 1)
            fields[key.strip()] = value.strip()
        if 'deb' in fields.get('Types', '').split():
            stanzas.append(fields)
for name in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
    try:
        lines = open(name).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r'\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.+)', line)
        if m:
            signed = re.search(r'signed-by=(\S+?)[\s\]]', m.group(1) or '')
            stanzas.append({'URIs': m.group(2), 'Suites': m.group(3), 'Components': m.group(4),
                            **({'Signed-By': signed.group(1)} if signed else {})})
for s in stanzas:
    if re.search(r'/debian/?$', s.get('URIs', '')):
        print('Types: deb-src')
        for key in ('URIs', 'Suites', 'Components', 'Signed-By'):
            if key in s:
                print(f'{key}: {s[key]}')
        break
PY
)
if [[ -z $entry ]]; then
  echo "web_sources: no Debian archive among the machine's apt sources" >&2
  exit 1
fi
if [[ ! -f $list || $(<"$list") != "$entry" ]]; then
  echo "$entry" | "${sudo[@]}" tee "$list" >/dev/null
  "${sudo[@]}" apt-get update -qq
fi

mkdir -p "$dest"
(cd "$dest" && apt-get source -qq "${packages[@]}" 2>&1 |
  grep -v -e '^W: Download is performed unsandboxed' -e '^dpkg-source: info' || true)
if ! unpacked; then
  echo "web_sources: could not unpack ${packages[*]} into $dest" >&2
  exit 1
fi
