// Mouse and key routing of IGraphics.

#include <algorithm>

#include "IGEditorDelegate.h"
#include "ICornerResizerControl.h"
#include "IGraphicsTextEntry.h"

// Finds the topmost control under the point. The corner resizer beats everything; controls are
// then searched from the end of the list, the ones drawn last, skipping hidden, disabled and
// mouse-ignoring ones.
IControl* IGraphics::GetMouseControl(float x, float y) const
{
  if (mCornerResizer && !mCornerResizer->IsHidden() && mCornerResizer->GetRECT().Contains(x, y))
    return mCornerResizer.get();

  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    IControl* pControl = it->get();
    if (pControl->IsHidden() || pControl->GetIgnoreMouse() || pControl->IsDisabled()) continue;
    if (pControl->IsHit(x, y)) return pControl;
  }
  return nullptr;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // While a text entry is open, a click inside it is left to the entry. A click elsewhere commits
  // it and then carries on as a normal press.
  if (mTextEntry->mOpen)
  {
    if (mTextEntry->mRECT.Contains(x, y)) return;
    CommitTextEntry(); // clicking away confirms, as a native field does
  }

  // The press position is kept for OnResizerDrag's scale calculation.
  mMouseDownX = x;
  mMouseDownY = y;
  IControl* pControl = GetMouseControl(x, y);
  if (!pControl) return;
  mCapturedControl = pControl;

  if (pControl == mCornerResizer.get())
  {
    mResizingInProcess = true;
    pControl->OnMouseDown(x, y, mod);
    return;
  }

  // A negative value index from the control is treated as value 0.
  const int valIdx = std::max(0, pControl->GetValIdxForPos(x, y));
  const int paramIdx = pControl->GetParamIdx(valIdx);
  if (mod.R && paramIdx >= 0)
  {
    // The host owns the right button on parameters (automation, MIDI learn...).
    ReleaseMouseCapture();
    mDelegate.PopupHostContextMenuForParam(paramIdx, x, y);
    return;
  }

  // Each linked parameter is announced to the host before the control can change it; OnMouseUp
  // ends them in reverse order.
  for (int v = 0; v < pControl->NVals(); v++)
    if (pControl->GetParamIdx(v) >= 0) mDelegate.BeginInformHostOfParamChangeFromUI(pControl->GetParamIdx(v));
  pControl->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  IControl* pControl = mCapturedControl;
  if (!pControl) return;

  // A resizer press sent no begin messages, so its release sends no end messages.
  if (mResizingInProcess)
  {
    mResizingInProcess = false;
    mCapturedControl = nullptr;
    pControl->OnMouseUp(x, y, mod);
    return;
  }

  pControl->OnMouseUp(x, y, mod);
  for (int v = pControl->NVals() - 1; v >= 0; v--)
    if (pControl->GetParamIdx(v) >= 0) mDelegate.EndInformHostOfParamChangeFromUI(pControl->GetParamIdx(v));
  mCapturedControl = nullptr;
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  if (mResizingInProcess)
  {
    OnResizerDrag(x, y);
    return;
  }
  // Moves with no change are not passed on.
  if (mCapturedControl && (dX != 0.f || dY != 0.f)) mCapturedControl->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnResizerDrag(float x, float y)
{
  // Scale mode changes only the draw scale. Otherwise the pointer position becomes the new logical
  // width and height at the current scale.
  if (mResizerMode == EUIResizerMode::Scale)
  {
    // A press at or above or left of the origin would divide by zero or flip the sign, so the drag
    // is ignored.
    if (mMouseDownX <= 0.f || mMouseDownY <= 0.f) return;
    // The logical point pressed stays under the pointer: new scale = device
    // position / logical press position.
    const float scaleX = (x * mDrawScale) / mMouseDownX;
    const float scaleY = (y * mDrawScale) / mMouseDownY;
    // Taking the smaller scale keeps the aspect ratio. Pressing at (400, 300) at scale 1 and
    // dragging to (480, 330) gives 1.2 and 1.1, so the scale becomes 1.1.
    Resize(mWidth, mHeight, std::min(scaleX, scaleY));
  }
  else
    Resize(static_cast<int>(x), static_cast<int>(y), mDrawScale);
}

bool IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  if (mTextEntry->mOpen)
  {
    if (mTextEntry->mRECT.Contains(x, y)) return true;
    CommitTextEntry();
  }

  IControl* pControl = GetMouseControl(x, y);
  if (!pControl) return false;

  // A right double-click, or one on a control that asks for it, is handled as a fresh press, which
  // keeps capture until the next mouse up.
  if (mod.R || pControl->GetMouseDblAsSingleClick())
  {
    OnMouseDown(x, y, mod);
    return true;
  }
  mCapturedControl = pControl;
  pControl->OnMouseDblClick(x, y, mod);
  // A real double-click sends no begin or end messages to the host, and capture ends at once.
  ReleaseMouseCapture();
  return true;
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  IControl* pControl = GetMouseControl(x, y);
  // The resizer does not take wheel input.
  if (pControl && pControl != mCornerResizer.get()) pControl->OnMouseWheel(x, y, mod, delta);
}

bool IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  if (!mEnableMouseOver) return false;
  IControl* pControl = GetMouseControl(x, y);
  // OnMouseOut goes only to the control being left; the current control gets OnMouseOver on every
  // move.
  if (pControl != mMouseOver)
  {
    if (mMouseOver) mMouseOver->OnMouseOut();
    mMouseOver = pControl;
  }
  if (pControl) pControl->OnMouseOver(x, y, mod);
  return pControl != nullptr;
}

void IGraphics::OnMouseOut()
{
  if (mMouseOver) mMouseOver->OnMouseOut();
  mMouseOver = nullptr;
}

bool IGraphics::OnKeyDown(float x, float y, const IKeyPress& key)
{
  if (mTextEntry->mOpen) return TextEntryKey(key);
  // A control that holds the mouse keeps key input during a drag; otherwise the control under the
  // pointer gets it.
  IControl* pControl = mCapturedControl ? mCapturedControl : GetMouseControl(x, y);
  return pControl && pControl->OnKeyDown(x, y, key);
}

bool IGraphics::OnKeyUp(float x, float y, const IKeyPress& key)
{
  // Key releases are swallowed while a text entry is open, since TextEntryKey handles the presses.
  if (mTextEntry->mOpen) return true;
  IControl* pControl = mCapturedControl ? mCapturedControl : GetMouseControl(x, y);
  return pControl && pControl->OnKeyUp(x, y, key);
}

void IGraphics::ReleaseMouseCapture()
{
  mCapturedControl = nullptr;
  mResizingInProcess = false;
  // A cursor hidden during a drag is shown again whenever capture ends.
  if (mCursorHidden) HideMouseCursor(false);
}

void IGraphics::EnableMouseOver(bool enable)
{
  mEnableMouseOver = enable;
  if (!enable) OnMouseOut();
}

void IGraphics::EnableTooltips(bool enable)
{
  mEnableTooltips = enable;
  // Tooltip text comes from the hovered control, so tooltips need mouse-over tracking turned on.
  if (enable) mEnableMouseOver = true;
}

const char* IGraphics::GetTooltipText() const
{
  // An empty tooltip string counts as none.
  if (!mEnableTooltips || !mMouseOver || !*mMouseOver->GetTooltip()) return nullptr;
  return mMouseOver->GetTooltip();
}

void IGraphics::HideMouseCursor(bool hide, bool lock)
{
  if (mCursorHidden == hide) return;
  mCursorHidden = hide;
  // Locking only applies while hiding, so showing the cursor always unlocks it.
  mCursorLocked = hide && lock;
  PlatformHideMouseCursor(hide, lock);
}
