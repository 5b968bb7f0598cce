#!/usr/bin/env python3
"""Writes the seed corpus of the state fuzz targets (corpus/<target>/):
valid states, short and long ones, and values no range holds. Run from
anywhere; the files it writes are kept in the repository."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
N = 54


def block(values):
    return b"".join(struct.pack("<d", v) for v in values)


defaults = [-2.0, 0.0, 5.0] + [0.0] * (N - 3)
custom = [-6.0, 3.0, 20.0, 1.0, -1.5, 0.0]
custom += [-2.0 + 0.25 * c for c in range(12)]
custom += [-0.5 * c for c in range(12)]
custom += [1.0 if c == 2 else 0.0 for c in range(12)]
custom += [float(c % 2) for c in range(12)]
extremes = [-25.0, 20.0, 100.0, 1.0, 15.0, 1.0] + [5.0] * 12 + [-10.0] * 12 + [1.0] * 24
odd = [math.nan, math.inf, -math.inf, 0.5, 1e308, -0.0, 5e-324, -1e-300]
odd = (odd * 7)[:N]

blocks = {
    "valid-defaults": block(defaults),
    "valid-custom": block(custom),
    "valid-extremes": block(extremes),
    "odd-values": block(odd),
    "short-empty": b"",
    "short-one-value": block(custom[:1]),
    "short-100-bytes": block(custom)[:100],
    "short-431-bytes": block(custom)[:431],
    "long-1000-bytes": block(custom) + bytes(range(256)) * 2 + b"\x01" * 56,
    "long-4096-bytes": (block(extremes) * 10)[:4096],
}

# VST3: five bytes for the host stream, then the stream: the block and the
# host-bypass flag.
NORMAL = bytes([0, 0, 0xFF, 0xFF, 0])
vst3 = {name: NORMAL + data + (struct.pack("<i", 1) if name.startswith("valid-custom") else
                               struct.pack("<i", 0) if name.startswith("valid") else b"")
        for name, data in blocks.items()}
state = block(custom) + struct.pack("<i", 1)
vst3["stream-one-byte-reads"] = bytes([0, 1, 0xFF, 0xFF, 0]) + state
vst3["stream-fails-at-200"] = bytes([0, 0, 200, 0, 0]) + state
vst3["stream-fails-at-flag"] = bytes([0, 0, 432 & 0xFF, 432 >> 8, 0]) + state
vst3["stream-cannot-seek"] = bytes([1, 0, 0xFF, 0xFF, 0]) + state
vst3["stream-cannot-tell"] = bytes([2, 0, 0xFF, 0xFF, 0]) + state
vst3["stream-over-reports"] = bytes([4, 7, 0xFF, 0xFF, 0]) + state
vst3["stream-starts-at-16"] = bytes([0, 0, 0xFF, 0xFF, 16]) + b"host header here" + state

# AAX: one byte shaping the host's chunk record, then the data.
aax = {name: b"\x00" + data for name, data in blocks.items()}
aax["record-other-id"] = b"\x01" + block(custom)
aax["record-negative-size"] = b"\x02" + block(custom)
aax["record-size-short-by-5"] = bytes([5 << 2]) + block(custom)

for target, seeds in (("vst3_state", vst3), ("vst2_chunk", blocks), ("aax_chunk", aax)):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
