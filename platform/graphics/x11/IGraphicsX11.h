#pragma once
// The editor surface in an X11 window: a child of the window a host gives,
// showing the off-screen Cairo picture of IGraphics. It owns its own X
// connection, so a host's toolkit and ours never share a queue.
//
// Everything runs on the host's main thread and is driven from outside: the
// host's loop watches GetConnectionFd() and calls ProcessEvents() when it is
// readable (or polls it from an idle callback), and calls OnRedrawTimer()
// every 1000 / FPS() ms. X11EventLoop does this for programs that have no
// host loop of their own.

#include <cstdint>

#include "../IGraphics.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

class IGraphicsX11 : public IGraphics
{
public:
  IGraphicsX11(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphicsX11() override;

  // pParent is the parent X Window id (cast to a pointer). Returns the new
  // window's id as a pointer, or nullptr when no display could be opened.
  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;
  void* GetWindow() override;
  void PlatformResize() override;
  void PlatformHideMouseCursor(bool hide, bool lock) override;

  // X connection of the open window (-1 when closed).
  int GetConnectionFd() const;
  // Reads and handles every queued X event; returns how many.
  int ProcessEvents();
  // Redraws what changed and copies it to the window.
  void OnRedrawTimer();
  // For hosts that only offer an idle call at a rate of their own: handles
  // events, and redraws when a frame period has passed since the last redraw.
  void OnHostIdle();
  // Largest gap between two presses that still counts as a double click.
  int GetDoubleClickTimeMs() const { return mDoubleClickMs; }

  Display* GetDisplay() const { return mDisplay; }
  unsigned long GetXWindow() const { return mWindow; }

private:
  void HandleEvent(XEvent& e);
  void HandleButton(XEvent& e, bool press);
  void HandleMotion(XEvent& e);
  void HandleKey(XEvent& e, bool press);
  void Blit(float x, float y, float w, float h); // device pixels
  void BlitAll();
  void TakeKeyboardFocus();

  Display* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mParent = 0;
  unsigned long mBlankCursor = 0;
  // Pictures reach the window by XPutImage straight from the Cairo image when
  // the visual is 24/32-bit RGB (the usual case), else through a Cairo surface
  // of the window.
  void* mGC = nullptr;     // X graphics context for XPutImage
  void* mVisual = nullptr; // the window's Visual
  int mDepth = 24;
  void* mWindowSurface = nullptr; // cairo_surface_t of the window, other visuals
  int mWinW = 0, mWinH = 0;       // current window size in device pixels

  // Pointer state for drags and double clicks.
  float mLastX = 0.f, mLastY = 0.f; // logical
  unsigned mButtonsDown = 0;        // bit per X button 1..3
  unsigned long mLastPressTime = 0;
  unsigned mLastPressButton = 0;
  int mLastPressDevX = -1000, mLastPressDevY = -1000;
  bool mLastPressWasDouble = false;
  int mDoubleClickMs = 400;
  double mLastFrameMs = -1e9;
};

// Installs IGraphicsX11 as the platform's surface factory (MakeGraphics then
// returns one). Safe to call more than once.
void UseX11Graphics();
