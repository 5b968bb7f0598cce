// Empty blocks through the VST2 header's process entries: the plug-in still
// gets the call, so its block end runs (the meters' flag, the held markers,
// the floating-point modes left as the host had them).

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <vector>

#include "Halvorine.h"
#include "PluginBase.h"

using namespace vst2;

namespace
{
intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
  return opcode == audioMasterVersion ? 2400 : 0;
}

constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x40;

class VST2EmptyBlock : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstanceInfo info;
    info.mVSTHostCallback = reinterpret_cast<void*>(&QuietHost);
    mPlug = static_cast<Halvorine*>(MakePlug(info));
    mPlug->CompleteConstruction();
    mEffect = mPlug->GetAEffect();
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.f);
    Dispatch(effSetBlockSize, 0, 256);
    Dispatch(effMainsChanged, 0, 1);
    for (auto& ch : mBuffers) mPtrs.push_back(ch.data());
  }
  void TearDown() override { Dispatch(effClose); }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.f)
  {
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
  }

  Halvorine* mPlug = nullptr;
  AEffect* mEffect = nullptr;
  std::vector<std::vector<float>> mBuffers = std::vector<std::vector<float>>(12, std::vector<float>(256, 0.f));
  std::vector<float*> mPtrs;
};
} // namespace

TEST_F(VST2EmptyBlock, ReachesTheProcessorInBothPrecisions)
{
  struct Case
  {
    const char* what;
    bool doubles;
    bool nullArrays;
  };
  const Case cases[] = {{"single", false, false}, {"double", true, false}, {"no buffer arrays", false, true}};
  for (const Case& c : cases)
  {
    mPlug->mMetersReady.store(false);
    float** ptrs = c.nullArrays ? nullptr : mPtrs.data();
    if (c.doubles)
      mEffect->processDoubleReplacing(mEffect, reinterpret_cast<double**>(ptrs), reinterpret_cast<double**>(ptrs), 0);
    else
      mEffect->processReplacing(mEffect, ptrs, ptrs, 0);
    EXPECT_TRUE(mPlug->mMetersReady.load()) << c.what;
  }
  mPlug->mMetersReady.store(false);
  mEffect->processReplacing(mEffect, mPtrs.data(), mPtrs.data(), -64);
  EXPECT_FALSE(mPlug->mMetersReady.load()) << "a negative count is no block";
}

TEST_F(VST2EmptyBlock, ReturnsHeldMarkersWhoseHoldIsOver)
{
  // A held marker whose hold has run out returns to 1 at the end of the
  // next block, even an empty one; one still held stays.
  mPlug->mHeldGainMeter[0].store(0.5f);
  mPlug->mHoldCount[0].store(0);
  mPlug->mHeldGainMeter[1].store(0.25f);
  mPlug->mHoldCount[1].store(1000);
  mEffect->processReplacing(mEffect, mPtrs.data(), mPtrs.data(), 0);
  EXPECT_EQ(mPlug->mHeldGainMeter[0].load(), 1.f);
  EXPECT_EQ(mPlug->mHeldGainMeter[1].load(), 0.25f);
  EXPECT_EQ(mPlug->mHoldCount[1].load(), 1000);
}

TEST_F(VST2EmptyBlock, LeavesTheHostsFloatingPointModesAsTheyWere)
{
  const unsigned saved = _mm_getcsr();
  for (unsigned modes : {0u, kFlushToZero, kDenormalsAreZero, kFlushToZero | kDenormalsAreZero})
  {
    _mm_setcsr((saved & ~(kFlushToZero | kDenormalsAreZero)) | modes);
    mEffect->processReplacing(mEffect, mPtrs.data(), mPtrs.data(), 0);
    EXPECT_EQ(_mm_getcsr() & (kFlushToZero | kDenormalsAreZero), modes);
  }
  _mm_setcsr(saved);
}
