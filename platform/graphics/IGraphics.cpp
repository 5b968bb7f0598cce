#include "IGraphics.h"

IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : mDelegate(dlg), mWidth(w), mHeight(h), mFPS(fps), mDrawScale(scale)
{
}

IGraphics::~IGraphics() = default;

void IGraphics::Resize(int w, int h, float scale)
{
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
}

IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
{
  return new IGraphics(dlg, w, h, fps, scale);
}
