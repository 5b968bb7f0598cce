// The VST3 component state (parameter block + host-bypass flag) and preset
// recall through the "Preset" parameter.

#include "VST3TestSupport.h"

using namespace vst3;
using namespace vst3test;
using vst3host::HostMemoryStream;

namespace
{
constexpr int kBlockBytes = 8 * kNumPlugParams;

// Defaults: Ceiling -2, Gain 0, Release 5, everything else 0.
std::vector<double> Defaults()
{
  std::vector<double> v(kNumPlugParams, 0.0);
  v[0] = -2.0;
  v[2] = 5.0;
  return v;
}

// In-range values that differ from the defaults and from Other().
std::vector<double> Custom()
{
  std::vector<double> v(kNumPlugParams);
  v[0] = -6.0, v[1] = 3.0, v[2] = 20.0, v[3] = 1.0, v[4] = -1.5, v[5] = 0.0;
  for (int c = 0; c < 12; ++c)
  {
    v[size_t(6 + c)] = -2.0 + 0.25 * c;
    v[size_t(18 + c)] = -0.5 * c;
    v[size_t(30 + c)] = c == 2 ? 1.0 : 0.0;
    v[size_t(42 + c)] = c % 2;
  }
  return v;
}

std::vector<double> Other()
{
  std::vector<double> v = Custom();
  for (int i = 0; i < kNumPlugParams; ++i)
    v[size_t(i)] = i < 3 || (i >= 6 && i < 30) ? v[size_t(i)] - 0.5 : 1.0 - v[size_t(i)];
  v[2] = 50.0;
  return v;
}

std::vector<uint8_t> Encode(const std::vector<double>& values, int32 flag)
{
  std::vector<uint8_t> bytes(values.size() * 8);
  std::memcpy(bytes.data(), values.data(), bytes.size()); // little-endian machine
  if (flag >= 0)
    for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(uint32(flag) >> (8 * b)));
  return bytes;
}

std::vector<double> Values(const std::vector<uint8_t>& state)
{
  std::vector<double> v(kNumPlugParams);
  std::memcpy(v.data(), state.data(), kBlockBytes);
  return v;
}

int32 Flag(const std::vector<uint8_t>& state)
{
  return int32(uint32(state[432]) | uint32(state[433]) << 8 | uint32(state[434]) << 16 | uint32(state[435]) << 24);
}

std::vector<uint8_t> StateOf(VST3HostedPlugin& p)
{
  std::vector<uint8_t> state;
  EXPECT_TRUE(p.GetState(state));
  EXPECT_EQ(state.size(), size_t(kStateBytes));
  return state;
}

tresult Restore(VST3HostedPlugin& p, HostMemoryStream& stream) { return p.Component()->setState(&stream); }

class VST3State : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPlugin = LoadBundle();
    ASSERT_TRUE(mPlugin);
  }
  std::unique_ptr<VST3HostedPlugin> mPlugin;
};
} // namespace

TEST_F(VST3State, DefaultStateIsTheDefaultsAndNoBypass)
{
  const std::vector<uint8_t> state = StateOf(*mPlugin);
  EXPECT_EQ(Values(state), Defaults());
  EXPECT_EQ(Flag(state), 0);
  EXPECT_EQ(mPlugin->Component()->getState(nullptr), kInvalidArgument);
  EXPECT_EQ(mPlugin->Component()->setState(nullptr), kInvalidArgument);
}

TEST_F(VST3State, RoundTripCarriesValuesAndHostBypass)
{
  ASSERT_TRUE(mPlugin->SetState(Encode(Custom(), 1)));
  const std::vector<uint8_t> saved = StateOf(*mPlugin);
  EXPECT_EQ(Values(saved), Custom());
  EXPECT_EQ(Flag(saved), 1);

  auto other = LoadBundle();
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->SetState(saved));
  EXPECT_EQ(StateOf(*other), saved);
  // The controller and the host bypass follow the restored state.
  EXPECT_NEAR(other->Controller()->getParamNormalized(kCeilingID), CeilingNorm(-6.0), 1e-12);
  EXPECT_DOUBLE_EQ(other->Controller()->getParamNormalized(kABReleaseID), 1.0);
  EXPECT_DOUBLE_EQ(other->Controller()->getParamNormalized(kHostBypassID), 1.0);

  // Bypassed by the state: a loud signal passes unlimited.
  ASSERT_TRUE(other->Prepare(48000.0, 512, 2));
  Buffers<float> b(2, 512);
  float peak = 0.f;
  for (int done = 0; done < 8 * 512; done += 512)
  {
    FillSine(b, 2.0, done);
    other->Process(b.In(), b.Out(), 512);
    for (float v : b.out[0]) peak = std::max(peak, std::fabs(v));
  }
  EXPECT_GT(peak, 1.9f);

  // And back: a state without bypass switches it off.
  ASSERT_TRUE(other->SetState(Encode(Custom(), 0)));
  EXPECT_EQ(Flag(StateOf(*other)), 0);
  EXPECT_DOUBLE_EQ(other->Controller()->getParamNormalized(kHostBypassID), 0.0);
}

// Blocks shorter than the 54 values: what they hold is restored, the
// parameters after the first missing one keep their values, no flag is
// looked for, and the restore succeeds.
TEST_F(VST3State, TruncatedBlocks)
{
  const std::vector<double> before = Custom();
  const std::vector<double> incoming = Other();
  for (int bytes : {0, 7, 8, 100, 8 * 27, 8 * 53, 8 * 53 + 5})
  {
    ASSERT_TRUE(mPlugin->SetState(Encode(before, 1)));
    std::vector<uint8_t> block = Encode(incoming, -1);
    block.resize(size_t(bytes));
    HostMemoryStream stream(block);
    EXPECT_EQ(Restore(*mPlugin, stream), kResultOk) << bytes;

    const std::vector<uint8_t> state = StateOf(*mPlugin);
    const std::vector<double> now = Values(state);
    const int k = bytes / 8;
    for (int i = 0; i < k; ++i) EXPECT_EQ(now[size_t(i)], incoming[size_t(i)]) << bytes << " param " << i;
    for (int i = k + 1; i < kNumPlugParams; ++i)
      EXPECT_EQ(now[size_t(i)], before[size_t(i)]) << bytes << " param " << i;
    EXPECT_EQ(Flag(state), 0) << bytes;
  }
}

TEST_F(VST3State, CompleteBlockWithoutFlagClearsTheBypass)
{
  ASSERT_TRUE(mPlugin->SetState(Encode(Custom(), 1)));
  HostMemoryStream stream(Encode(Other(), -1));
  EXPECT_EQ(Restore(*mPlugin, stream), kResultOk);
  const std::vector<uint8_t> state = StateOf(*mPlugin);
  EXPECT_EQ(Values(state), Other());
  EXPECT_EQ(Flag(state), 0);
}

TEST_F(VST3State, OverlongStateIgnoresTheTail)
{
  std::vector<uint8_t> data = Encode(Custom(), 1);
  data.insert(data.end(), 300, 0xEE);
  HostMemoryStream stream(data);
  EXPECT_EQ(Restore(*mPlugin, stream), kResultOk);
  const std::vector<uint8_t> state = StateOf(*mPlugin);
  EXPECT_EQ(Values(state), Custom());
  EXPECT_EQ(Flag(state), 1);
}

// Streams that deliver in small pieces or cannot seek still restore fully.
TEST_F(VST3State, AwkwardHostStreams)
{
  HostMemoryStream dribble(Encode(Custom(), 1));
  dribble.mMaxBytesPerRead = 50;
  EXPECT_EQ(Restore(*mPlugin, dribble), kResultOk);
  EXPECT_EQ(StateOf(*mPlugin), Encode(Custom(), 1));

  HostMemoryStream unseekable(Encode(Other(), 1));
  unseekable.mFailSeek = true;
  EXPECT_EQ(Restore(*mPlugin, unseekable), kResultOk);
  EXPECT_EQ(StateOf(*mPlugin), Encode(Other(), 1));

  // The state inside a larger stream, which the host has positioned at it.
  std::vector<uint8_t> project(100, 0x77);
  const std::vector<uint8_t> ours = Encode(Custom(), 1);
  project.insert(project.end(), ours.begin(), ours.end());
  HostMemoryStream embedded(project);
  embedded.mPos = 100;
  EXPECT_EQ(Restore(*mPlugin, embedded), kResultOk);
  EXPECT_EQ(StateOf(*mPlugin), ours);
}

// A stream error when the flag is read: the host hears of the failure, the
// values already restored stay, the host bypass is left as it was.
TEST_F(VST3State, ReadErrorOnTheFlag)
{
  for (bool withFlag : {true, false})
  {
    ASSERT_TRUE(mPlugin->SetState(Encode(Defaults(), 0)));
    HostMemoryStream stream(Encode(Custom(), withFlag ? 1 : -1));
    stream.mFailReadsFrom = kBlockBytes;
    EXPECT_EQ(Restore(*mPlugin, stream), kResultFalse) << withFlag;
    const std::vector<uint8_t> state = StateOf(*mPlugin);
    EXPECT_EQ(Values(state), Custom());
    EXPECT_EQ(Flag(state), 0);
  }
}

TEST_F(VST3State, PresetParameterRecallsTheDefaults)
{
  IEditController* ctrl = mPlugin->Controller();
  for (double selection : {0.0, 1.0})
  {
    ASSERT_TRUE(mPlugin->SetState(Encode(Custom(), 1)));
    mPlugin->Handler().Clear();
    EXPECT_EQ(ctrl->setParamNormalized(kPresetID, selection), kResultOk);
    const std::vector<uint8_t> state = StateOf(*mPlugin);
    EXPECT_EQ(Values(state), Defaults()) << selection;
    // The preset holds parameter values only; the host's bypass is its own.
    EXPECT_EQ(Flag(state), 1);
    EXPECT_NEAR(ctrl->getParamNormalized(kCeilingID), 0.92, 1e-12);
    EXPECT_DOUBLE_EQ(ctrl->getParamNormalized(42), 0.0);
    EXPECT_TRUE(mPlugin->Handler().Restarted(kParamValuesChanged));
  }
  // The loader's preset selection goes the same way.
  ASSERT_TRUE(mPlugin->SetState(Encode(Custom(), 0)));
  EXPECT_TRUE(mPlugin->SelectPreset(0));
  EXPECT_EQ(Values(StateOf(*mPlugin)), Defaults());
  EXPECT_FALSE(mPlugin->SelectPreset(1));
}
