#pragma once
// The editor's rotary control: a filmstrip knob bound to one parameter with
// the parameter's value written at its foot. Unlike the stock bitmap knob it
// resets to the default on an Alt-click, opens the typed entry on a double
// click, never hides the pointer and does nothing on hover.

#include "IControls.h"

class IKnobControl : public IBKnobControl
{
public:
  // Drawn over bounds; the frame of the bitmap at its top-left corner, the
  // value text across its width from 12 above its bottom edge to 5 below it.
  IKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, const IText& text);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) override {}
  void Draw(IGraphics& g) override;

  const IRECT& GetTextRECT() const { return mTextRECT; }
  const IRECT& GetKnobRECT() const { return mKnobRECT; }
  // The one-based frame drawn for the current value.
  int GetFrame() const;

private:
  IRECT mTextRECT;
  IRECT mKnobRECT;
};
