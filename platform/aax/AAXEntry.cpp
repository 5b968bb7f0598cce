// The factories the AAX description registers, and the editor object.

#include <cmath>
#include <new>

#include "AAXDescription.h"
#include "IPlugAAXView.h"
#include "PluginBase.h"
#include "graphics/IGraphics.h"

namespace aax
{
void* CreateEffectParameters()
{
  try
  {
    // An empty InstanceInfo leaves mAAXContext null, so the instance's controller can only arrive
    // through IPlugAAX::Initialize.
    return MakePlug(InstanceInfo{});
  }
  catch (...)
  {
    // Nothing may unwind into the host.
    return nullptr;
  }
}

// Allocation failure yields nullptr instead of throwing; the view has no instance until Initialize
// binds one.
void* CreateEffectGUI() { return new (std::nothrow) IPlugAAXView(); }
} // namespace aax

bool IPlugAAXView::CreateViewContents(void* pParentWindow)
{
  if (!mPlug || !mPlug->HasUI()) return false;
  // mOpen records whether a window was opened, so DeleteViewContents closes only what this view
  // opened.
  mOpen = mPlug->OpenWindow(pParentWindow) != nullptr;
  return mOpen;
}

void IPlugAAXView::DeleteViewContents()
{
  if (mPlug && mOpen) mPlug->CloseWindow();
  mOpen = false;
}

void IPlugAAXView::GetViewSize(int& width, int& height) const
{
  width = height = 0;
  if (!mPlug) return;
  width = mPlug->GetEditorWidth();
  height = mPlug->GetEditorHeight();
  // With a UI built, its size times the draw scale overrides the configured editor size: 400 by
  // 300 at scale 1.5 reports 600 by 450.
  if (const IGraphics* pGraphics = mPlug->GetUI())
  {
    width = static_cast<int>(std::lround(pGraphics->Width() * pGraphics->GetDrawScale()));
    height = static_cast<int>(std::lround(pGraphics->Height() * pGraphics->GetDrawScale()));
  }
}

void IPlugAAXView::TimerWakeup() { TimerQueue::Tick(); }
