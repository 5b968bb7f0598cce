// The VST2 editor on Windows: a Win32 child of the host's window, driven by
// the host's message loop (its own redraw timer), with the images and font
// taken from the DLL's resources through the module handle saved at load.

#include "../graphics/win/IGraphicsWin.h"
#include "IPlugVST2.h"

void VST2EditorWillOpen(IPlugVST2&) { UseWinGraphics(); }

// The window's own timers redraw it; the host's idle has nothing to add.
void VST2EditorIdle(IPlugVST2&) {}
