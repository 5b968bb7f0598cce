// Knob and slider bases and their bitmap versions.

#include <algorithm>

#include "../core/IParam.h"
#include "IControls.h"
#include "IGraphics.h"

namespace
{
// A stepped parameter's value lands on its steps while dragging.
double ConstrainNormalized(const IParam* pParam, double value)
{
  // A round trip through the parameter's own conversion lands the normalised value on a step
  // value.
  if (pParam && pParam->Stepped() && pParam->GetStep() > 0.0)
    return pParam->ToNormalized(pParam->FromNormalized(value));
  return value;
}
} // namespace

// --- Knob ---------------------------------------------------------------------

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
    : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing)
{}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  // Drags add to this stored value, not to the control's current value.
  mMouseDragValue = GetValue();
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(true, true);
  IControl::OnMouseDown(x, y, mod);
}

void IKnobControlBase::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(false);
  mMouseDown = false;
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float /*x*/, float /*y*/, float dX, float dY, const IMouseMod& mod)
{
  // Fine control makes a drag ten times slower.
  const double gearing = IsFineControl(mod, false) ? mGearing * 10.0 : mGearing;
  const IRECT dragBounds = GetKnobDragBounds();
  if (mDirection == EDirection::Vertical)
  {
    // T - B is negative, so an upward drag (negative dY) raises the value: with height 100 and
    // gearing 4, dY = -50 adds 0.125.
    const double range = double(dragBounds.T) - double(dragBounds.B);
    if (range == 0.0) return;
    mMouseDragValue += double(dY) / range / gearing;
  }
  else
  {
    const double range = double(dragBounds.R) - double(dragBounds.L);
    if (range == 0.0) return;
    mMouseDragValue += double(dX) / range / gearing;
  }
  // No overshoot is stored: reversing at an end acts at once.
  mMouseDragValue = std::clamp(mMouseDragValue, 0.0, 1.0);
  // mMouseDragValue keeps the unsnapped value, so small moves add up until they cross a step.
  SetValue(ConstrainNormalized(GetParam(), mMouseDragValue));
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& mod, float d)
{
  // Each wheel unit moves the value by 0.01, or 0.001 with fine control.
  const double step = IsFineControl(mod, true) ? 0.001 : 0.01;
  SetValue(GetValue() + step * d);
  SetDirty(true);
}

IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
    : IKnobControlBase(IRECT(x, y, x + float(bitmap.FW()), y + float(bitmap.FH())), paramIdx, direction, gearing),
      IBitmapBase(bitmap)
{
  AttachIControl(this);
}

IBKnobControl::IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
    : IKnobControlBase(bounds.GetCentredInside(float(bitmap.FW()), float(bitmap.FH())), paramIdx, direction, gearing),
      IBitmapBase(bitmap)
{
  AttachIControl(this);
}

// --- Slider -------------------------------------------------------------------

ISliderControlBase::ISliderControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing,
                                       float handleSize)
    : IControl(bounds, paramIdx), mDirection(direction), mHandleSize(handleSize), mGearing(gearing)
{}

void ISliderControlBase::OnResize()
{
  // The base slider uses its whole rectangle as the track; SnapToMouse and drags both measure
  // against mTrackBounds.
  mTrackBounds = mRECT;
  SetDirty(false);
}

void ISliderControlBase::SnapToMouse(float x, float y)
{
  const IRECT& t = mTrackBounds;
  double value;
  if (mDirection == EDirection::Vertical)
  {
    const double span = double(t.H()) - mHandleSize;
    // Places the handle's centre under the pointer, with the top meaning 1. With T 0, height 110
    // and a 10 px handle (span 100): y 5 gives 1, y 55 gives 0.5, y 105 gives 0. A track no longer
    // than the handle gives 0.
    value = span > 0.0 ? 1.0 - (double(y) - t.T - mHandleSize / 2.0) / span : 0.0;
  }
  else
  {
    const double span = double(t.W()) - mHandleSize;
    value = span > 0.0 ? (double(x) - t.L - mHandleSize / 2.0) / span : 0.0;
  }
  SetValue(ConstrainNormalized(GetParam(), std::clamp(value, 0.0, 1.0)));
  SetDirty(true);
}

void ISliderControlBase::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  // The stock slider jumps to the pointer; the drags that follow are relative.
  SnapToMouse(x, y);
  mMouseDragValue = GetValue();
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(true, true);
  IControl::OnMouseDown(x, y, mod);
}

void ISliderControlBase::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(false, true);
  mMouseDown = false;
  SetDirty(false);
}

void ISliderControlBase::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  // Without a hidden cursor, drags track the pointer absolutely; with one, they are relative.
  if (!mHideCursorOnDrag)
  {
    SnapToMouse(x, y);
    return;
  }
  const double gearing = IsFineControl(mod, false) ? mGearing * 10.0 : mGearing;
  if (mDirection == EDirection::Vertical)
  {
    const double span = double(mTrackBounds.B) - double(mTrackBounds.T) - mHandleSize;
    if (span <= 0.0) return;
    // The handle size is excluded from the span. Moving down lowers the value: span 100, gearing
    // 4, dY = -40 adds 0.1.
    mMouseDragValue -= double(dY) / span / gearing;
  }
  else
  {
    const double span = double(mTrackBounds.R) - double(mTrackBounds.L) - mHandleSize;
    if (span <= 0.0) return;
    mMouseDragValue += double(dX) / span / gearing;
  }
  mMouseDragValue = std::clamp(mMouseDragValue, 0.0, 1.0);
  SetValue(ConstrainNormalized(GetParam(), mMouseDragValue));
  SetDirty(true);
}

void ISliderControlBase::OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& mod, float d)
{
  const double step = IsFineControl(mod, true) ? 0.001 : 0.01;
  SetValue(GetValue() + step * d);
  SetDirty(true);
}

IBSliderControl::IBSliderControl(float x, float y, float trackLength, const IBitmap& handleBitmap,
                                 const IBitmap& trackBitmap, int paramIdx, EDirection direction, double gearing)
    : ISliderControlBase(direction == EDirection::Vertical ? IRECT(x, y, x + float(handleBitmap.W()), y + trackLength)
                                                           : IRECT(x, y, x + trackLength, y + float(handleBitmap.H())),
                         paramIdx, direction, gearing,
                         float(direction == EDirection::Vertical ? handleBitmap.H() : handleBitmap.W())),
      IBitmapBase(handleBitmap), mTrackBitmap(trackBitmap)
{
  AttachIControl(this);
}

void IBSliderControl::OnResize()
{
  // With a track bitmap, the track is its frame centred in mRECT. Otherwise it is a strip one
  // handle frame wide (or tall), centred across the control.
  if (mTrackBitmap.IsValid())
    mTrackBounds = mRECT.GetCentredInside(float(mTrackBitmap.FW()), float(mTrackBitmap.FH()));
  else if (mDirection == EDirection::Vertical)
    mTrackBounds = mRECT.GetCentredInside(float(mBitmap.FW()), mRECT.H());
  else
    mTrackBounds = mRECT.GetCentredInside(mRECT.W(), float(mBitmap.FH()));
  SetDirty(false);
}

void IBSliderControl::OnRescale()
{
  IBitmapBase::OnRescale();
  // The track bitmap is only rescaled when the control is attached to a UI.
  if (GetUI()) mTrackBitmap = GetUI()->GetScaledBitmap(mTrackBitmap);
}

IRECT IBSliderControl::GetHandleBounds(double value) const
{
  // Any negative value means the current value.
  if (value < 0.0) value = GetValue();
  IRECT r(mTrackBounds.L, mTrackBounds.T, mTrackBounds.L + float(mBitmap.FW()), mTrackBounds.T + float(mBitmap.FH()));
  if (mDirection == EDirection::Vertical)
  {
    // Vertical offsets run from the bottom: track height 110, frame height 10, value 0.25 gives
    // 0.75 * 100 = 75 px down from the track top.
    const float offset = (1.f - float(value)) * (mTrackBounds.H() - float(mBitmap.FH()));
    r.T += offset;
    r.B += offset;
  }
  else
  {
    const float offset = float(value) * (mTrackBounds.W() - float(mBitmap.FW()));
    r.L += offset;
    r.R += offset;
  }
  return r;
}

void IBSliderControl::Draw(IGraphics& g)
{
  if (mTrackBitmap.IsValid())
  {
    // The track is drawn before the handle, so the handle appears on top.
    const IRECT r = mRECT.GetCentredInside(float(mTrackBitmap.FW()), float(mTrackBitmap.FH()));
    g.DrawBitmap(mTrackBitmap, r, 0, 0, &mBlend);
  }
  g.DrawBitmap(mBitmap, GetHandleBounds(), 1, &mBlend);
}
