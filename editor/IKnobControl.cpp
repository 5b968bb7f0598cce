#include "IKnobControl.h"

#include <algorithm>
#include <string>

#include "EditorRules.h"
#include "IGraphics.h"
#include "IParam.h"

namespace
{
// Values at or below this are shown as "-INF".
constexpr double kMinusInfinityDB = -96.0;
} // namespace

IKnobControl::IKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, const IText& text)
    : IBKnobControl(bounds, bitmap, paramIdx, EDirection::Vertical, DEFAULT_GEARING)
{
  mText = text;
  mRECT = bounds; // the target rectangle stays one frame centred in bounds
  mTextRECT = IRECT(mRECT.L, mRECT.B - 12.f, mRECT.R, mRECT.B + 5.f);
  mKnobRECT = IRECT(mRECT.L, mRECT.T, mRECT.L + float(bitmap.FW()), mRECT.T + float(bitmap.FH()));
  DisablePrompt(false);
}

void IKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  // Taken before an Alt reset: a drag that follows continues from here.
  mMouseDragValue = GetValue();
  if (mod.A) SetValueToDefault(GetValIdxForPos(x, y));
}

void IKnobControl::OnMouseDblClick(float x, float y, const IMouseMod& /*mod*/)
{
  PromptTypedEntry(*this, GetValIdxForPos(x, y));
}

int IKnobControl::GetFrame() const
{
  const int n = mBitmap.N();
  const int i = static_cast<int>(static_cast<double>(n - 1) * GetValue() + 0.5);
  return std::min(i < 0 ? 1 : i + 1, n);
}

void IKnobControl::Draw(IGraphics& g)
{
  g.DrawBitmap(mBitmap, mKnobRECT, GetFrame(), &mBlend);

  const IParam* pParam = GetParam();
  if (!pParam) return;
  std::string display;
  pParam->GetDisplayWithLabel(display);
  if (pParam->FromNormalized(GetValue()) <= kMinusInfinityDB)
    g.DrawText(mText, "-INF", mTextRECT);
  else if (!display.empty())
    g.DrawText(mText, display.c_str(), mTextRECT);
}
