#include "IGraphicsX11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask;

// X errors are fatal under Xlib's default handler. While tearing down a window
// whose parent the host may already have destroyed, they are expected; the
// handler is swapped only around those calls (all on the main thread).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The window takes the size the host is told (points; one point is one pixel
// on X11), which may be a pixel short of the off-screen image's rounded-up size.
int DeviceSize(int points, float screenScale) { return std::max(1, static_cast<int>(std::lround(points * screenScale))); }

IGraphics* MakeX11(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
{
  return new IGraphicsX11(dlg, w, h, fps, scale);
}

int ReadDoubleClickTime(Display* d)
{
  // The X resource multiClickTime (ms), as Xt-based programs use it.
  if (const char* v = XGetDefault(d, "Halvorine", "multiClickTime"))
  {
    const int ms = std::atoi(v);
    if (ms > 0 && ms < 5000) return ms;
  }
  return 400;
}
} // namespace

void UseX11Graphics() { SetGraphicsPlatformFactory(&MakeX11); }

IGraphicsX11::IGraphicsX11(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : IGraphics(dlg, w, h, fps, scale)
{
}

IGraphicsX11::~IGraphicsX11() { CloseWindow(); }

void* IGraphicsX11::GetWindow() { return mWindow ? reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)) : nullptr; }

int IGraphicsX11::GetConnectionFd() const { return mDisplay ? ConnectionNumber(mDisplay) : -1; }

void* IGraphicsX11::OpenWindow(void* pParent)
{
  if (mWindow) return GetWindow();
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay)
  {
    std::fprintf(stderr, "Halvorine: cannot open the X display '%s'; the editor stays closed\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return nullptr;
  }
  const int screen = DefaultScreen(mDisplay);
  mParent = pParent ? static_cast<Window>(reinterpret_cast<uintptr_t>(pParent)) : RootWindow(mDisplay, screen);
  mDoubleClickMs = ReadDoubleClickTime(mDisplay);

  mWinW = DeviceSize(WindowWidth(), GetScreenScale());
  mWinH = DeviceSize(WindowHeight(), GetScreenScale());
  XSetWindowAttributes attrs{};
  attrs.event_mask = kEventMask;
  attrs.background_pixmap = None; // our picture covers it all: no flash of background
  attrs.bit_gravity = NorthWestGravity;
  // Visual and depth from the parent (CopyFromParent), whatever the host uses.
  mWindow = XCreateWindow(mDisplay, mParent, 0, 0, static_cast<unsigned>(mWinW), static_cast<unsigned>(mWinH), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap | CWBitGravity,
                          &attrs);
  XWindowAttributes wa{};
  XGetWindowAttributes(mDisplay, mWindow, &wa);
  mWindowSurface = cairo_xlib_surface_create(mDisplay, mWindow, wa.visual, mWinW, mWinH);

  XMapWindow(mDisplay, mWindow);
  XFlush(mDisplay);
  SetAllControlsDirty();
  return GetWindow();
}

void IGraphicsX11::CloseWindow()
{
  if (!mDisplay) return;
  if (mWindowSurface)
  {
    // Finishing the device releases what Cairo caches for this connection.
    auto* surface = static_cast<cairo_surface_t*>(mWindowSurface);
    cairo_device_t* device = cairo_surface_get_device(surface);
    cairo_surface_finish(surface);
    if (device) cairo_device_finish(device);
    cairo_surface_destroy(surface);
    mWindowSurface = nullptr;
  }
  XSync(mDisplay, False);
  auto previous = XSetErrorHandler(&IgnoreXError);
  if (mBlankCursor) XFreeCursor(mDisplay, mBlankCursor);
  if (mWindow) XDestroyWindow(mDisplay, mWindow);
  XSync(mDisplay, False);
  XSetErrorHandler(previous);
  XCloseDisplay(mDisplay);
  mDisplay = nullptr;
  mWindow = 0;
  mBlankCursor = 0;
  mButtonsDown = 0;
}

void IGraphicsX11::PlatformResize()
{
  if (!mWindow) return;
  mWinW = DeviceSize(WindowWidth(), GetScreenScale());
  mWinH = DeviceSize(WindowHeight(), GetScreenScale());
  XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(mWinW), static_cast<unsigned>(mWinH));
  cairo_xlib_surface_set_size(static_cast<cairo_surface_t*>(mWindowSurface), mWinW, mWinH);
  XFlush(mDisplay);
}

void IGraphicsX11::PlatformHideMouseCursor(bool hide, bool /*lock*/)
{
  // The pointer is hidden, not locked: X11 has no relative-motion mode, and
  // the drag arithmetic works on pointer deltas either way.
  if (!mWindow) return;
  if (hide)
  {
    if (!mBlankCursor)
    {
      static const char kEmpty[1] = {0};
      Pixmap pm = XCreateBitmapFromData(mDisplay, mWindow, kEmpty, 1, 1);
      XColor black{};
      mBlankCursor = XCreatePixmapCursor(mDisplay, pm, pm, &black, &black, 0, 0);
      XFreePixmap(mDisplay, pm);
    }
    XDefineCursor(mDisplay, mWindow, mBlankCursor);
  }
  else
  {
    XUndefineCursor(mDisplay, mWindow);
  }
  XFlush(mDisplay);
}

int IGraphicsX11::ProcessEvents()
{
  int n = 0;
  while (mDisplay && XPending(mDisplay) > 0)
  {
    XEvent e;
    XNextEvent(mDisplay, &e);
    HandleEvent(e);
    ++n;
  }
  return n;
}

void IGraphicsX11::OnRedrawTimer()
{
  // Events first: Xlib may hold some already read from the socket, which a
  // host loop watching the descriptor would not see.
  ProcessEvents();
  if (!mWindow) return;
  IRECTList drawn;
  if (OnFrame(drawn))
  {
    const float s = GetBackingPixelScale();
    for (const IRECT& r : drawn) Blit(r.L * s, r.T * s, r.W() * s, r.H() * s);
  }
  XFlush(mDisplay);
}

void IGraphicsX11::OnHostIdle()
{
  using namespace std::chrono;
  const double now = duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
  // A millisecond of slack, so a host idling at exactly the frame period gets every frame.
  const double period = 1000.0 / std::max(1, FPS());
  if (now - mLastFrameMs >= period - 1.0)
  {
    mLastFrameMs = now;
    OnRedrawTimer();
  }
  else
    ProcessEvents();
}

void IGraphicsX11::Blit(float x, float y, float w, float h)
{
  cairo_surface_t* src = GetBackingSurface();
  if (!src || !mWindowSurface) return;
  cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(mWindowSurface));
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, src, 0, 0);
  const double x0 = std::floor(x), y0 = std::floor(y);
  cairo_rectangle(cr, x0, y0, std::ceil(x + w) - x0, std::ceil(y + h) - y0);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(static_cast<cairo_surface_t*>(mWindowSurface));
}

void IGraphicsX11::BlitAll()
{
  // Draw anything still pending first so the window never shows a stale part.
  IRECTList pending;
  OnFrame(pending);
  Blit(0, 0, static_cast<float>(mWinW), static_cast<float>(mWinH));
  XFlush(mDisplay);
}

void IGraphicsX11::TakeKeyboardFocus()
{
  XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
}
