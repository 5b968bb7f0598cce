#pragma once
// The square handle in the bottom-right corner that resizes the editor. It is
// kept apart from the control list: drawn after every control and asked for
// the mouse before them. The resizing itself is done by IGraphics.

#include "IControl.h"

class ICornerResizerControl : public IControl
{
public:
  ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color = COLOR_TRANSLUCENT,
                        const IColor& mouseOverColor = COLOR_BLACK, const IColor& dragColor = COLOR_BLACK);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) override {}
  // Follows the surface's logical bounds.
  void OnRescale() override;
  void OnResize() override { OnRescale(); }

  float GetSize() const { return mSize; }
  bool IsDragging() const { return mDragging; }

private:
  float mSize;
  IColor mColor, mMouseOverColor, mDragColor;
  bool mDragging = false;
};
