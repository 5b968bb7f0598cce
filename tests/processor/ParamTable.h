/*
 * Builds the expected description of every parameter index from literal values. The four groups of
 * twelve per-channel parameters are matched by index range and the single parameters by a switch,
 * and any index no case matches gets the global Bypass spec. The tests check each live parameter,
 * and each default in the saved state, against SpecOf(i).
 */
#pragma once
// The 54 parameters as a table of literal values: name, default, range, unit,
// the two texts of a switch and the normalised default.

#include <cmath>
#include <string>

#include "Halvorine.h"

struct ParamSpec
{
  std::string name;
  double def, min, max;
  const char* label;
  bool isEnum;
  const char* text0;
  const char* text1;
  // Where def sits in [0, 1] of the range under that parameter's shape. For example, Ceiling has
  // (-2 + 25) / 25 = 0.92, and Gain has (0 + 10) / 30 = 1/3.
  double normalizedDefault;
};

inline ParamSpec SpecOf(int i)
{
  if (i >= kDrive1 && i <= kDrive12)
    return {"Drive" + std::to_string(i - kDrive1 + 1), 0, -5, 5, "dB", false, nullptr, nullptr, 0.5};
  if (i >= kCTrim1 && i <= kCTrim12)
    return {"CTrim" + std::to_string(i - kCTrim1 + 1), 0, -10, 0, "dB", false, nullptr, nullptr, 1.0};
  if (i >= kSolo1 && i <= kSolo12)
    return {"Solo" + std::to_string(i - kSolo1 + 1), 0, 0, 1, "", true, "Norm", "Solo", 0.0};
  if (i >= kByp1 && i <= kByp12)
    return {"Byp" + std::to_string(i - kByp1 + 1), 0, 0, 1, "", true, "Process", "Bypass", 0.0};
  switch (i)
  {
    case kCeiling: return {"Ceiling", -2, -25, 0, "dB", false, nullptr, nullptr, 0.92};
    case kGain: return {"Gain", 0, -10, 20, "dB", false, nullptr, nullptr, 1.0 / 3.0};
    // Release maps as 100^n, so the default 5 sits at n = log 5 / log 100, about 0.349.
    case kRelease: return {"Release", 5, 1, 100, "", false, nullptr, nullptr, std::log(5.0) / std::log(100.0)};
    case kABRelease: return {"A/B Release", 0, 0, 1, "", true, "A curve", "B curve", 0.0};
    case kOutTrim: return {"Out Trim", 0, -15, 15, "dB", false, nullptr, nullptr, 0.5};
    // Reached by kBypass and by any index the cases above leave out.
    default: return {"Bypass", 0, 0, 1, "", true, "Process", "Bypass", 0.0};
  }
}
