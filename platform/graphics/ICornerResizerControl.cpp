/*
 * Keeps a triangle handle of side mSize in the surface's bottom-right corner. A press or release
 * only flips the drag flag and marks the handle dirty, and Draw picks the drag, hover or idle
 * colour from that flag.
 */
#include "ICornerResizerControl.h"

#include "IGraphics.h"

ICornerResizerControl::ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color,
                                             const IColor& mouseOverColor, const IColor& dragColor)
    : IControl(IRECT(graphicsBounds.R - size, graphicsBounds.B - size, graphicsBounds.R, graphicsBounds.B)),
      mSize(size), mColor(color), mMouseOverColor(mouseOverColor), mDragColor(dragColor)
{}

void ICornerResizerControl::OnRescale()
{
  if (!GetUI()) return;
  const IRECT b = GetUI()->GetBounds();
  // With a 600 x 400 surface and size 20, the handle becomes (580, 380, 600, 400).
  SetTargetAndDrawRECTs(IRECT(b.R - mSize, b.B - mSize, b.R, b.B));
}

void ICornerResizerControl::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  mDragging = true;
  SetDirty(false);
}

void ICornerResizerControl::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/)
{
  mDragging = false;
  SetDirty(false);
}

void ICornerResizerControl::Draw(IGraphics& g)
{
  const IColor& color = mDragging ? mDragColor : (GetMouseIsOver() ? mMouseOverColor : mColor);
  g.FillTriangle(color, mRECT.L, mRECT.B, mRECT.R, mRECT.T, mRECT.R, mRECT.B);
}
