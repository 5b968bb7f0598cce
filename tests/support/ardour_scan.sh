#!/usr/bin/env bash
# Runs one of Ardour's plug-in scanners on a built deliverable, in a
# throw-away home, and checks what the scanner found as Ardour reads it:
#   ardour_scan.sh vst3 BUNDLE   ardour-vst3-scanner (or $ARDOUR_VST3_SCANNER) loads the
#                                module, creates an instance and reads factory, class and
#                                buses; checked in the cache entry it writes
#   ardour_scan.sh vst2 LIBRARY  ardour-vst-scanner (or $ARDOUR_VST_SCANNER) loads the library
#                                and reads the plug-in's header; checked in its report
set -euo pipefail
usage="usage: ardour_scan.sh vst3 BUNDLE | ardour_scan.sh vst2 LIBRARY"
kind=${1:?$usage}
plugin=${2:?$usage}
case $kind in
  vst3)
    scanner=${ARDOUR_VST3_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}
    expected=('name="Halvorine"' 'vendor="Tessovane"' 'n_inputs="12"' 'n_outputs="12"'
              'n_aux_inputs="0"' 'n_midi_inputs="0"' 'category="Fx|Dynamics"' 'version="1.0.3"'
              'uid="F2AEE70D00DE4F4E5473766E486C766E"' 'sdk-version="VST 3.7.2"') ;;
  vst2)
    scanner=${ARDOUR_VST_SCANNER:-/usr/lib/ardour7/ardour-vst-scanner}
    expected=('name="Halvorine"' 'creator="Tessovane"' 'n_inputs="12"' 'n_outputs="12"'
              'id="1215067758"' 'category="Effect"' 'is_instrument="0"' 'can_process_replace="1"'
              'has_editor="1"' 'n_midi_inputs="0"' 'n_midi_outputs="0"') ;;
  *)
    echo "$usage" >&2
    exit 2 ;;
esac
if [ ! -x "$scanner" ]; then
  echo "no scanner at $scanner (Debian package ardour)"
  exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
target=$plugin
if [ "$kind" = vst2 ]; then
  # The VST2 scanner wants a plain file name it can cache under.
  target=$home/$(basename "$plugin")
  cp "$plugin" "$target"
fi
if ! out=$(HOME=$home XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
           LD_LIBRARY_PATH=$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
           timeout 120 "$scanner" -f -v "$target" 2>&1); then
  echo "$out"
  echo "the scanner failed on $plugin"
  exit 1
fi

if [ "$kind" = vst3 ]; then
  entry=$(find "$home" -name '*.v3i' | head -n 1)
  if [ -z "$entry" ]; then
    echo "$out"
    echo "the scanner wrote no cache entry"
    exit 1
  fi
  report=$(cat "$entry")
else
  report=$out
fi
missing=0
for e in "${expected[@]}"; do
  if ! grep -qF -- "$e" <<<"$report"; then
    echo "missing from the scanner's report: $e"
    missing=1
  fi
done
if [ $missing != 0 ]; then
  echo "$report"
  exit 1
fi
echo "$(basename "$scanner") accepts $plugin: Halvorine by Tessovane, 12 in / 12 out"
