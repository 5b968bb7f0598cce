#pragma once
// The editor surface in a Win32 window: a child of the window the host
// gives, showing the off-screen Cairo picture of IGraphics, which Win32 only
// copies to the screen. Everything runs on the thread that opened the window
// (the host's main thread) and is driven by that thread's message loop: the
// redraw timer at the surface's frame rate, the mouse, and a native EDIT
// control for the typed entry (Windows sizes: 4/3 of the field, the text
// style's size at the window's scale).

#include <cstdint>
#include <string>

#include "../IGraphics.h"

class IGraphicsWin : public IGraphics
{
public:
  IGraphicsWin(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphicsWin() override;

  // The plug-in library's module (saved when it was loaded): the window
  // class is registered for it.
  void SetWinModuleHandle(void* hInstance) { mInstance = hInstance; }
  void* GetWinModuleHandle() const { return mInstance; }

  // pParent is the host's HWND. Returns the editor's HWND, or nullptr.
  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;
  void* GetWindow() override { return mWnd; }
  void PlatformResize() override;
  void PlatformHideMouseCursor(bool hide, bool lock) override;

  bool CreatePlatformTextEntry(const IRECT& bounds, const IText& text, const std::string& str) override;
  std::string GetPlatformTextEntryString() override;
  void RemovePlatformTextEntry() override;
  // The open EDIT control (HWND), or nullptr.
  void* GetTextEntryWindow() const { return mEditWnd; }

  // Redraws what changed and copies it to the window: the redraw timer's work.
  void OnRedrawTimer();
  // Period of the redraw timer in milliseconds (1000 / FPS()).
  unsigned RedrawPeriodMs() const;

  // Window messages (WinEvents.cpp); public for the window procedure.
  intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam);

private:
  bool HandleMouse(unsigned msg, uintptr_t wParam, intptr_t lParam);
  void CopyToWindow(const IRECT& logical);                  // the surface's pixels under a logical rectangle
  void CopyToWindow(void* hdc, int x, int y, int w, int h); // device pixels
  void EnsureBackBuffer();
  void ReleaseBackBuffer();
  void OnWindowGone();
  void PositionTextEntry();

  static constexpr uintptr_t kRedrawTimerId = 1;

  void* mInstance = nullptr;
  void* mWnd = nullptr;     // HWND of the editor
  bool mHoldsClass = false; // counted among the window class's users
  // The picture as a top-down 32-bit DIB section, copied to the window by
  // BitBlt (Cairo's ARGB32 has the DIB's byte order).
  void* mMemDC = nullptr;
  void* mDIB = nullptr;
  void* mOldBitmap = nullptr;
  void* mDIBBits = nullptr;
  int mDIBW = 0, mDIBH = 0;

  // Pointer state for drags.
  float mLastX = 0.f, mLastY = 0.f; // logical
  bool mTrackingLeave = false;
  bool mCursorHiddenNow = false;

  // The typed entry's native field.
  void* mEditWnd = nullptr;
  void* mEditFont = nullptr;
  void* mEditBrush = nullptr;
  intptr_t mEditProc = 0;       // the EDIT class's own window procedure
  unsigned mEditGeneration = 0; // tells a posted confirm from an earlier field's
  IRECT mEditBounds;
  IText mEditText;

  friend struct WinTextEntryAccess;
};

// Installs IGraphicsWin as the platform's surface factory; each surface
// receives the module handle saved when the library was loaded
// (SetWinModuleHandle). Safe to call more than once.
void UseWinGraphics();
