#pragma once
// What the VST3 tests share: loading the built bundle, host buffers for up to
// twelve channels, and the parameter values the tests talk in.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "VST3HostedPlugin.h"

#ifndef HALVORINE_VST3_BUNDLE
#error "HALVORINE_VST3_BUNDLE must name the built Halvorine.vst3"
#endif

namespace vst3test
{
constexpr vst3::ParamID kCeilingID = 0;
constexpr vst3::ParamID kGainID = 1;
constexpr vst3::ParamID kReleaseID = 2;
constexpr vst3::ParamID kABReleaseID = 3;
constexpr vst3::ParamID kOutTrimID = 4;
constexpr vst3::ParamID kPlugBypassID = 5;
constexpr vst3::ParamID kHostBypassID = 65536;
constexpr vst3::ParamID kPresetID = 65537;
constexpr int kNumPlugParams = 54;
constexpr int kStateBytes = 436;

inline std::unique_ptr<VST3HostedPlugin> LoadBundle()
{
  std::string error;
  auto plugin = VST3HostedPlugin::Open(HALVORINE_VST3_BUNDLE, error);
  EXPECT_TRUE(plugin) << error;
  return plugin;
}

inline float LinF(float db) { return std::pow(10.f, db / 20.f); }

// Normalised values of the linear decibel parameters.
inline double CeilingNorm(double db) { return (db + 25.0) / 25.0; }
inline double OutTrimNorm(double db) { return (db + 15.0) / 30.0; }

// Per-channel host buffers; in and out are separate unless made in place.
template <class T>
struct Buffers
{
  Buffers(int nChannels, int nFrames)
      : in(static_cast<size_t>(nChannels), std::vector<T>(static_cast<size_t>(nFrames))),
        out(static_cast<size_t>(nChannels), std::vector<T>(static_cast<size_t>(nFrames)))
  {
    for (auto& c : in) inPtrs.push_back(c.data());
    for (auto& c : out) outPtrs.push_back(c.data());
  }
  T** In() { return inPtrs.data(); }
  T** Out() { return outPtrs.data(); }
  int Channels() const { return static_cast<int>(in.size()); }
  int Frames() const { return static_cast<int>(in[0].size()); }
  void FillOut(T value)
  {
    for (auto& c : out) std::fill(c.begin(), c.end(), value);
  }

  std::vector<std::vector<T>> in, out;
  std::vector<T*> inPtrs, outPtrs;
};

// A sine of the given amplitude on every channel, a little detuned per channel
// so the channels cross zero at different times. Samples are single-precision
// values in either type, so both precisions process the same signal.
template <class T>
void FillSine(Buffers<T>& b, double amplitude, long long startFrame, double sampleRate = 48000.0)
{
  for (int c = 0; c < b.Channels(); ++c)
  {
    const double freq = 220.0 + 37.0 * c;
    for (int i = 0; i < b.Frames(); ++i)
      b.in[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<T>(
        static_cast<float>(amplitude * std::sin(2.0 * M_PI * freq * double(startFrame + i) / sampleRate)));
  }
}
} // namespace vst3test
