// The AAX build of the plug-in as an AAX host drives it: the state chunk,
// the reported latency and the master bypass.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "AAXTestSupport.h"
#include "aax/AAXDescription.h"
#include "aax/IPlugAAX.h"

using namespace aax;

namespace
{
// The one chunk identifier, which is the same value as the component product ID in the description
// test.
constexpr uint32_t kHlvn = 0x486C766E;

class AAXPlugin : public ::testing::Test
{
protected:
  // Each test gets an instance from the effect factory, initialised against a fake host at the
  // host's default rate.
  void SetUp() override
  {
    mPlug.reset(static_cast<IPlugAAX*>(CreateEffectParameters()));
    ASSERT_TRUE(mPlug);
    ASSERT_EQ(mPlug->Initialize(&mHost), kSuccess);
  }
  FakeController mHost;
  std::unique_ptr<IPlugAAX> mPlug;
};
} // namespace

// A bad index or identifier is reported as an error and also writes 0 into the output, replacing
// the 1 placed there beforehand.
TEST_F(AAXPlugin, OneChunkUnderTheUniqueID)
{
  int32_t n = 0;
  ASSERT_EQ(mPlug->GetNumberOfChunks(&n), kSuccess);
  EXPECT_EQ(n, 1);

  uint32_t id = 1;
  EXPECT_EQ(mPlug->GetChunkIDFromIndex(0, &id), kSuccess);
  EXPECT_EQ(id, kHlvn);
  for (int bad : {1, -1, 100})
  {
    id = 1;
    EXPECT_EQ(mPlug->GetChunkIDFromIndex(bad, &id), kErrorInvalidChunkIndex);
    EXPECT_EQ(id, 0u);
  }

  uint32_t size = 1;
  EXPECT_EQ(mPlug->GetChunkSize(kHlvn, &size), kSuccess);
  // 432 bytes is 54 parameters × 8 bytes, one double each.
  EXPECT_EQ(size, 432u);
  for (uint32_t bad : {0u, 0x54737666u, kHlvn + 1})
  {
    size = 1;
    EXPECT_EQ(mPlug->GetChunkSize(bad, &size), kErrorInvalidChunkID);
    EXPECT_EQ(size, 0u);
  }
}

TEST_F(AAXPlugin, ChunkDataFollowsTheHeader)
{
  ChunkRecord record(432);
  ASSERT_EQ(mPlug->GetChunk(kHlvn, record.Get()), kSuccess);
  EXPECT_EQ(record.Get()->mSize, 432);
  // ValueAt reads the doubles stored after the chunk header. A fresh instance holds -2, 0 and 5 in
  // its first three parameters and 0 in the rest.
  EXPECT_EQ(record.ValueAt(0), -2.0);
  EXPECT_EQ(record.ValueAt(1), 0.0);
  EXPECT_EQ(record.ValueAt(2), 5.0);
  for (int i = 3; i < 54; ++i) EXPECT_EQ(record.ValueAt(i), 0.0) << i;
  EXPECT_EQ(mPlug->GetChunk(0, record.Get()), kErrorInvalidChunkID);
  EXPECT_EQ(mPlug->GetChunk(kHlvn, nullptr), kErrorNullObject);
}

// A chunk is refused without any change and without bumping the change count. An accepted one
// clamps or snaps each value, updates the host's normalised view, and counts as exactly one
// change.
TEST_F(AAXPlugin, RestoreSetsValuesHostViewAndChangeCount)
{
  std::vector<double> values(54, 0.0);
  values[0] = -6.0; // Ceiling
  values[2] = 0.5;  // Release below its range: 1.0
  values[5] = 0.6;  // Bypass snaps to 1
  ChunkRecord record(432);
  record.SetValues(values);

  int32_t changes = -1;
  ASSERT_EQ(mPlug->SetChunk(0x12345678, record.Get()), kErrorInvalidChunkID);
  EXPECT_EQ(mPlug->GetParam(0)->Value(), -2.0) << "a refused chunk changes nothing";
  mPlug->GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(mPlug->SetChunk(kHlvn, nullptr), kErrorNullObject);

  ASSERT_EQ(mPlug->SetChunk(kHlvn, record.Get()), kSuccess);
  EXPECT_EQ(mPlug->GetParam(0)->Value(), -6.0);
  EXPECT_EQ(mPlug->GetParam(2)->Value(), 1.0);
  EXPECT_EQ(mPlug->GetParam(5)->Value(), 1.0);
  double host = 0.0;
  mPlug->GetParameterNormalizedValue("1", &host);
  EXPECT_NEAR(host, 19.0 / 25.0, 1e-12) << "the host's view follows";
  mPlug->GetParameterNormalizedValue("6", &host);
  EXPECT_EQ(host, 1.0);
  mPlug->GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 1);

  // The host's record is only borrowed: scribbling on it afterwards changes nothing.
  record.SetValues(std::vector<double>(54, -20.0));
  // The instance copied the values while SetChunk ran.
  EXPECT_EQ(mPlug->GetParam(0)->Value(), -6.0);
}

// The delay line spans the 1000-sample block boundaries: with 2440 frames of latency, the output
// of each block draws on input from earlier blocks.
TEST_F(AAXPlugin, LatencyAndMasterBypass)
{
  EXPECT_EQ(mHost.mLatencies, std::vector<int>{2440});
  EXPECT_EQ(mPlug->GetSignalLatency(), 2440);

  mPlug->UpdateParameterNormalizedValue(kMasterBypassID, 1.0);
  const int block = 1000, total = 6000;
  std::vector<float> inL(total), inR(total), outL(total), outR(total);
  for (int i = 0; i < total; ++i)
  {
    // Values step through -50/32..50/32, so a wrong offset would give a visible mismatch. The
    // right channel is the negated left channel, which catches swapped channels.
    inL[i] = static_cast<float>((i % 101) - 50) / 32.f;
    inR[i] = -inL[i];
  }
  for (int start = 0; start < total; start += block)
  {
    const float* ins[2] = {inL.data() + start, inR.data() + start};
    float* outs[2] = {outL.data() + start, outR.data() + start};
    mPlug->RenderAudio(ins, 2, outs, 2, block);
  }
  for (int i = 0; i < total; ++i)
  {
    ASSERT_EQ(outL[i], i < 2440 ? 0.f : inL[i - 2440]) << i;
    ASSERT_EQ(outR[i], i < 2440 ? 0.f : inR[i - 2440]) << i;
  }
}

// 96000 Hz gives 4880 frames against 2440 at the default rate. Rejected rates report no new
// latency, so the host's list still holds one entry.
TEST_F(AAXPlugin, HostRateBandSetsTheLatency)
{
  FakeController host;
  host.mRate = 96000.f;
  std::unique_ptr<IPlugAAX> plug(static_cast<IPlugAAX*>(CreateEffectParameters()));
  plug->Initialize(&host);
  EXPECT_EQ(host.mLatencies, std::vector<int>{4880});

  // A rate the processor cannot use leaves the one in force.
  for (float bad : {0.f, -44100.f, NAN, INFINITY})
  {
    host.mRate = bad;
    EXPECT_EQ(plug->Initialize(&host), kSuccess);
    EXPECT_EQ(plug->GetSampleRate(), 96000.0) << bad;
    EXPECT_EQ(plug->GetSignalLatency(), 4880) << bad;
  }
  EXPECT_EQ(host.mLatencies, std::vector<int>{4880});
}

// The host's parameter thread and the render thread at once, with the master
// bypass toggled: the sanitizer passes watch the shared state.
TEST_F(AAXPlugin, ConcurrencyUpdatesWhileRendering)
{
  std::atomic<bool> done{false};
  std::thread render([&] {
    std::vector<float> in(2048), out(2048);
    for (int block = 0; block < 300; ++block)
    {
      // A ±1.2 square wave with a 60-sample period, which goes beyond full scale.
      for (int i = 0; i < 512; ++i) in[i] = ((block * 512 + i) / 30) % 2 ? 1.2f : -1.2f;
      const float* ins[1] = {in.data()};
      float* outs[1] = {out.data()};
      // Block 150 is longer than any block before it, so the instance sets itself up again in the
      // middle of the run while parameters change.
      mPlug->RenderAudio(ins, 1, outs, 1, block == 150 ? 2048 : 512);
      EXPECT_TRUE(std::isfinite(out[511]));
    }
    done = true;
  });
  for (int n = 0; !done; ++n)
  {
    // Cycles through all 54 identifiers with values 0..0.9. Every 97th iteration toggles the
    // bypass, since (n / 97) % 2 alternates between 0 and 1.
    mPlug->UpdateParameterNormalizedValue(std::to_string(n % 54 + 1).c_str(), (n % 10) / 10.0);
    if (n % 97 == 0) mPlug->UpdateParameterNormalizedValue(kMasterBypassID, (n / 97) % 2);
  }
  render.join();
}
