/*
 * Creates the IGraphics surface on demand, lays it out and pushes the current parameter values
 * into its controls. Deleting the surface saves its width, height and draw scale, so the next
 * CreateGraphics restores them. Parameter changes from the delegate go, normalized, to every bound
 * control before the base class handles them.
 */
#include "IGEditorDelegate.h"

#include "../core/IParam.h"
#include "IGraphics.h"

IGEditorDelegate::IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

IGEditorDelegate::~IGEditorDelegate() { DestroyGraphics(); }

IGraphics* IGEditorDelegate::CreateGraphics()
{
  // A second call returns the existing surface without running the layout again.
  if (mGraphics) return mGraphics;
  mGraphics =
    mMakeGraphicsFunc ? mMakeGraphicsFunc() : MakeGraphics(*this, GetEditorWidth(), GetEditorHeight(), 60, 1.f);
  // The size and scale of the last closing, applied under the initial limits.
  if (mGraphics && mLastScale > 0.f) mGraphics->Resize(mLastWidth, mLastHeight, mLastScale);
  if (mGraphics)
  {
    // Layout runs after the restored resize, so it sees the final size.
    LayoutUI(mGraphics);
    ShowCurrentParamValues();
  }
  return mGraphics;
}

// A new surface's controls start at 0: bring the bound ones to the values the
// parameters hold now, so the first frame shows the real settings.
void IGEditorDelegate::ShowCurrentParamValues()
{
  for (int i = 0; i < NParams(); ++i)
  {
    const double value = mParams[i]->GetNormalized();
    mGraphics->ForControlsWithParam(
      i, [value](IControl* pControl, int valIdx) { pControl->SetValueFromDelegate(value, valIdx); });
  }
}

void IGEditorDelegate::LayoutUI(IGraphics* pGraphics)
{
  if (mLayoutFunc) mLayoutFunc(pGraphics);
}

void IGEditorDelegate::DestroyGraphics()
{
  if (!mGraphics) return;
  mLastWidth = mGraphics->Width();
  mLastHeight = mGraphics->Height();
  // These are read before deletion; mLastScale > 0 then marks the size as remembered for the next
  // CreateGraphics.
  mLastScale = mGraphics->GetDrawScale();
  IGraphics* pGraphics = mGraphics;
  mGraphics = nullptr; // nothing reaches a surface being deleted
  delete pGraphics;
}

void* IGEditorDelegate::OpenWindow(void* pParent)
{
  IGraphics* pGraphics = CreateGraphics();
  return pGraphics ? pGraphics->OpenWindow(pParent) : nullptr;
}

void IGEditorDelegate::CloseWindow()
{
  // The window is closed before the surface is deleted and its size saved.
  if (mGraphics) mGraphics->CloseWindow();
  DestroyGraphics();
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  if (mGraphics)
  {
    if (!normalized)
    {
      // Controls hold normalized values; if the parameter is missing, the value is passed on
      // unconverted.
      if (const IParam* pParam = GetParam(paramIdx)) value = pParam->ToNormalized(value);
    }
    mGraphics->ForControlsWithParam(
      paramIdx, [value](IControl* pControl, int valIdx) { pControl->SetValueFromDelegate(value, valIdx); });
  }
  IEditorDelegate::SendParameterValueFromDelegate(paramIdx, value, normalized);
}

void IGEditorDelegate::RedrawParamControls(int paramIdx)
{
  if (mGraphics)
    mGraphics->ForControlsWithParam(paramIdx,
                                    [](IControl* pControl, int valIdx) { pControl->SetDirty(false, valIdx); });
}
