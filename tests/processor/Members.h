#pragma once
// Copies of an instance's members, for tests that check what a call changed
// (or that it changed nothing), and the rules that tie the mapped members to
// the parameter values.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Halvorine.h"
#include "LimiterTestAccess.h"

// Every member the parameter mapping writes, as numbers, in a fixed order.
struct Mapped
{
  std::vector<float> levels;
  std::vector<bool> flags;
  bool operator==(const Mapped& o) const { return levels == o.levels && flags == o.flags; }
};

inline Mapped MappedMembers(const Halvorine& p)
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

// What the mapping promises between its members and the parameter values.
inline void ExpectMappingInvariants(const Halvorine& p)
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

// Everything processing and the set-up keep from block to block, with the
// mapped members: two equal copies mean the instance will go on exactly alike.
struct ProcessingState
{
  Mapped mapped;
  std::vector<std::vector<float>> rings, dryLines;
  std::vector<float> floats; // per channel, then the scalars
  std::vector<int> ints;
  std::vector<bool> flags;
  bool operator==(const ProcessingState& o) const
  {
    return mapped == o.mapped && rings == o.rings && dryLines == o.dryLines && floats == o.floats && ints == o.ints &&
           flags == o.flags;
  }
};

inline ProcessingState ProcessingStateOf(const Halvorine& p)
{
  ProcessingState s;
  s.mapped = MappedMembers(p);
  for (int c = 0; c < kNumChannels; ++c)
  {
    s.rings.push_back(p.mLookAheadBuf[c]);
    s.dryLines.push_back(p.mDelayComp->mDelayBuffers[c]);
    for (float v : {p.mPeak[c], p.mPrevSample[c], p.mLimitGain[c], p.mPrevLimitGain[c], p.mGainMeter[c].load(),
                    p.mHeldGainMeter[c].load(), p.mInSample[c], p.mOutSample[c], p.mDrySample[c]})
      s.floats.push_back(v);
    s.ints.push_back(p.mSamplesSinceUpdate[c]);
    s.ints.push_back(p.mHoldCount[c].load());
    s.ints.push_back(LimiterTestAccess::PendingSegments(p, c));
    s.flags.push_back(p.mOutputConnected[c].load());
  }
  s.floats.push_back(p.mCachedSampleRate);
  for (int v : {p.mLookAheadPos, p.mLookAheadLen, p.mMinUpdateSamples, p.mHoldSamples, p.mLatencySamples,
                p.GetLatency(), p.mDelayComp->mDelaySamples, p.mDelayComp->mIndex, LimiterTestAccess::HistoryPos(p),
                static_cast<int>(LimiterTestAccess::FrameIndex(p))})
    s.ints.push_back(v);
  s.flags.push_back(p.mMetersReady.load());
  s.flags.push_back(p.mSendParamsOnIdle);
  return s;
}
