#pragma once
// What every state fuzz target checks once a host's bytes have gone in: each
// parameter holds a finite value inside its range (on its steps when
// stepped), and a state block the plug-in itself would write comes back byte
// for byte after it is restored. A failed check aborts, so libFuzzer keeps
// the input that caused it.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/IPluginBase.h"

namespace fuzzstate
{
[[noreturn]] inline void Fail(const char* what, int index, double value)
{
  std::fprintf(stderr, "state fuzz check failed: %s (parameter %d, value %.17g)\n", what, index, value);
  std::abort();
}

inline void Check(bool ok, const char* what, int index = -1, double value = 0.0)
{
  if (!ok) Fail(what, index, value);
}

inline void CheckValue(const IParam& param, double value, int index)
{
  Check(std::isfinite(value), "value not finite", index, value);
  Check(value >= param.GetMin() && value <= param.GetMax(), "value outside its range", index, value);
  if (param.Stepped() && param.GetStep() > 0.0)
  {
    const double steps = (value - param.GetMin()) / param.GetStep();
    Check(steps == std::round(steps), "stepped value between steps", index, value);
  }
}

// Every parameter of the plug-in, as it holds them.
inline void CheckParams(const IPluginBase& plug)
{
  for (int i = 0; i < plug.NParams(); ++i) CheckValue(*plug.GetParam(i), plug.GetParam(i)->Value(), i);
}

// A normalised value as a host sees it.
inline void CheckNormalized(double normalized, int index)
{
  Check(std::isfinite(normalized) && normalized >= 0.0 && normalized <= 1.0, "normalised value outside 0..1", index,
        normalized);
}

// A saved block of 8-byte little-endian values, one per parameter.
inline void CheckBlock(const IPluginBase& plug, const uint8_t* bytes, size_t size)
{
  Check(size >= 8u * static_cast<size_t>(plug.NParams()), "saved block too short", -1, static_cast<double>(size));
  for (int i = 0; i < plug.NParams(); ++i)
  {
    uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(bytes[8 * i + b]) << (8 * b);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    CheckValue(*plug.GetParam(i), value, i);
  }
}

// A valid block, different for every input: each parameter at a value of its
// own range (through its shape and steps), drawn from a hash of the input.
inline std::vector<uint8_t> ValidBlock(const IPluginBase& plug, const uint8_t* data, size_t size)
{
  uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
  std::vector<uint8_t> block;
  for (int i = 0; i < plug.NParams(); ++i)
  {
    // splitmix64
    h += 0x9E3779B97F4A7C15ull;
    uint64_t z = h;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const double normalized = static_cast<double>(z >> 11) / 9007199254740992.0;
    const double value = plug.GetParam(i)->FromNormalized(normalized);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int b = 0; b < 8; ++b) block.push_back(static_cast<uint8_t>(bits >> (8 * b)));
  }
  return block;
}

inline void CheckSame(const std::vector<uint8_t>& expected, const uint8_t* got, size_t gotSize)
{
  Check(gotSize == expected.size(), "restored state saved with another size", -1, static_cast<double>(gotSize));
  for (size_t i = 0; i < gotSize; ++i)
    Check(got[i] == expected[i], "restored state saved differently at byte", static_cast<int>(i), got[i]);
}
} // namespace fuzzstate
