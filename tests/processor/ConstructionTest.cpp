// What an instance is when the factory has made it, before any host call:
// the construction record as the platform keeps it (the bundle identifier
// differs between the builds), and members that already agree with every
// parameter, so a format that runs no parameter sweep after construction
// loses nothing. Runs against every format base.

#include <gtest/gtest.h>

#include "InProcessHost.h"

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

TEST(Parameters, MembersHoldTheDefaultsBeforeAnyHostCall)
{
  InProcessHost host(InProcessHost::Unprepared{});
  const Halvorine& p = host.Plug();
  const float ceiling = 0.79432821f; // 10^(-2 / 20)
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
