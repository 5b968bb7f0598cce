// Parameter values -> processing members.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "InProcessHost.h"

namespace
{
// Every member the mapping writes, as numbers, in a fixed order.
struct Mapped
{
  std::vector<float> levels;
  std::vector<bool> flags;
  bool operator==(const Mapped& o) const { return levels == o.levels && flags == o.flags; }
};

Mapped Snapshot(const Halvorine& p)
{
  Mapped m;
  for (const AtomicFloat* f : {&p.mGainDB, &p.mGainLin, &p.mCeilingDB, &p.mCeilingLin, &p.mRelease, &p.mReleaseCoef,
                               &p.mReleaseRetain, &p.mOutTrimDB, &p.mOutTrimLin, &p.mCurveMaxGain, &p.mCurveScale})
    m.levels.push_back(f->load());
  for (int c = 0; c < kNumChannels; ++c)
  {
    m.levels.push_back(p.mDriveDB[c].load());
    m.levels.push_back(p.mDriveLin[c].load());
    m.levels.push_back(p.mCTrimDB[c].load());
    m.levels.push_back(p.mCTrimLin[c].load());
    m.levels.push_back(p.mChanCeiling[c].load());
    m.flags.push_back(p.mSolo[c].load());
    m.flags.push_back(p.mAudible[c].load());
    m.flags.push_back(p.mChanBypass[c].load());
  }
  m.flags.push_back(p.mBypass.load());
  m.flags.push_back(p.mReleaseCurveB.load());
  return m;
}

void ExpectInvariants(const Halvorine& p)
{
  bool anySolo = false;
  for (int c = 0; c < kNumChannels; ++c) anySolo = anySolo || p.mSolo[c].load();
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_EQ(p.mDriveLin[c].load(), DBToLinear(p.mDriveDB[c].load()) * p.mGainLin.load()) << c;
    EXPECT_EQ(p.mChanCeiling[c].load(), p.mCTrimLin[c].load() * p.mCeilingLin.load()) << c;
    EXPECT_EQ(p.mAudible[c].load(), anySolo ? p.mSolo[c].load() : true) << c;
  }
  const bool b = p.mReleaseCurveB.load();
  EXPECT_EQ(p.mCurveMaxGain.load(), b ? 1000.1f : 1.1f);
  EXPECT_EQ(p.mCurveScale.load(), b ? 60.f : 35.f);
  const float coef = 1.f / (p.mCurveScale.load() * p.mRelease.load());
  EXPECT_EQ(p.mReleaseCoef.load(), coef);
  EXPECT_EQ(p.mReleaseRetain.load(), 1.f - coef);
  // Members follow the parameter values, rounded to single precision.
  EXPECT_EQ(p.mGainDB.load(), static_cast<float>(p.GetParam(kGain)->Value()));
  EXPECT_EQ(p.mCeilingDB.load(), static_cast<float>(p.GetParam(kCeiling)->Value()));
  EXPECT_EQ(p.mRelease.load(), static_cast<float>(p.GetParam(kRelease)->Value()));
  EXPECT_EQ(p.mBypass.load(), p.GetParam(kBypass)->Value() != 0.0);
}
} // namespace

TEST(ParamMapping, IndexOutsideTheTableChangesNothing)
{
  InProcessHost host(InProcessHost::Unprepared{});
  host.SetParam(kGain, 4.0);
  host.SetParam(kSolo2, 1.0);
  const Mapped before = Snapshot(host.Plug());
  for (int idx : {54, 1000, -1})
  {
    host->OnParamChange(idx);
    host->OnParamChange(idx, kSourceHost, 0);
  }
  EXPECT_TRUE(Snapshot(host.Plug()) == before);
}

TEST(ParamMapping, LevelsAreSinglePrecisionProducts)
{
  InProcessHost host(InProcessHost::Unprepared{});
  host.SetParam(kDrive3, 5.0);
  host.SetParam(kDrive7, -2.2);
  host.SetParam(kGain, 6.0);
  const float gain = DBToLinear(6.f);
  EXPECT_EQ(host->mDriveLin[2].load(), DBToLinear(5.f) * gain);
  EXPECT_EQ(host->mDriveLin[6].load(), DBToLinear(-2.2f) * gain);
  EXPECT_EQ(host->mDriveLin[0].load(), DBToLinear(0.f) * gain);
  // A later drive change uses the gain of that moment.
  host.SetParam(kDrive3, -1.0);
  EXPECT_EQ(host->mDriveLin[2].load(), DBToLinear(-1.f) * gain);

  host.SetParam(kCTrim5, -3.0);
  host.SetParam(kCeiling, -6.0);
  const float ceiling = DBToLinear(-6.f);
  EXPECT_EQ(host->mCeilingLin.load(), ceiling);
  EXPECT_EQ(host->mChanCeiling[4].load(), DBToLinear(-3.f) * ceiling);
  for (int c = 0; c < kNumChannels; ++c)
  {
    if (c != 4) { EXPECT_EQ(host->mChanCeiling[c].load(), ceiling) << c; }
  }

  host.SetParam(kOutTrim, -4.5);
  EXPECT_EQ(host->mOutTrimLin.load(), DBToLinear(-4.5f));
  // The value is rounded to single precision first.
  host.SetParam(kGain, 1.0000000001);
  EXPECT_EQ(host->mGainDB.load(), 1.f);
}

TEST(ParamMapping, ReleaseCurves)
{
  struct Case
  {
    double release;
    double curve;
    float maxGain, scale, coef;
  };
  const Case cases[] = {
    {5.0, 1.0, 1000.1f, 60.f, 1.f / 300.f},
    {5.0, 0.0, 1.1f, 35.f, 1.f / 175.f},
    {1.0, 0.0, 1.1f, 35.f, 1.f / 35.f},
    {100.0, 1.0, 1000.1f, 60.f, 1.f / 6000.f},
  };
  InProcessHost host(InProcessHost::Unprepared{});
  for (const Case& tc : cases)
  {
    host.SetParam(kRelease, tc.release);
    host.SetParam(kABRelease, tc.curve);
    EXPECT_EQ(host->mCurveMaxGain.load(), tc.maxGain);
    EXPECT_EQ(host->mCurveScale.load(), tc.scale);
    EXPECT_EQ(host->mReleaseCoef.load(), tc.coef);
    EXPECT_EQ(host->mReleaseRetain.load(), 1.f - tc.coef);
  }
}

TEST(ParamMapping, IsolateSwitchesChooseTheAudibleChannels)
{
  InProcessHost host(InProcessHost::Unprepared{});
  auto audible = [&] {
    std::vector<int> on;
    for (int c = 0; c < kNumChannels; ++c)
      if (host->mAudible[c].load()) on.push_back(c + 1);
    return on;
  };
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  host.SetParam(kSolo3, 1.0);
  EXPECT_EQ(audible(), std::vector<int>({3}));
  host.SetParam(kSolo7, 1.0);
  EXPECT_EQ(audible(), std::vector<int>({3, 7}));
  host.SetParam(kSolo3, 0.0);
  EXPECT_EQ(audible(), std::vector<int>({7}));
  host.SetParam(kSolo7, 0.0);
  EXPECT_EQ(audible(), all);
}

// Switches touch no level and levels touch no switch.
TEST(ParamMapping, SwitchesAndLevelsAreSeparate)
{
  InProcessHost host(InProcessHost::Unprepared{});
  Mapped before = Snapshot(host.Plug());
  for (int idx : {kBypass, kByp1, kByp6, kSolo12}) host.SetParam(idx, 1.0);
  Mapped after = Snapshot(host.Plug());
  EXPECT_EQ(after.levels, before.levels);
  EXPECT_TRUE(host->mBypass.load());
  EXPECT_TRUE(host->mChanBypass[0].load());
  EXPECT_TRUE(host->mChanBypass[5].load());
  EXPECT_FALSE(host->mChanBypass[1].load());

  before = after;
  for (int idx : {kCeiling, kGain, kOutTrim, kDrive2, kCTrim8}) host.SetParamNormalized(idx, 0.3);
  EXPECT_EQ(Snapshot(host.Plug()).flags, before.flags);
}

TEST(ParamMapping, InvariantsHoldAfterRandomSequences)
{
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> index(0, kNumParams - 1);
  std::uniform_real_distribution<double> norm(0.0, 1.0);
  InProcessHost host(InProcessHost::Unprepared{});
  for (int round = 0; round < 40; ++round)
  {
    for (int k = 0; k < 25; ++k) host.SetParamNormalized(index(rng), norm(rng));
    SCOPED_TRACE(round);
    ExpectInvariants(host.Plug());
  }
  // A sweep over all 54 in order recomputes nothing differently.
  const Mapped before = Snapshot(host.Plug());
  host->OnParamReset(kSourceReset);
  EXPECT_TRUE(Snapshot(host.Plug()) == before);
}

TEST(ParamMapping, InstancesAreIndependent)
{
  InProcessHost a(InProcessHost::Unprepared{});
  InProcessHost b(InProcessHost::Unprepared{});
  const Mapped before = Snapshot(b.Plug());
  a.SetParam(kGain, 10.0);
  a.SetParam(kSolo1, 1.0);
  a.SetParam(kABRelease, 1.0);
  EXPECT_TRUE(Snapshot(b.Plug()) == before);
}
