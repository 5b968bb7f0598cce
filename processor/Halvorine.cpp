/*
 * Builds the limiter instance. The constructor sets every member to its default, declares the 54
 * host parameters from those members, installs the editor hooks when graphics are built, creates
 * the dry delay line and stores a default preset. InitMembers derives each linear factor from its
 * decibel default by the same formulas OnParamChange uses: drive factor times gain factor, trim
 * factor times ceiling factor, and a release coefficient of one over scale times release. A later
 * change to one parameter therefore combines with consistent values. DeclareParams reads the
 * members as defaults, so it must follow InitMembers.
 */
#include "Halvorine.h"

#include <string>

#if !defined(NO_IGRAPHICS)
#include "HalvorineEditor.h"
#endif

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
}

Halvorine::Halvorine(const InstanceInfo& info) : PluginBaseClass(info, MakePlugConfig(kNumParams, 1))
{
  // The members first: each parameter takes its default from its member, so
  // the two agree before any parameter change arrives (a format may run no
  // parameter sweep after construction).
  InitMembers();
  DeclareParams();
#if !defined(NO_IGRAPHICS)
  // Both hooks capture this, so the editor functions reach the processor's shared members
  // directly.
  mMakeGraphicsFunc = [this]() { return MakeEditorGraphics(*this); };
  mLayoutFunc = [this](IGraphics* pGraphics) { LayoutEditor(*this, pGraphics); };
#endif
  // Created with empty buffers; SetUpDelay must size them before a frame is processed.
  mDelayComp = std::make_unique<FIRDelayComp12>();
  // Comes after DeclareParams, so the preset takes the declared defaults.
  MakeDefaultPreset("Default", 1);
}

Halvorine::~Halvorine()
{
  mDelayComp.reset();
  // Swapping with an empty vector releases each ring's storage; clear() alone would keep the
  // capacity.
  for (std::vector<float>& ring : mLookAheadBuf) std::vector<float>().swap(ring);
}

void Halvorine::InitMembers()
{
  mLookAheadPos = 0;

  mGainDB.store(0.f, kRelaxed);
  mGainLin.store(DBToLinear(0.f), kRelaxed);
  mCeilingDB.store(-2.f, kRelaxed);
  mCeilingLin.store(DBToLinear(-2.f), kRelaxed);
  mRelease.store(5.f, kRelaxed);
  mOutTrimDB.store(0.f, kRelaxed);
  mOutTrimLin.store(DBToLinear(0.f), kRelaxed);
  mReleaseCurveB.store(false, kRelaxed);
  mCurveMaxGain.store(1.1f, kRelaxed);
  mCurveScale.store(35.f, kRelaxed);
  // Curve A's scale of 35 times the default release of 5 gives a coefficient of 1/175 ≈ 0.0057.
  // Each release update in CloseSegment moves the gain that share of the way toward its target.
  const float coef = 1.f / (35.f * 5.f);
  mReleaseCoef.store(coef, kRelaxed);
  mReleaseRetain.store(1.f - coef, kRelaxed);
  mCachedSampleRate = 0.f;
  mBypass.store(false, kRelaxed);

  const float gainLin = mGainLin.load(kRelaxed);
  const float ceilingLin = mCeilingLin.load(kRelaxed);
  for (int c = 0; c < kNumChannels; ++c)
  {
    mSolo[c].store(false, kRelaxed);
    mAudible[c].store(true, kRelaxed);
    mChanBypass[c].store(false, kRelaxed);
    mPeak[c] = kPeakFloor;
    mPrevSample[c] = 1.f;
    mDriveDB[c].store(0.f, kRelaxed);
    mDriveLin[c].store(DBToLinear(0.f) * gainLin, kRelaxed);
    mCTrimDB[c].store(0.f, kRelaxed);
    mCTrimLin[c].store(DBToLinear(0.f), kRelaxed);
    // At the defaults this is 1 × 10^(-2/20) ≈ 0.794.
    mChanCeiling[c].store(mCTrimLin[c].load(kRelaxed) * ceilingLin, kRelaxed);
    mPrevLimitGain[c] = 1.f;
    mLimitGain[c] = 1.f;
    mHeldGainMeter[c].store(1.f, kRelaxed);
    mSamplesSinceUpdate[c] = 0;
  }
  mHoldSamples = 48000;
  mMetersReady.store(false, kRelaxed);
  mSendParamsOnIdle = true;
}

void Halvorine::DeclareParams()
{
  // Every decibel parameter shares a 0.1 step, a linear shape and the "dB" label.
  auto declareDB = [this](int idx, const std::string& name, float member, double minVal, double maxVal) {
    GetParam(idx)->InitDouble(name.c_str(), static_cast<double>(member), minVal, maxVal, 0.1, "dB", 0, "",
                              ShapeLinear(), IParam::kUnitCustom);
  };
  auto declareSwitch = [this](int idx, const std::string& name, bool member, const char* off, const char* on) {
    GetParam(idx)->InitEnum(name.c_str(), member ? 1 : 0, 2, "", 0, "", {off, on});
  };

  declareDB(kCeiling, "Ceiling", mCeilingDB.load(kRelaxed), -25.0, 0.0);
  // Release has an exponential shape and a range of 1 to 100. Its minimum keeps scale × release at
  // 35 or more in RecomputeRelease.
  GetParam(kRelease)->InitDouble("Release", static_cast<double>(mRelease.load(kRelaxed)), 1.0, 100.0, 0.1, "", 0, "",
                                 ShapeExp(), IParam::kUnitCustom);
  declareDB(kGain, "Gain", mGainDB.load(kRelaxed), -10.0, 20.0);
  // Names run from Drive1 to Drive12 (c + 1). Each index is kDrive1 + c, which relies on the enum
  // keeping the twelve entries contiguous.
  for (int c = 0; c < kNumChannels; ++c)
    declareDB(kDrive1 + c, "Drive" + std::to_string(c + 1), mDriveDB[c].load(kRelaxed), -5.0, 5.0);
  for (int c = 0; c < kNumChannels; ++c)
    declareDB(kCTrim1 + c, "CTrim" + std::to_string(c + 1), mCTrimDB[c].load(kRelaxed), -10.0, 0.0);
  for (int c = 0; c < kNumChannels; ++c)
    declareSwitch(kSolo1 + c, "Solo" + std::to_string(c + 1), mSolo[c].load(kRelaxed), "Norm", "Solo");
  for (int c = 0; c < kNumChannels; ++c)
    declareSwitch(kByp1 + c, "Byp" + std::to_string(c + 1), mChanBypass[c].load(kRelaxed), "Process", "Bypass");
  declareDB(kOutTrim, "Out Trim", mOutTrimDB.load(kRelaxed), -15.0, 15.0);
  declareSwitch(kABRelease, "A/B Release", mReleaseCurveB.load(kRelaxed), "A curve", "B curve");
  declareSwitch(kBypass, "Bypass", mBypass.load(kRelaxed), "Process", "Bypass");
}
