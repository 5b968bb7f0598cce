#!/usr/bin/env bash
# Runs Ardour's VST3 scanner on the built bundle, in a throw-away home, and
# checks what it recorded in its plug-in cache: the scanner loads the module,
# creates an instance and reads factory, class and buses as Ardour does.
set -euo pipefail
bundle=$1
scanner=${ARDOUR_VST3_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}
if [ ! -x "$scanner" ]; then
  echo "no VST3 scanner at $scanner (Debian package ardour)"
  exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
if ! out=$(HOME=$home XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
           LD_LIBRARY_PATH=$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
           timeout 120 "$scanner" -f -v "$bundle" 2>&1); then
  echo "$out"
  echo "the scanner failed on $bundle"
  exit 1
fi
cache=$(find "$home" -name '*.v3i' | head -n 1)
if [ -z "$cache" ]; then
  echo "$out"
  echo "the scanner wrote no cache entry"
  exit 1
fi
for expected in 'name="Halvorine"' 'vendor="Tessovane"' 'n_inputs="12"' 'n_outputs="12"' \
                'n_aux_inputs="0"' 'n_midi_inputs="0"' 'category="Fx|Dynamics"' 'version="1.0.3"' \
                'uid="F2AEE70D00DE4F4E5473766E486C766E"' 'sdk-version="VST 3.7.2"'; do
  if ! grep -qF -- "$expected" "$cache"; then
    cat "$cache"
    echo "missing from the scanner's entry: $expected"
    exit 1
  fi
done
echo "ardour-vst3-scanner: Halvorine by Tessovane, 12 in / 12 out"
