// Parameter values -> the members the limiter reads. Runs on whichever thread
// delivers the change (the audio thread for VST3 automation): no allocation,
// no lock, nothing but single-precision arithmetic and the power of ten.

#include "Halvorine.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
}

void Halvorine::OnParamChange(int paramIdx)
{
  const IParam* pParam = GetParam(paramIdx);
  // Returns without change for an index outside the enum or a missing parameter.
  if (paramIdx < 0 || paramIdx >= kNumParams || !pParam) return;

  const double value = pParam->Value();
  const float level = static_cast<float>(value);
  // The switches are two-state enums, so any nonzero value counts as on.
  const bool on = value != 0.0;

  switch (paramIdx)
  {
    case kCeiling:
    {
      mCeilingDB.store(level, kRelaxed);
      const float ceilingLin = DBToLinear(level);
      mCeilingLin.store(ceilingLin, kRelaxed);
      // Every channel ceiling is recomputed because each one is trim × ceiling. A ceiling of -6 dB
      // (0.501) with a -3 dB trim (0.708) gives 0.355.
      for (int c = 0; c < kNumChannels; ++c) mChanCeiling[c].store(mCTrimLin[c].load(kRelaxed) * ceilingLin, kRelaxed);
      break;
    }
    case kGain:
    {
      mGainDB.store(level, kRelaxed);
      const float gainLin = DBToLinear(level);
      mGainLin.store(gainLin, kRelaxed);
      // Each factor from its own dB value: never scaled into the previous factor.
      for (int c = 0; c < kNumChannels; ++c)
        mDriveLin[c].store(DBToLinear(mDriveDB[c].load(kRelaxed)) * gainLin, kRelaxed);
      break;
    }
    case kRelease:
      mRelease.store(level, kRelaxed);
      // Release and the A/B switch both call RecomputeRelease, since the coefficient depends on
      // both.
      RecomputeRelease();
      break;
    case kABRelease:
      mReleaseCurveB.store(on, kRelaxed);
      RecomputeRelease();
      break;
    case kOutTrim:
      mOutTrimDB.store(level, kRelaxed);
      mOutTrimLin.store(DBToLinear(level), kRelaxed);
      break;
    case kBypass: mBypass.store(on, kRelaxed); break;
    default:
      // The range tests rely on contiguous enum blocks. After the drive, trim and solo blocks, the
      // final else can only be kByp1 to kByp12.
      if (paramIdx >= kDrive1 && paramIdx <= kDrive12)
      {
        const int c = paramIdx - kDrive1;
        mDriveDB[c].store(level, kRelaxed);
        mDriveLin[c].store(DBToLinear(level) * mGainLin.load(kRelaxed), kRelaxed);
      }
      else if (paramIdx >= kCTrim1 && paramIdx <= kCTrim12)
      {
        const int c = paramIdx - kCTrim1;
        mCTrimDB[c].store(level, kRelaxed);
        const float trimLin = DBToLinear(level);
        mCTrimLin[c].store(trimLin, kRelaxed);
        // Only this channel's ceiling changes; it reads the current global ceiling factor.
        mChanCeiling[c].store(trimLin * mCeilingLin.load(kRelaxed), kRelaxed);
      }
      else if (paramIdx >= kSolo1 && paramIdx <= kSolo12)
      {
        mSolo[paramIdx - kSolo1].store(on, kRelaxed);
        ApplyIsolate();
      }
      else
      {
        mChanBypass[paramIdx - kByp1].store(on, kRelaxed);
      }
      break;
  }
}

void Halvorine::RecomputeRelease()
{
  const bool curveB = mReleaseCurveB.load(kRelaxed);
  // CloseSegment caps the target at min(maxGain, ceiling / peak) and then clamps the gain to 1.
  // The cap is therefore 1.1 for curve A and 1000.1 for curve B.
  const float maxGain = curveB ? 1000.1f : 1.1f;
  const float scale = curveB ? 60.f : 35.f;
  mCurveMaxGain.store(maxGain, kRelaxed);
  mCurveScale.store(scale, kRelaxed);
  const float p = scale * mRelease.load(kRelaxed);
  // Curve B with release 5 gives p = 300 and a coefficient of about 0.0033, against 1/175 for
  // curve A.
  const float coef = 1.f / p;
  mReleaseCoef.store(coef, kRelaxed);
  mReleaseRetain.store(1.f - coef, kRelaxed);
}

void Halvorine::ApplyIsolate()
{
  bool anySolo = false;
  for (int c = 0; c < kNumChannels; ++c) anySolo = anySolo || mSolo[c].load(kRelaxed);
  // When any channel is soloed, only soloed channels are audible; with no solos all twelve are.
  // Soloing channels 2 and 5 mutes the other ten.
  for (int c = 0; c < kNumChannels; ++c) mAudible[c].store(anySolo ? mSolo[c].load(kRelaxed) : true, kRelaxed);
}
