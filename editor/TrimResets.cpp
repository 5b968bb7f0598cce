// The two trim-reset actions, run by their buttons at the end of the 100 ms
// click animation on the main thread.

#include "Halvorine.h"
#include "HalvorineEditor.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// Returns the twelve trims from firstParam on to their defaults, lets
// recompute(k, dB) bring channel k's members in line, shows every
// parameter's value on the editor's controls, and reports each trim that
// changed to the host as one edit from the editor, so its display and
// automation follow (a trim already at its default is not reported).
template <class Recompute>
void ResetTrims(Halvorine& plug, int firstParam, Recompute recompute)
{
  IParam* trims[kNumChannels];
  for (int k = 0; k < kNumChannels; ++k)
    if (!(trims[k] = plug.GetParam(firstParam + k))) return;

  bool changed[kNumChannels];
  for (int k = 0; k < kNumChannels; ++k)
  {
    changed[k] = trims[k]->Value() != trims[k]->GetDefault();
    trims[k]->SetToDefault();
  }
  // Read back after all twelve stores: a host change in between is what counts.
  for (int k = 0; k < kNumChannels; ++k) recompute(k, static_cast<float>(trims[k]->Value()));
  for (int i = 0; i < kNumParams; ++i) plug.SendParameterValueFromDelegate(i, plug.GetParam(i)->GetNormalized(), true);
  for (int k = 0; k < kNumChannels; ++k)
  {
    if (!changed[k]) continue;
    const int paramIdx = firstParam + k;
    plug.BeginInformHostOfParamChangeFromUI(paramIdx);
    plug.InformHostOfParamChange(paramIdx, trims[k]->GetNormalized());
    plug.EndInformHostOfParamChangeFromUI(paramIdx);
  }
}
} // namespace

void ResetDriveTrims::operator()(IControl* /*pCaller*/) const
{
  Halvorine& plug = *mPlug;
  ResetTrims(plug, kDrive1, [&plug](int k, float dB) {
    plug.mDriveDB[k].store(dB, kRelaxed);
    plug.mDriveLin[k].store(DBToLinear(dB) * plug.mGainLin.load(kRelaxed), kRelaxed);
  });
}

void ResetCeilingTrims::operator()(IControl* /*pCaller*/) const
{
  Halvorine& plug = *mPlug;
  ResetTrims(plug, kCTrim1, [&plug](int k, float dB) {
    plug.mCTrimDB[k].store(dB, kRelaxed);
    const float trimLin = DBToLinear(dB);
    plug.mCTrimLin[k].store(trimLin, kRelaxed);
    plug.mChanCeiling[k].store(trimLin * plug.mCeilingLin.load(kRelaxed), kRelaxed);
  });
}
