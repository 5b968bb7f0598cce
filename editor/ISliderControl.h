#pragma once
// The editor's trim slider: a bitmap handle on a bitmap track, bound to one
// parameter, with the value written at the right end of the track. Unlike the
// stock bitmap slider the handle does not jump to the pointer, an Alt-click
// resets to the default, a double click opens the typed entry, the pointer
// never hides, and the release sends the value once more.

#include "IControls.h"

class ISliderControl : public IBSliderControl
{
public:
  // Responds to the mouse over (x, y, x + trackLength, y + handle height);
  // draws over the whole track picture, the value text in its rightmost 22
  // pixels.
  ISliderControl(float x, float y, float trackLength, const IBitmap& handleBitmap, const IBitmap& trackBitmap,
                 int paramIdx, EDirection direction, double gearing, const IText& text);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override;

  const IRECT& GetTextRECT() const { return mTextRECT; }

private:
  IRECT mTextRECT;
};
