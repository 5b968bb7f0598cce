// A single-precision host takes the processor's float entry with its own
// buffers; its outputs are bit for bit those a double-precision host gets for
// the same samples, rounded to single precision.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <vector>

#include "TestSignals.h"

namespace
{
using FloatSignal = std::vector<std::vector<float>>;

uint32_t Bits(float v)
{
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Music-like material in single precision, with values a host may send:
// denormals of both signs, signed zeros, NaN, infinities and the largest floats.
FloatSignal HostSamples(int n)
{
  const Signal music = MusicLike(n, 48000.0, 23u);
  FloatSignal s(kNumChannels, std::vector<float>(static_cast<size_t>(n)));
  const float specials[] = {1e-40f,
                            -1e-40f,
                            FLT_TRUE_MIN,
                            -0.f,
                            0.f,
                            FLT_MIN,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            FLT_MAX,
                            -FLT_MAX};
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < n; ++i)
    {
      float v = static_cast<float>(music[c][static_cast<size_t>(i)]);
      if ((i + 37 * c) % 997 < 11) v = specials[(i + 37 * c) % 997];
      if (i / 3000 == c % 5) v *= 1e-38f; // a stretch deep in the denormal range
      s[c][static_cast<size_t>(i)] = v;
    }
  return s;
}

// The host's settings before a block: parameter changes and connections.
void Configure(InProcessHost& host, int block)
{
  switch (block % 9)
  {
    case 1: host.SetParam(kGain, 12.0); break;
    case 2: host.SetParam(kCeiling, -6.5); break;
    case 3: host.SetParam(kRelease, 80.0); break;
    case 4: // outputs 6..12 not supplied; every other time their inputs neither, so those channels rest
      host.SetConnections(block % 2 ? kNumChannels : 5, 5);
      break;
    case 5:
      host.SetParam(kSolo3, 1.0);
      host.SetParam(kByp2, 1.0);
      break;
    case 6:
      host.SetParam(kOutTrim, -3.0);
      host.SetParam(kDrive7, 9.0);
      break;
    case 7:
      host.SetParam(kBypass, block % 2);
      host.SetConnections(kNumChannels, kNumChannels);
      break;
    case 8:
      host.SetParam(kSolo3, 0.0);
      host.SetParam(kByp2, 0.0);
      host.SetParam(kGain, 3.0);
      break;
    default: host.SetParam(kBypass, 0.0); break;
  }
}

TEST(SinglePrecisionHost, BitIdenticalToTheDoublePrecisionHost)
{
  const int n = 60000;
  const FloatSignal in = HostSamples(n);
  Signal inD = MakeSignal(n);
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < n; ++i) inD[c][static_cast<size_t>(i)] = in[c][static_cast<size_t>(i)];

  // Block sizes that are odd, empty, and longer than the announced 1024.
  const int sizes[] = {512, 333, 0, 1024, 1, 2500, 77, 4};
  for (bool inPlace : {false, true})
  {
    SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
    InProcessHost doubleHost(48000.0, 1024), singleHost(48000.0, 1024);
    Signal outD = inPlace ? inD : MakeSignal(n);
    FloatSignal outF = inPlace ? in : FloatSignal(kNumChannels, std::vector<float>(static_cast<size_t>(n)));
    FloatSignal inF = in;
    for (int offset = 0, block = 0; offset < n; ++block)
    {
      const int len = std::min(sizes[block % 8], n - offset);
      Configure(doubleHost, block);
      Configure(singleHost, block);
      if (inPlace)
      {
        doubleHost.ProcessInPlace(outD, offset, len);
        singleHost.ProcessFloat(outF, outF, offset, len);
      }
      else
      {
        doubleHost.Process(inD, outD, offset, len);
        singleHost.ProcessFloat(inF, outF, offset, len);
      }
      offset += len;
    }
    for (int c = 0; c < kNumChannels; ++c)
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(Bits(outF[c][static_cast<size_t>(i)]), Bits(static_cast<float>(outD[c][static_cast<size_t>(i)])))
          << "channel " << c << " frame " << i;
    if (!inPlace)
    {
      for (int c = 0; c < kNumChannels; ++c) // inputs left as they were, NaN included
        EXPECT_EQ(std::memcmp(inF[c].data(), in[c].data(), sizeof(float) * static_cast<size_t>(n)), 0) << c;
    }
  }
}

// The float entry called directly, next to the double one.
TEST(SinglePrecisionHost, DirectEntryMatchesProcessBlock)
{
  const int n = 3000;
  const FloatSignal in = HostSamples(n);
  InProcessHost doubleHost(96000.0, 512), singleHost(96000.0, 512);
  for (InProcessHost* h : {&doubleHost, &singleHost})
  {
    (*h)->SetChannelConnections(kInput, kNumChannels);
    (*h)->SetChannelConnections(kOutput, kNumChannels);
  }
  std::vector<double> inD[kNumChannels], outD[kNumChannels];
  FloatSignal inF = in, outF(kNumChannels, std::vector<float>(static_cast<size_t>(n)));
  double* inPtrsD[kNumChannels];
  double* outPtrsD[kNumChannels];
  float* inPtrsF[kNumChannels];
  float* outPtrsF[kNumChannels];
  for (int c = 0; c < kNumChannels; ++c)
  {
    inD[c].assign(in[c].begin(), in[c].end());
    outD[c].assign(static_cast<size_t>(n), 0.0);
    inPtrsD[c] = inD[c].data();
    outPtrsD[c] = outD[c].data();
    inPtrsF[c] = inF[c].data();
    outPtrsF[c] = outF[c].data();
  }
  doubleHost->ProcessBlock(inPtrsD, outPtrsD, n);
  EXPECT_TRUE(singleHost->ProcessBlockSingle(inPtrsF, outPtrsF, n));
  for (int c = 0; c < kNumChannels; ++c)
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(Bits(outF[c][static_cast<size_t>(i)]), Bits(static_cast<float>(outD[c][static_cast<size_t>(i)])))
        << "channel " << c << " frame " << i;
}
} // namespace
