// Identity, the 54 parameters, the preset "Default" and the saved state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "InProcessHost.h"

namespace
{
struct ParamSpec
{
  std::string name;
  double def, min, max;
  const char* label;
  bool isEnum;
  const char* text0;
  const char* text1;
  double normalizedDefault;
};

ParamSpec SpecOf(int i)
{
  if (i >= kDrive1 && i <= kDrive12) return {"Drive" + std::to_string(i - kDrive1 + 1), 0, -5, 5, "dB", false, nullptr, nullptr, 0.5};
  if (i >= kCTrim1 && i <= kCTrim12) return {"CTrim" + std::to_string(i - kCTrim1 + 1), 0, -10, 0, "dB", false, nullptr, nullptr, 1.0};
  if (i >= kSolo1 && i <= kSolo12) return {"Solo" + std::to_string(i - kSolo1 + 1), 0, 0, 1, "", true, "Norm", "Solo", 0.0};
  if (i >= kByp1 && i <= kByp12) return {"Byp" + std::to_string(i - kByp1 + 1), 0, 0, 1, "", true, "Process", "Bypass", 0.0};
  switch (i)
  {
    case kCeiling: return {"Ceiling", -2, -25, 0, "dB", false, nullptr, nullptr, 0.92};
    case kGain: return {"Gain", 0, -10, 20, "dB", false, nullptr, nullptr, 1.0 / 3.0};
    case kRelease: return {"Release", 5, 1, 100, "", false, nullptr, nullptr, std::log(5.0) / std::log(100.0)};
    case kABRelease: return {"A/B Release", 0, 0, 1, "", true, "A curve", "B curve", 0.0};
    case kOutTrim: return {"Out Trim", 0, -15, 15, "dB", false, nullptr, nullptr, 0.5};
    default: return {"Bypass", 0, 0, 1, "", true, "Process", "Bypass", 0.0};
  }
}

double ReadDouble(const IByteChunk& chunk, int i)
{
  double v;
  std::memcpy(&v, chunk.GetData() + 8 * i, 8);
  return v;
}

IByteChunk ChunkOf(const std::vector<double>& values)
{
  IByteChunk chunk;
  for (double v : values) chunk.Put(&v);
  return chunk;
}
} // namespace

TEST(PluginIdentity, ConfigRecordReachesThePlatform)
{
  InProcessHost host(InProcessHost::Unprepared{});
  Halvorine& p = host.Plug();
  EXPECT_STREQ(p.GetPluginName(), "Halvorine");
  EXPECT_STREQ(p.GetProductName(), "Halvorine");
  EXPECT_STREQ(p.GetMfrName(), "Tessovane");
  EXPECT_EQ(p.GetPluginVersion(), 0x00010003);
  EXPECT_EQ(p.GetUniqueID(), 0x486C766E);
  EXPECT_EQ(p.GetMfrID(), 0x5473766E);
  EXPECT_EQ(p.GetLatency(), 0);
  EXPECT_FALSE(p.DoesMIDIIn());
  EXPECT_FALSE(p.DoesMIDIOut());
  EXPECT_FALSE(p.DoesMPE());
  EXPECT_FALSE(p.DoesStateChunks());
  EXPECT_EQ(p.GetPlugType(), 0);
  EXPECT_TRUE(p.HasUI());
  EXPECT_EQ(p.GetEditorWidth(), 700);
  EXPECT_EQ(p.GetEditorHeight(), 470);
  EXPECT_EQ(p.GetMinWidth(), 350);
  EXPECT_EQ(p.GetMaxWidth(), 1400);
  EXPECT_EQ(p.GetMinHeight(), 235);
  EXPECT_EQ(p.GetMaxHeight(), 940);
  EXPECT_FALSE(p.GetHostResizeEnabled());
#if defined(HALVORINE_MACOS_BUILD)
  EXPECT_STREQ(p.GetBundleID(), "com.Tessovane.vst3.Halvorine");
#else
  EXPECT_STREQ(p.GetBundleID(), "");
#endif
  ASSERT_EQ(p.NIOConfigs(), 12);
  for (int k = 0; k < 12; ++k)
  {
    EXPECT_EQ(p.GetIOConfig(k).nIn, k + 1);
    EXPECT_EQ(p.GetIOConfig(k).nOut, k + 1);
  }
  EXPECT_EQ(p.NParams(), 54);
  EXPECT_EQ(p.NPresets(), 1);
}

TEST(Parameters, TableOfAll54)
{
  InProcessHost host(InProcessHost::Unprepared{});
  for (int i = 0; i < kNumParams; ++i)
  {
    const ParamSpec spec = SpecOf(i);
    const IParam* p = host->GetParam(i);
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(p->GetName(), spec.name);
    EXPECT_STREQ(p->GetLabel(), spec.label);
    EXPECT_STREQ(p->GetGroup(), "");
    EXPECT_EQ(p->GetMin(), spec.min);
    EXPECT_EQ(p->GetMax(), spec.max);
    EXPECT_EQ(p->GetDefault(), spec.def);
    EXPECT_EQ(p->Value(), spec.def);
    EXPECT_NEAR(p->GetDefault(true), spec.normalizedDefault, 1e-12);
    EXPECT_TRUE(p->GetCanAutomate());
    EXPECT_EQ(p->Unit(), IParam::kUnitCustom);
    if (spec.isEnum)
    {
      EXPECT_EQ(p->Type(), IParam::kTypeEnum);
      EXPECT_TRUE(p->Stepped());
      EXPECT_EQ(p->GetStep(), 1.0);
      ASSERT_EQ(p->NDisplayTexts(), 2);
      EXPECT_STREQ(p->GetDisplayTextAtIdx(0), spec.text0);
      EXPECT_STREQ(p->GetDisplayTextAtIdx(1), spec.text1);
      std::string display;
      p->GetDisplay(display);
      EXPECT_EQ(display, spec.text0);
    }
    else
    {
      EXPECT_EQ(p->Type(), IParam::kTypeDouble);
      EXPECT_FALSE(p->Stepped());
      EXPECT_EQ(p->GetStep(), 0.1);
      EXPECT_EQ(p->GetFlags(), 0);
      EXPECT_EQ(p->NDisplayTexts(), 0);
      EXPECT_EQ(p->GetDisplayPrecision(), 1);
    }
  }
}

TEST(Parameters, ShapesMapAsHostsSeeThem)
{
  InProcessHost host(InProcessHost::Unprepared{});
  // Release is exponential: 100^n; the others linear.
  EXPECT_NEAR(host->GetParam(kRelease)->FromNormalized(0.5), 10.0, 1e-9);
  EXPECT_NEAR(host->GetParam(kRelease)->FromNormalized(1.0), 100.0, 1e-9);
  EXPECT_NEAR(host->GetParam(kCeiling)->FromNormalized(0.5), -12.5, 1e-12);
  // Only the switches snap; levels keep any value within range.
  host.SetParam(kGain, 3.14159);
  EXPECT_EQ(host->GetParam(kGain)->Value(), 3.14159);
  host.SetParam(kBypass, 0.6);
  EXPECT_EQ(host->GetParam(kBypass)->Value(), 1.0);
}

TEST(Parameters, MembersHoldTheDefaultsBeforeAnyHostCall)
{
  InProcessHost host(InProcessHost::Unprepared{});
  const Halvorine& p = host.Plug();
  const float ceiling = DBToLinear(-2.f);
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_EQ(p.mChanCeiling[c].load(), ceiling);
    EXPECT_TRUE(p.mAudible[c].load());
    EXPECT_EQ(p.mHeldGainMeter[c].load(), 1.f);
    EXPECT_EQ(p.mDriveLin[c].load(), 1.f);
    EXPECT_EQ(p.mPeak[c], kPeakFloor);
    EXPECT_EQ(p.mPrevSample[c], 1.f);
  }
  EXPECT_EQ(p.mCeilingLin.load(), ceiling);
  EXPECT_EQ(p.mReleaseCoef.load(), 1.f / 175.f);
  EXPECT_EQ(p.mReleaseRetain.load(), 1.f - 1.f / 175.f);
  EXPECT_EQ(p.mCurveMaxGain.load(), 1.1f);
  EXPECT_EQ(p.mHoldSamples, 48000);
  EXPECT_FALSE(p.mMetersReady.load());
  EXPECT_TRUE(p.mSendParamsOnIdle);
  EXPECT_NE(p.mDelayComp, nullptr);
  for (const auto& ring : p.mLookAheadBuf) EXPECT_TRUE(ring.empty());

  // A full parameter sweep, as VST3 and VST2 hosts cause, changes no member:
  // the constructor already left each one where the sweep puts it.
  InProcessHost swept(InProcessHost::Unprepared{});
  swept->OnParamReset(kSourceReset);
  const Halvorine& q = swept.Plug();
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_EQ(q.mChanCeiling[c].load(), p.mChanCeiling[c].load());
    EXPECT_EQ(q.mDriveLin[c].load(), p.mDriveLin[c].load());
    EXPECT_EQ(q.mAudible[c].load(), p.mAudible[c].load());
  }
  EXPECT_EQ(q.mReleaseCoef.load(), p.mReleaseCoef.load());
  EXPECT_EQ(q.mReleaseRetain.load(), p.mReleaseRetain.load());
  EXPECT_EQ(q.mOutTrimLin.load(), p.mOutTrimLin.load());
}

TEST(Parameters, DefaultPresetAndSavedStateHoldTheDefaults)
{
  InProcessHost host(InProcessHost::Unprepared{});
  EXPECT_STREQ(host->GetPresetName(0), "Default");
  const IByteChunk state = host.SaveState();
  ASSERT_EQ(state.Size(), 432);
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(ReadDouble(state, i), SpecOf(i).def) << i;

  // Recalling the preset after changes brings every default back.
  host.SetParam(kGain, 12.0);
  host.SetParam(kSolo4, 1.0);
  ASSERT_TRUE(host->RestorePreset(0));
  EXPECT_EQ(host->GetParam(kGain)->Value(), 0.0);
  EXPECT_EQ(host->GetParam(kSolo4)->Value(), 0.0);
  EXPECT_EQ(host->mDriveLin[0].load(), 1.f);
  EXPECT_TRUE(host->mAudible[0].load());
}

TEST(SavedState, RoundTripRestoresEveryValueAndMember)
{
  InProcessHost a(InProcessHost::Unprepared{});
  a.SetParam(kCeiling, -7.3);
  a.SetParam(kRelease, 42.0);
  a.SetParam(kABRelease, 1.0);
  a.SetParam(kDrive5, 2.5);
  a.SetParam(kCTrim9, -4.0);
  a.SetParam(kSolo2, 1.0);
  a.SetParam(kByp12, 1.0);
  const IByteChunk state = a.SaveState();

  InProcessHost b(InProcessHost::Unprepared{});
  EXPECT_EQ(b.RestoreState(state), 432);
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(b->GetParam(i)->Value(), a->GetParam(i)->Value()) << i;
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_EQ(b->mChanCeiling[c].load(), a->mChanCeiling[c].load());
    EXPECT_EQ(b->mDriveLin[c].load(), a->mDriveLin[c].load());
    EXPECT_EQ(b->mAudible[c].load(), a->mAudible[c].load());
    EXPECT_EQ(b->mChanBypass[c].load(), a->mChanBypass[c].load());
  }
  EXPECT_EQ(b->mReleaseCoef.load(), a->mReleaseCoef.load());
}

// Blocks that are short, long, out of range or hold NaN: what is whole and
// finite is restored (clamped, switches snapped), the rest keeps its value,
// and the mapping runs for all 54 parameters in every case.
TEST(SavedState, DamagedBlocksRestoreWhatTheyHold)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> full(54, 0.0);
  full[kCeiling] = -3.0;
  full[kRelease] = 20.0;

  struct Case
  {
    const char* name;
    IByteChunk chunk;
    int result;
    std::vector<std::pair<int, double>> expected; // parameter, value after restore
  };
  auto firstValues = [&](int n) { return std::vector<double>(full.begin(), full.begin() + n); };
  IByteChunk longer = ChunkOf(full);
  longer.PutBytes("tail", 4);
  IByteChunk ragged = ChunkOf(firstValues(3));
  ragged.PutBytes("abc", 3);
  std::vector<double> wild = full;
  wild[kCeiling] = 5.0;
  wild[kRelease] = 0.5;
  wild[kBypass] = 0.6;
  wild[kSolo1] = 0.4;
  wild[kGain] = -1e300;
  std::vector<double> corrupt = full;
  corrupt[kGain] = nan;
  corrupt[kOutTrim] = inf;

  std::vector<Case> cases;
  cases.push_back({"empty", IByteChunk(), -1, {{kCeiling, 0.0}, {kGain, 6.0}, {kRelease, 50.0}}});
  cases.push_back({"two values", ChunkOf(firstValues(2)), -1, {{kCeiling, -3.0}, {kGain, 0.0}, {kRelease, 50.0}}});
  cases.push_back({"ragged tail", std::move(ragged), -1, {{kRelease, 20.0}, {kABRelease, 1.0}, {kByp12, 1.0}}});
  cases.push_back({"trailing bytes", std::move(longer), 432, {{kCeiling, -3.0}, {kByp12, 0.0}}});
  cases.push_back({"out of range", ChunkOf(wild), 432,
                   {{kCeiling, 0.0}, {kRelease, 1.0}, {kBypass, 1.0}, {kSolo1, 0.0}, {kGain, -10.0}}});
  cases.push_back({"non-finite", ChunkOf(corrupt), 432, {{kGain, 6.0}, {kOutTrim, 4.0}, {kCeiling, -3.0}}});

  for (const Case& tc : cases)
  {
    SCOPED_TRACE(tc.name);
    InProcessHost host(InProcessHost::Unprepared{});
    host.SetParam(kCeiling, 6.0); // clamped to 0
    host.SetParam(kGain, 6.0);
    host.SetParam(kRelease, 50.0);
    host.SetParam(kABRelease, 1.0);
    host.SetParam(kOutTrim, 4.0);
    host.SetParam(kByp12, 1.0);
    // Members out of line with their parameters show whether the mapping ran.
    for (int c = 0; c < kNumChannels; ++c)
    {
      host->mDriveLin[c].store(-1.f);
      host->mChanCeiling[c].store(-1.f);
      host->mAudible[c].store(false);
    }
    host->mOutTrimLin.store(-1.f);

    EXPECT_EQ(host.RestoreState(tc.chunk), tc.result);
    for (const auto& [idx, value] : tc.expected)
      EXPECT_EQ(host->GetParam(idx)->Value(), value) << "param " << idx;

    const float gainLin = DBToLinear(static_cast<float>(host->GetParam(kGain)->Value()));
    const float ceilingLin = DBToLinear(static_cast<float>(host->GetParam(kCeiling)->Value()));
    for (int c = 0; c < kNumChannels; ++c)
    {
      const float drive = DBToLinear(static_cast<float>(host->GetParam(kDrive1 + c)->Value()));
      const float trim = DBToLinear(static_cast<float>(host->GetParam(kCTrim1 + c)->Value()));
      EXPECT_EQ(host->mDriveLin[c].load(), drive * gainLin);
      EXPECT_EQ(host->mChanCeiling[c].load(), trim * ceilingLin);
      EXPECT_TRUE(host->mAudible[c].load());
    }
    EXPECT_EQ(host->mOutTrimLin.load(), DBToLinear(static_cast<float>(host->GetParam(kOutTrim)->Value())));
  }
}
