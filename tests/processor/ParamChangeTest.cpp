// Parameter values -> processing members.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "InProcessHost.h"
#include "Members.h"

// Gain and an isolate switch are set first, so the snapshot holds values other than the defaults,
// and a stray recompute or reset from an out-of-range index would show in the comparison.
TEST(ParamMapping, IndexOutsideTheTableChangesNothing)
{
  InProcessHost host(InProcessHost::Unprepared{});
  host.SetParam(kGain, 4.0);
  host.SetParam(kSolo2, 1.0);
  const Mapped before = MappedMembers(host.Plug());
  for (int idx : {54, 1000, -1})
  {
    // Both forms of OnParamChange are tried: the index alone and the one that also names a source.
    host->OnParamChange(idx);
    host->OnParamChange(idx, kSourceHost, 0);
  }
  EXPECT_TRUE(MappedMembers(host.Plug()) == before);
}

// Each linear factor is 10^(dB / 20) in single precision. The expected
// factors are literals (10^(x) for x = the single-precision dB / 20, worked
// out to more digits than a float holds and rounded to the nearest float),
// so a wrong conversion cannot agree with itself here.
TEST(ParamMapping, LinearFactorsOfLiteralLevels)
{
  struct Row
  {
    int param;
    double dB;
    // A plain function pointer, so the captureless lambdas below convert to it and each row can
    // name the member it reads.
    const AtomicFloat& (*member)(const Halvorine&);
    float expected;
  };
  const auto ceiling = [](const Halvorine& p) -> const AtomicFloat& { return p.mCeilingLin; };
  const auto outTrim = [](const Halvorine& p) -> const AtomicFloat& { return p.mOutTrimLin; };
  const auto gain = [](const Halvorine& p) -> const AtomicFloat& { return p.mGainLin; };
  const auto cTrim3 = [](const Halvorine& p) -> const AtomicFloat& { return p.mCTrimLin[2]; };
  const auto drive5 = [](const Halvorine& p) -> const AtomicFloat& { return p.mDriveLin[4]; };
  const Row rows[] = {
    {kCeiling, -25.0, ceiling, 0.0562341325f},
    {kCeiling, -6.0, ceiling, 0.50118721f},
    {kCeiling, -2.0, ceiling, 0.79432821f},
    {kCeiling, 0.0, ceiling, 1.f},
    {kOutTrim, -15.0, outTrim, 0.177827939f},
    {kOutTrim, -4.5, outTrim, 0.595662177f},
    {kOutTrim, 6.0, outTrim, 1.99526238f},
    {kOutTrim, 15.0, outTrim, 5.62341309f},
    {kGain, -10.0, gain, 0.316227764f},
    {kGain, 3.0, gain, 1.41253757f},
    {kGain, 20.0, gain, 10.f},
    {kCTrim3, -3.0, cTrim3, 0.707945764f},
    {kCTrim3, -1.0, cTrim3, 0.891250908f},
    {kDrive5, 2.5, drive5, 1.33352149f}, // "Gain" at 0 dB: the drive factor alone
    {kDrive5, 5.0, drive5, 1.77827942f},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(testing::Message() << "parameter " << row.param << " at " << row.dB << " dB");
    InProcessHost host(InProcessHost::Unprepared{});
    // SetParam takes the value in dB, unlike SetParamNormalized, which takes 0 to 1.
    host.SetParam(row.param, row.dB);
    EXPECT_EQ(row.member(host.Plug()).load(), row.expected);
  }
  // The products: drive 5 dB at "Gain" 3 dB, ceiling -6 dB with trim -3 dB.
  InProcessHost host(InProcessHost::Unprepared{});
  host.SetParam(kGain, 3.0);
  host.SetParam(kDrive5, 5.0);
  host.SetParam(kCeiling, -6.0);
  host.SetParam(kCTrim3, -3.0);
  // Both literals are floats, so their product is formed in single precision; the member must
  // equal exactly that rounded product.
  EXPECT_EQ(host->mDriveLin[4].load(), 1.77827942f * 1.41253757f);
  EXPECT_EQ(host->mChanCeiling[2].load(), 0.707945764f * 0.50118721f);
}

TEST(ParamMapping, LevelsAreSinglePrecisionProducts)
{
  InProcessHost host(InProcessHost::Unprepared{});
  host.SetParam(kDrive3, 5.0);
  host.SetParam(kDrive7, -2.2);
  host.SetParam(kGain, 6.0);
  // The expected values here come from DBToLinear itself, so this test checks which factors are
  // multiplied and when, while the literal table above checks the conversion.
  const float gain = DBToLinear(6.f);
  EXPECT_EQ(host->mDriveLin[2].load(), DBToLinear(5.f) * gain);
  EXPECT_EQ(host->mDriveLin[6].load(), DBToLinear(-2.2f) * gain);
  // Drive 1 was never set, yet it must carry the gain factor: a gain change rescales every
  // channel's drive, not only those already moved.
  EXPECT_EQ(host->mDriveLin[0].load(), DBToLinear(0.f) * gain);
  // A later drive change uses the gain of that moment.
  host.SetParam(kDrive3, -1.0);
  // The new drive is multiplied by the gain in force now (6 dB), not by the gain at the drive's
  // earlier change.
  EXPECT_EQ(host->mDriveLin[2].load(), DBToLinear(-1.f) * gain);

  host.SetParam(kCTrim5, -3.0);
  host.SetParam(kCeiling, -6.0);
  const float ceiling = DBToLinear(-6.f);
  EXPECT_EQ(host->mCeilingLin.load(), ceiling);
  EXPECT_EQ(host->mChanCeiling[4].load(), DBToLinear(-3.f) * ceiling);
  // The untouched channels' ceilings equal the global one exactly, so a trim left at 0 dB must
  // give a factor of exactly 1.
  for (int c = 0; c < kNumChannels; ++c)
  {
    if (c != 4)
    {
      EXPECT_EQ(host->mChanCeiling[c].load(), ceiling) << c;
    }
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
  // Coefficient = 1 / (scale * release): 60 * 5 = 300, 35 * 5 = 175, 35 * 1 = 35, 60 * 100 = 6000.
  const Case cases[] = {
    {5.0, 1.0, 1000.1f, 60.f, 1.f / 300.f},
    {5.0, 0.0, 1.1f, 35.f, 1.f / 175.f},
    {1.0, 0.0, 1.1f, 35.f, 1.f / 35.f},
    {100.0, 1.0, 1000.1f, 60.f, 1.f / 6000.f},
  };
  InProcessHost host(InProcessHost::Unprepared{});
  // One host is reused, so going from case 1 to case 2 changes only the curve; the coefficient
  // must then be recomputed from the new scale at the same release.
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
  // Collects 1-based channel numbers so that they match the kSolo names.
  auto audible = [&] {
    std::vector<int> on;
    for (int c = 0; c < kNumChannels; ++c)
      if (host->mAudible[c].load()) on.push_back(c + 1);
    return on;
  };
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // While any isolate switch is on, only the isolated channels are audible; with all off, all
  // twelve are.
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
  Mapped before = MappedMembers(host.Plug());
  // Bypass and isolate switches set to 1.0: every level in the snapshot must stay as it was.
  for (int idx : {kBypass, kByp1, kByp6, kSolo12}) host.SetParam(idx, 1.0);
  Mapped after = MappedMembers(host.Plug());
  EXPECT_EQ(after.levels, before.levels);
  EXPECT_TRUE(host->mBypass.load());
  EXPECT_TRUE(host->mChanBypass[0].load());
  EXPECT_TRUE(host->mChanBypass[5].load());
  EXPECT_FALSE(host->mChanBypass[1].load());

  before = after;
  // Normalized 0.3 moves each of these levels away from its default, and no flag may change with
  // them.
  for (int idx : {kCeiling, kGain, kOutTrim, kDrive2, kCTrim8}) host.SetParamNormalized(idx, 0.3);
  EXPECT_EQ(MappedMembers(host.Plug()).flags, before.flags);
}

TEST(ParamMapping, InvariantsHoldAfterRandomSequences)
{
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> index(0, kNumParams - 1);
  std::uniform_real_distribution<double> norm(0.0, 1.0);
  InProcessHost host(InProcessHost::Unprepared{});
  // 40 rounds of 25 random changes each; the invariants are checked after every round, whichever
  // parameters happened to change last.
  for (int round = 0; round < 40; ++round)
  {
    for (int k = 0; k < 25; ++k) host.SetParamNormalized(index(rng), norm(rng));
    SCOPED_TRACE(round);
    ExpectMappingInvariants(host.Plug());
  }
  // A sweep over all 54 in order recomputes nothing differently.
  const Mapped before = MappedMembers(host.Plug());
  // A reset runs the mapping over every parameter; it must land on the same snapshot that the
  // scattered single changes produced.
  host->OnParamReset(kSourceReset);
  EXPECT_TRUE(MappedMembers(host.Plug()) == before);
}

TEST(ParamMapping, InstancesAreIndependent)
{
  // Two instances built side by side: changes to a must leave b's mapped members unchanged, so no
  // mapped value is shared between instances.
  InProcessHost a(InProcessHost::Unprepared{});
  InProcessHost b(InProcessHost::Unprepared{});
  const Mapped before = MappedMembers(b.Plug());
  a.SetParam(kGain, 10.0);
  a.SetParam(kSolo1, 1.0);
  a.SetParam(kABRelease, 1.0);
  EXPECT_TRUE(MappedMembers(b.Plug()) == before);
}
