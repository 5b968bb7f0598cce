// The indicator refresh: every 20 ms the platform's timer calls OnIdle on
// the main thread, which moves the gains and connection flags the limiter
// published into the 36 tagged indicators while an editor is open.

#include "Halvorine.h"
#include "HalvorineEditor.h"
#include "IGraphics.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

void Push(IGraphics& g, int tag, double value)
{
  if (IControl* pControl = g.GetControlWithTag(tag)) pControl->SetValueFromDelegate(value, 0);
}

// A bar or marker shows attenuation in tens of decibels (-2 log10 of the
// gain), 0 for a bypassed or silenced channel. All in single precision; the
// factors are 1 or 0.
float MeterValue(float attenuation, bool chanBypass, bool audible)
{
  return attenuation * (chanBypass ? 0.f : 1.f) * (audible ? 1.f : 0.f);
}
} // namespace

void Halvorine::OnParamChangeUI(int /*paramIdx*/, EParamSource /*source*/)
{
  // The platform updates the controls bound to parameters itself.
}

void Halvorine::OnIdle()
{
  IGraphics* pGraphics = GetUI();
  if (!pGraphics) return;
  IGraphics& g = *pGraphics;

#if defined(VST2_API)
  // A VST2 host may have set parameters before the first editor existed:
  // the first tick with an editor shows every value, once in the instance's life.
  if (mSendParamsOnIdle)
  {
    for (int i = 0; i < kNumParams; ++i) SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
    mSendParamsOnIdle = false;
  }
#endif

  // Tested and lowered in one step: a block that ends while the values below
  // are being pushed raises the flag again, so its values show at the next tick.
  if (!mMetersReady.exchange(false, kRelaxed)) return;

  if (mBypass.load(kRelaxed))
  {
    for (int tag = kCtrlTagAttnMeter1; tag < kCtrlTagOutputLED1; ++tag) Push(g, tag, 0.0);
  }
  else
  {
    for (int c = 0; c < kNumChannels; ++c)
      Push(g, kCtrlTagAttnMeter1 + c,
           MeterValue(-2.f * std::log10(mGainMeter[c].load(kRelaxed)), mChanBypass[c].load(kRelaxed),
                      mAudible[c].load(kRelaxed)));
    float heldLog10[kNumChannels];
    for (int c = 0; c < kNumChannels; ++c) heldLog10[c] = std::log10(mHeldGainMeter[c].load(kRelaxed));
    for (int c = 0; c < kNumChannels; ++c)
    {
      // Nothing held (a gain of 1, or above) shows an empty marker.
      const float held = heldLog10[c] >= 0.f ? 0.f : -2.f * heldLog10[c];
      Push(g, kCtrlTagPeakMeter1 + c, MeterValue(held, mChanBypass[c].load(kRelaxed), mAudible[c].load(kRelaxed)));
    }
  }

  for (int c = 0; c < kNumChannels; ++c)
    Push(g, kCtrlTagOutputLED1 + c, mOutputConnected[c].load(kRelaxed) ? 1.0 : 0.0);
}
