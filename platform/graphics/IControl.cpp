/*
 * Implements the base control's value slots and how values reach them. Each slot pairs a parameter
 * index (-1 when unbound) with a normalised value. Values arrive from the delegate, from typed
 * entry, or as a reset to the default, and each path ends in SetDirty. SetDirty clips to 0..1 and
 * marks the control for redraw; when asked to trigger, it also sends each bound value to the
 * delegate, updates peers and runs the action function. Animations are timed by the surface clock:
 * the default click action starts one, and DefaultAnimationFunc ends it once progress passes 1.
 */
#include "IControl.h"

#include <algorithm>

#include "IGEditorDelegate.h"
#include "../core/IParam.h"
#include "IGraphics.h"

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
    : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(actionFunc))
{
  // Every control has at least slot 0; -1 leaves it unbound to any parameter.
  mVals.push_back({paramIdx, 0.0});
}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc)
    : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(actionFunc))
{
  for (int idx : params) mVals.push_back({idx, 0.0});
  // An empty list still gets one unbound slot, so NVals() is never 0 and slot 0 is always valid.
  if (mVals.empty()) mVals.push_back({-1, 0.0});
}

IControl::IControl(const IRECT& bounds, IActionFunction actionFunc) : IControl(bounds, -1, std::move(actionFunc)) {}

IGEditorDelegate* IControl::GetDelegate() const { return mGraphics ? mGraphics->GetDelegate() : nullptr; }

// An out-of-range slot reads as unbound (-1), so GetParam on it returns nullptr.
int IControl::GetParamIdx(int valIdx) const { return (valIdx >= 0 && valIdx < NVals()) ? mVals[valIdx].idx : -1; }

void IControl::SetParamIdx(int paramIdx, int valIdx)
{
  if (valIdx >= 0 && valIdx < NVals()) mVals[valIdx].idx = paramIdx;
}

int IControl::LinkedToParam(int paramIdx) const
{
  for (int v = 0; v < NVals(); v++)
    if (mVals[v].idx == paramIdx) return v;
  return kNoValIdx;
}

const IParam* IControl::GetParam(int valIdx) const
{
  const int idx = GetParamIdx(valIdx);
  IGEditorDelegate* pDelegate = GetDelegate();
  return (idx >= 0 && pDelegate) ? pDelegate->GetParam(idx) : nullptr;
}

double IControl::GetValue(int valIdx) const { return (valIdx >= 0 && valIdx < NVals()) ? mVals[valIdx].value : 0.0; }

void IControl::SetValue(double value, int valIdx)
{
  if (valIdx >= 0 && valIdx < NVals()) mVals[valIdx].value = value;
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  // The mouse owns a held control: a host value arriving mid-gesture is dropped.
  if (mGraphics && mGraphics->ControlIsCaptured(this)) return;
  // An equal value changes nothing and triggers no redraw. SetDirty(false) redraws but sends
  // nothing back to the delegate the value came from.
  if (GetValue(valIdx) != value)
  {
    SetValue(value, valIdx);
    SetDirty(false);
  }
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  if (GetValue(valIdx) != value)
  {
    SetValue(value, valIdx);
    // Unlike the delegate path, this sends the value to the plug-in and runs the action function.
    SetDirty(true, valIdx);
  }
}

void IControl::SetValueToDefault(int valIdx)
{
  for (int v = 0; v < NVals(); v++)
  {
    // kNoValIdx resets every slot. Slots without a parameter keep their value but are still marked
    // dirty below.
    if (valIdx != kNoValIdx && v != valIdx) continue;
    if (const IParam* pParam = GetParam(v)) SetValue(pParam->GetDefault(true), v);
  }
  SetDirty(true, valIdx);
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  for (int v = 0; v < NVals(); v++)
    if (valIdx == kNoValIdx || v == valIdx) mVals[v].value = std::clamp(mVals[v].value, 0.0, 1.0);

  mDirty = true;

  if (triggerAction)
  {
    IGEditorDelegate* pDelegate = GetDelegate();
    for (int v = 0; v < NVals(); v++)
    {
      if (valIdx != kNoValIdx && v != valIdx) continue;
      // Unbound slots are not sent. The action function below still runs once, whichever slots
      // were sent.
      if (mVals[v].idx >= 0 && pDelegate)
      {
        pDelegate->SendParameterValueFromUI(mVals[v].idx, mVals[v].value);
        // mGraphics is non-null here, because pDelegate was obtained through it.
        mGraphics->UpdatePeers(this, v);
      }
    }
    if (mActionFunc) mActionFunc(this);
  }
}

void IControl::Hide(bool hide)
{
  mHide = hide;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable)
{
  mDisabled = disable;
  SetDirty(false);
}

void IControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mod.R) PromptUserInput(GetValIdxForPos(x, y));
}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod& /*mod*/) { SetValueToDefault(GetValIdxForPos(x, y)); }

void IControl::OnMouseOver(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  const bool wasOver = mMouseIsOver;
  mMouseIsOver = true;
  if (!wasOver) SetDirty(false);
}

void IControl::OnMouseOut()
{
  const bool wasOver = mMouseIsOver;
  mMouseIsOver = false;
  if (wasOver) SetDirty(false);
}

void IControl::PromptUserInput(int valIdx)
{
  // mDisablePrompt starts true, so the entry opens only after DisablePrompt(false).
  if (valIdx == kNoValIdx || GetParamIdx(valIdx) < 0 || mDisablePrompt || !mGraphics) return;
  // Windows text entry gets a box a third larger in each direction.
  const float w = mGraphics->GetWindowsTextEntry() ? PARAM_EDIT_W * 4.f / 3.f : PARAM_EDIT_W;
  const float h = mGraphics->GetWindowsTextEntry() ? PARAM_EDIT_H * 4.f / 3.f : PARAM_EDIT_H;
  mGraphics->PromptUserInput(*this, mRECT.GetCentredInside(w, h), valIdx);
}

void IControl::OnEndAnimation()
{
  mAnimationFunc = nullptr;
  SetDirty(false);
  if (mAnimationEndActionFunc) mAnimationEndActionFunc(this);
}

void IControl::SetAnimation(IAnimationFunction func)
{
  // Restarts the clock, so setting a new function restarts progress from 0.
  mAnimationStartTime = mGraphics ? mGraphics->GetCurrentTimeMs() : 0.0;
  mAnimationFunc = std::move(func);
}

void IControl::SetAnimation(IAnimationFunction func, double durationMs)
{
  mAnimationDuration = durationMs;
  SetAnimation(std::move(func));
}

void IControl::StartAnimation(double durationMs)
{
  // Keeps the current function and only restarts its timing.
  mAnimationStartTime = mGraphics ? mGraphics->GetCurrentTimeMs() : 0.0;
  mAnimationDuration = durationMs;
}

double IControl::GetAnimationProgress() const
{
  if (!mAnimationFunc || !mGraphics) return 0.0;
  const double elapsed = mGraphics->GetCurrentTimeMs() - mAnimationStartTime;
  // Returning 2.0 exceeds 1, so DefaultAnimationFunc ends a zero-length animation at the first
  // tick after it starts.
  if (mAnimationDuration <= 0.0) return elapsed > 0.0 ? 2.0 : 0.0; // no duration: over at the next tick
  // For example, 50 ms into a 100 ms animation gives 0.5; later ticks can exceed 1.
  return elapsed / mAnimationDuration;
}

void DefaultAnimationFunc(IControl* pCaller)
{
  if (pCaller->GetAnimationProgress() > 1.0) pCaller->OnEndAnimation();
}

void DefaultClickActionFunc(IControl* pCaller)
{
  pCaller->SetAnimation(DefaultAnimationFunc, DEFAULT_ANIMATION_DURATION);
}

void EmptyClickActionFunc(IControl*) {}
