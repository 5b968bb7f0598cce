#!/usr/bin/env bash
# Runs Ardour's VST2 scanner on the library given as $1 and checks what the
# scanner reports: it must load the plug-in and see its name, maker, channel
# counts and kind. The scanner's home, config and cache live in a temp dir.
set -euo pipefail
lib="$1"
scanner=/usr/lib/ardour7/ardour-vst-scanner
[ -x "$scanner" ] || { echo "missing $scanner (install the ardour package)"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The scanner wants a plain file name it can cache under.
cp "$lib" "$tmp/Halvorine.so"
out=$(HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data" \
      LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -v -f "$tmp/Halvorine.so" 2>&1) || {
  echo "$out"; echo "scanner failed"; exit 1; }
echo "$out"

fail=0
for expect in 'name="Halvorine"' 'creator="Tessovane"' 'n_inputs="12"' 'n_outputs="12"' \
              'id="1215067758"' 'category="Effect"' 'is_instrument="0"' 'can_process_replace="1"' \
              'has_editor="1"' 'n_midi_inputs="0"' 'n_midi_outputs="0"'; do
  grep -qF "$expect" <<<"$out" || { echo "scanner did not report $expect"; fail=1; }
done
exit $fail
