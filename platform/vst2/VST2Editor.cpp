// The VST2 editor on X11. A VST2 host gives no run loop: effEditIdle, which
// it calls regularly on its main thread, is the editor's only heartbeat. The
// X events are read there, and the window redraws at most at its frame rate.
// The images and font are compiled into the library (a single file).

#include "../graphics/IGraphicsResources.h"
#include "../graphics/x11/IGraphicsX11.h"
#include "IPlugVST2.h"

void VST2EditorWillOpen(IPlugVST2&)
{
  UseX11Graphics();
  RegisterEmbeddedResources();
}

void VST2EditorIdle(IPlugVST2& plug)
{
  if (auto* g = dynamic_cast<IGraphicsX11*>(plug.GetUI())) g->OnHostIdle();
}
