#include "ISliderControl.h"

#include <string>

#include "EditorRules.h"
#include "IGraphics.h"
#include "IParam.h"

ISliderControl::ISliderControl(float x, float y, float trackLength, const IBitmap& handleBitmap,
                               const IBitmap& trackBitmap, int paramIdx, EDirection direction, double gearing,
                               const IText& text)
    : IBSliderControl(x, y, trackLength, handleBitmap, trackBitmap, paramIdx, direction, gearing)
{
  mText = text;
  mRECT = IRECT(x, y, x + float(trackBitmap.W()), y + float(trackBitmap.H()));
  mTextRECT = IRECT(mRECT.R - 22.f, y, mRECT.R, mRECT.B);
  DisablePrompt(false);
}

void ISliderControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  if (mod.A) SetValueToDefault(GetValIdxForPos(x, y));
  // Taken after an Alt reset: a drag that follows continues from the default.
  mMouseDragValue = GetValue();
}

void ISliderControl::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(false, true);
  mMouseDown = false;
  // Inside the edit gesture still: the plug-in gets the value once more.
  SetDirty(true);
}

void ISliderControl::OnMouseDblClick(float x, float y, const IMouseMod& /*mod*/)
{
  PromptTypedEntry(*this, GetValIdxForPos(x, y));
}

void ISliderControl::Draw(IGraphics& g)
{
  IBSliderControl::Draw(g); // track, then the handle
  const IParam* pParam = GetParam();
  if (!pParam) return;
  std::string display;
  pParam->GetDisplay(display);
  if (!display.empty()) g.DrawText(mText, display.c_str(), mTextRECT);
}
