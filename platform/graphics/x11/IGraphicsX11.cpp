#include "IGraphicsX11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "../../core/IPlugLogger.h"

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
int DeviceSize(int points, float screenScale)
{
  return std::max(1, static_cast<int>(std::lround(points * screenScale)));
}

IGraphics* MakeX11(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
{
  return new IGraphicsX11(dlg, w, h, fps, scale);
}

int ReadDoubleClickTime(Display* d)
{
  // The X resource multiClickTime (ms), as Xt-based programs use it.
  if (const char* v = XGetDefault(d, PlatformPlugName(), "multiClickTime"))
  {
    const int ms = std::atoi(v);
    if (ms > 0 && ms < 5000) return ms;
  }
  return 400;
}
} // namespace

void UseX11Graphics() { SetGraphicsPlatformFactory(&MakeX11); }

IGraphicsX11::IGraphicsX11(IGEditorDelegate& dlg, int w, int h, int fps, float scale) : IGraphics(dlg, w, h, fps, scale)
{}

IGraphicsX11::~IGraphicsX11() { CloseWindow(); }

void* IGraphicsX11::GetWindow() { return mWindow ? reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)) : nullptr; }

int IGraphicsX11::GetConnectionFd() const { return mDisplay ? ConnectionNumber(mDisplay) : -1; }

void* IGraphicsX11::OpenWindow(void* pParent)
{
  if (mWindow) return GetWindow();
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay)
  {
    PlatformLog("cannot open the X display '%s'; the editor stays closed",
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
  mWindow =
    XCreateWindow(mDisplay, mParent, 0, 0, static_cast<unsigned>(mWinW), static_cast<unsigned>(mWinH), 0,
                  CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap | CWBitGravity, &attrs);
  XWindowAttributes wa{};
  XGetWindowAttributes(mDisplay, mWindow, &wa);
  const Visual* v = wa.visual;
  if ((wa.depth == 24 || wa.depth == 32) && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF)
  {
    mGC = XCreateGC(mDisplay, mWindow, 0, nullptr);
    mVisual = wa.visual;
    mDepth = wa.depth;
  }
  else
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
  if (mGC) XFreeGC(mDisplay, static_cast<GC>(mGC));
  mGC = nullptr;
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
  if (mWindowSurface) cairo_xlib_surface_set_size(static_cast<cairo_surface_t*>(mWindowSurface), mWinW, mWinH);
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
  if (!src || !mWindow) return;
  cairo_surface_flush(src);
  // Whole device pixels covering the region, inside both image and window.
  const int srcW = cairo_image_surface_get_width(src), srcH = cairo_image_surface_get_height(src);
  const int x0 = std::max(0, static_cast<int>(std::floor(x))), y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min({srcW, mWinW, static_cast<int>(std::ceil(x + w))});
  const int y1 = std::min({srcH, mWinH, static_cast<int>(std::ceil(y + h))});
  if (x1 <= x0 || y1 <= y0) return;

  if (mGC)
  {
    // Cairo's premultiplied ARGB32 in native byte order is exactly a 32-bit
    // ZPixmap of an RGB visual; the window shows the colour over black.
    XImage* img = XCreateImage(mDisplay, static_cast<Visual*>(mVisual), static_cast<unsigned>(mDepth), ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(src)), static_cast<unsigned>(srcW),
                               static_cast<unsigned>(srcH), 32, cairo_image_surface_get_stride(src));
    if (!img) return;
    const uint32_t probe = 1;
    img->byte_order = *reinterpret_cast<const unsigned char*>(&probe) ? LSBFirst : MSBFirst;
    XPutImage(mDisplay, mWindow, static_cast<GC>(mGC), img, x0, y0, x0, y0, static_cast<unsigned>(x1 - x0),
              static_cast<unsigned>(y1 - y0));
    img->data = nullptr; // the pixels belong to Cairo
    XDestroyImage(img);
    return;
  }
  if (!mWindowSurface) return;
  cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(mWindowSurface));
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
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

void IGraphicsX11::TakeKeyboardFocus() { XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime); }
