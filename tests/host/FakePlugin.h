/*
 * Implements every HostedPlugin virtual with fixed answers or plain stored state, so host code can
 * be tested without loading a library. Parameter values live in mValues as normalized numbers.
 * GetParamDisplay and ParamFromString map them to and from text with the same formulas, so a value
 * parsed from text displays the same text back. Prepare must run before Process: it sizes one
 * delay queue per channel from mLatency. Run then pushes each scaled sample and pops the oldest,
 * and records each block size in mBlockSizes so tests can check what the host sent.
 */
#pragma once
// An in-memory HostedPlugin: multiplies by a gain and delays by a fixed
// latency, with a small parameter set shaped like the real plug-in's (a dB
// range, an exponential range, a two-text switch, and a format-added host
// bypass that shares the switch's name).

#include "HostedPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

class FakePlugin : public HostedPlugin
{
public:
  enum
  {
    kCeilingParam,
    kModeParam,
    kRelease,
    kHostBypass,
    kNumFakeParams
  };

  float mGain = 0.5f;
  int mLatency = 0;
  // Defaults are normalized. 0.92 displays as -2.0 dB on the Ceiling scale (-25 + 25 × 0.92), and
  // 0.349485 displays as 5.0 on the Release scale (100^0.349485).
  double mValues[kNumFakeParams] = {0.92, 0.0, 0.349485, 0.0};
  // Length of each block Run was given, in call order; RenderTest sums it to check how many frames
  // reached the plug-in, including any flushed tail.
  std::vector<int> mBlockSizes;
  int mPreparedChannels = 0;
  double mPreparedRate = 0;
  // When set, Prepare returns false before changing any state.
  bool mRefuse = false;

  std::string Format() const override { return "VST3"; }
  std::string Name() const override { return "Fake"; }
  std::string Vendor() const override { return "Tests"; }
  std::string Version() const override { return "0.1"; }
  std::string Category() const override { return "Fx"; }
  std::vector<HostedBusInfo> InputBuses() const override { return {{"Input", 2, 3}}; }
  std::vector<HostedBusInfo> OutputBuses() const override { return {{"Output", 2, 3}}; }

  int NumParams() const override { return kNumFakeParams; }
  HostedParamInfo GetParamInfo(int i) const override
  {
    HostedParamInfo p;
    // The host bypass gets an id far above the small indices, while the other three use their
    // index as id. The names list "Bypass" at both index 1 and index 3, which is the clash
    // FindParam's ordering is tested against.
    p.id = i == kHostBypass ? 65536u : static_cast<uint32_t>(i);
    const char* names[] = {"Ceiling", "Bypass", "Release", "Bypass"};
    p.name = names[i];
    p.units = i == kCeilingParam ? "dB" : "";
    // Only the two switch-like parameters report one step, that is, two values.
    p.stepCount = (i == kModeParam || i == kHostBypass) ? 1 : 0;
    p.isBypass = i == kHostBypass;
    return p;
  }
  double GetParamNormalized(int i) const override { return mValues[i]; }
  void SetParamNormalized(int i, double n) override { mValues[i] = n; }
  std::string GetParamDisplay(int i, double n) const override
  {
    char buf[32];
    switch (i)
    {
      // Ceiling maps 0..1 linearly to -25..0 dB, so 0.76 shows "-6.0". Release maps 0..1
      // exponentially to 1..100, so 0.5 shows "10.0".
      case kCeilingParam: std::snprintf(buf, sizeof buf, "%.1f", -25.0 + 25.0 * n); return buf;
      case kRelease: std::snprintf(buf, sizeof buf, "%.1f", std::pow(100.0, n)); return buf;
      // Switches flip at one half: any n from 0.5 up shows the second text.
      case kModeParam: return n >= 0.5 ? "Bypass" : "Process";
      default: return n >= 0.5 ? "on" : "off";
    }
  }
  // Parses the leading number and ignores the rest, so "-6 dB" gives -6, and the result is clamped
  // into 0..1. It returns false when the text starts with no number, or when the parameter is
  // neither Ceiling nor Release.
  bool ParamFromString(int i, const std::string& text, double& n) const override
  {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return false;
    if (i == kCeilingParam)
      n = std::min(1.0, std::max(0.0, (v + 25.0) / 25.0));
    else if (i == kRelease)
      n = std::min(1.0, std::max(0.0, std::log(v) / std::log(100.0)));
    else
      return false;
    return true;
  }

  std::vector<std::string> PresetNames() const override { return {"Default"}; }
  bool SelectPreset(int) override { return true; }

  bool Prepare(double rate, int, int nChannels, bool) override
  {
    if (mRefuse) return false;
    mPreparedRate = rate;
    mPreparedChannels = nChannels;
    // Each channel's queue starts with mLatency zeros, so the first mLatency outputs are silence.
    // Preparing again drops any samples still queued.
    mDelay.assign(nChannels, std::deque<double>(mLatency, 0.0));
    return true;
  }
  int LatencySamples() const override { return mLatency; }
  int TailSamples() const override { return 0; }
  void Process(float** in, float** out, int n) override { Run(in, out, n); }
  void Process(double** in, double** out, int n) override { Run(in, out, n); }
  bool SetHostBypass(bool) override { return false; }
  void Stop() override {}
  bool GetState(std::vector<uint8_t>&) override { return false; }
  bool SetState(const std::vector<uint8_t>&) override { return false; }
  bool HasEditor() const override { return false; }
  bool OpenEditor(uintptr_t, int&, int&) override { return false; }
  void EditorIdle() override {}
  void CloseEditor() override {}

private:
  template <typename T>
  void Run(T** in, T** out, int n)
  {
    // Only mPreparedChannels channels are processed, so in and out need at least that many. With
    // latency 2, gain 0.5 and input 1, 2, 3, the queue yields 0, 0, 0.5.
    mBlockSizes.push_back(n);
    for (int c = 0; c < mPreparedChannels; ++c)
      for (int i = 0; i < n; ++i)
      {
        mDelay[c].push_back(in[c][i] * mGain);
        out[c][i] = static_cast<T>(mDelay[c].front());
        mDelay[c].pop_front();
      }
  }
  std::vector<std::deque<double>> mDelay;
};
