// Bitmap, button and switch controls.

#include "IControls.h"

#include <algorithm>

#include "../core/IParam.h"
#include "IGraphics.h"

void IBitmapBase::DrawBitmap(IGraphics& g)
{
  // Frames are 1-based; a single-frame bitmap always draws frame 1.
  int frame = 1;
  if (mBitmap.N() > 1)
  {
    // The value is rounded to the nearest frame. For example, with N=5 and value 0.6: 1 + int(0.5
    // + 2.4) = 3.
    frame = 1 + int(0.5 + mControl->GetValue() * static_cast<double>(mBitmap.N() - 1));
    frame = std::clamp(frame, 1, mBitmap.N());
  }
  const IRECT& r = mControl->GetRECT();
  // An invalid bitmap is given the whole rectangle, where the placeholder is painted.
  const IRECT dest = mBitmap.IsValid() ? r.GetCentredInside(float(mBitmap.FW()), float(mBitmap.FH())) : r;
  g.DrawBitmap(mBitmap, dest, frame, &mControl->GetBlend());
}

void IBitmapBase::OnRescale()
{
  // Swaps in the bitmap loaded for the surface's current scale.
  if (mControl && mControl->GetUI()) mBitmap = mControl->GetUI()->GetScaledBitmap(mBitmap);
}

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx, EBlend blend)
    : IBitmapControl(IRECT(x, y, x + float(bitmap.FW()), y + float(bitmap.FH())), bitmap, paramIdx, blend)
{}

IBitmapControl::IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EBlend blend)
    : IControl(bounds, paramIdx), IBitmapBase(bitmap)
{
  mBlend = IBlend(blend);
  AttachIControl(this);
}

IButtonControlBase::IButtonControlBase(const IRECT& bounds, IActionFunction actionFunc)
    : IControl(bounds, -1, std::move(actionFunc))
{
  // Treating double clicks as presses lets each rapid click fire the action.
  mDblAsSingleClick = true;
}

void IButtonControlBase::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  SetValue(1.0);
  SetDirty(true); // runs the click action: by default (re)starts the animation
}

void IButtonControlBase::OnEndAnimation()
{
  // Returning to 0 when the animation ends shows the button released.
  SetValue(0.0);
  IControl::OnEndAnimation();
}

IBButtonControl::IBButtonControl(float x, float y, const IBitmap& bitmap, IActionFunction actionFunc)
    : IBButtonControl(IRECT(x, y, x + float(bitmap.FW()), y + float(bitmap.FH())), bitmap, std::move(actionFunc))
{}

IBButtonControl::IBButtonControl(const IRECT& bounds, const IBitmap& bitmap, IActionFunction actionFunc)
    : IButtonControlBase(bounds, std::move(actionFunc)), IBitmapBase(bitmap)
{
  AttachIControl(this);
}

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, IActionFunction actionFunc, int numStates)
    : IControl(bounds, paramIdx, std::move(actionFunc)), mNumStates(std::max(2, numStates))
{
  mDblAsSingleClick = true;
}

void ISwitchControlBase::OnInit()
{
  // A bound parameter overrides the constructor's count; for example, a range of 3 gives 4 states.
  if (const IParam* pParam = GetParam()) mNumStates = std::max(2, static_cast<int>(pParam->GetRange()) + 1);
}

void ISwitchControlBase::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (mNumStates == 2)
    SetValue(GetValue() == 0.0 ? 1.0 : 0.0);
  else
  {
    // For example, with 4 states the step is 1/3, and from 1.0 the next value 1.333 wraps to 0.
    // The 1.001 margin tolerates rounding error from summing steps.
    const double step = 1.0 / double(mNumStates - 1);
    double value = GetValue() + step;
    if (value > 1.001) value = 0.0;
    SetValue(value);
  }
  mMouseDown = true;
  SetDirty(true);
}

void ISwitchControlBase::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  mMouseDown = false;
  // Release only redraws; the value is not sent again.
  SetDirty(false);
}

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
    : IBSwitchControl(IRECT(x, y, x + float(bitmap.FW()), y + float(bitmap.FH())), bitmap, paramIdx)
{}

IBSwitchControl::IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
    : ISwitchControlBase(bounds, paramIdx, nullptr, bitmap.N()), IBitmapBase(bitmap)
{
  AttachIControl(this);
}
