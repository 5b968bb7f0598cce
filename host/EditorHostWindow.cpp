/*
 * Implements the X11 host window. Create opens the display, maps a plain top-level window and
 * waits until it is viewable; Window() then gives its id as the editor's parent. The caller
 * alternates WaitForEvents and ProcessEvents, which records a close request and tracks the
 * window's size. FollowEditorSize and SaveScreenshot both find the editor as the window's topmost
 * child. The display connection is shared by every call and closed in the destructor.
 */
#include "EditorHostWindow.h"
#include "PixelsPNG.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Set by RecordXError while SaveScreenshot has it installed: the last X error code, or 0 when none
// arrived.
int gXError = 0;
int RecordXError(Display*, XErrorEvent* e)
{
  gXError = e->error_code;
  return 0;
}
} // namespace

EditorHostWindow::~EditorHostWindow()
{
  if (!mDisplay) return;
  if (mWindow) XDestroyWindow(mDisplay, mWindow);
  XCloseDisplay(mDisplay);
}

bool EditorHostWindow::Create(const std::string& title, int width, int height, std::string& error)
{
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay)
  {
    error = "cannot open the X display (is DISPLAY set?)";
    return false;
  }
  mWidth = std::max(1, width);
  mHeight = std::max(1, height);
  mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, static_cast<unsigned>(mWidth),
                                static_cast<unsigned>(mHeight), 0, 0, BlackPixel(mDisplay, DefaultScreen(mDisplay)));
  XStoreName(mDisplay, mWindow, title.c_str());
  // Registering WM_DELETE_WINDOW makes the window manager send a ClientMessage on close instead of
  // killing the connection, and ProcessEvents turns that message into mClosed.
  mDeleteAtom = XInternAtom(mDisplay, "WM_DELETE_WINDOW", False);
  Atom del = mDeleteAtom;
  XSetWMProtocols(mDisplay, mWindow, &del, 1);
  XSelectInput(mDisplay, mWindow, StructureNotifyMask);
  XMapWindow(mDisplay, mWindow);
  // Wait until mapped, so the editor embeds into a viewable window.
  for (XEvent e;;)
  {
    XNextEvent(mDisplay, &e);
    if (e.type == MapNotify && e.xmap.window == mWindow) break;
  }
  return true;
}

uintptr_t EditorHostWindow::Window() const { return mWindow; }

void EditorHostWindow::WaitForEvents(int ms)
{
  // Without a display the descriptor is -1, which poll ignores, so the call just sleeps for ms.
  pollfd p{mDisplay ? ConnectionNumber(mDisplay) : -1, POLLIN, 0};
  poll(&p, 1, ms);
}

bool EditorHostWindow::ProcessEvents()
{
  while (mDisplay && XPending(mDisplay) > 0)
  {
    XEvent e;
    XNextEvent(mDisplay, &e);
    if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == mDeleteAtom) mClosed = true;
    // Tracking the size the window manager gives keeps Resize's unchanged-size check accurate.
    if (e.type == ConfigureNotify && e.xconfigure.window == mWindow)
    {
      mWidth = e.xconfigure.width;
      mHeight = e.xconfigure.height;
    }
  }
  return !mClosed;
}

unsigned long EditorHostWindow::EditorChild()
{
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(mDisplay, mWindow, &root, &parent, &children, &n)) return 0;
  // XQueryTree lists children from bottom to top, so the last one is the topmost; the result is 0
  // when there is none or the query fails.
  const unsigned long child = n > 0 ? children[n - 1] : 0;
  if (children) XFree(children);
  return child;
}

bool EditorHostWindow::ContentSize(int& width, int& height)
{
  if (!mDisplay) return false;
  const unsigned long child = EditorChild();
  XWindowAttributes wa{};
  if (!XGetWindowAttributes(mDisplay, child ? child : mWindow, &wa)) return false;
  width = wa.width;
  height = wa.height;
  return true;
}

void EditorHostWindow::Resize(int width, int height)
{
  if (!mDisplay || width <= 0 || height <= 0 || (width == mWidth && height == mHeight)) return;
  mWidth = width;
  mHeight = height;
  XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(mDisplay);
}

void EditorHostWindow::FollowEditorSize()
{
  int w = 0, h = 0;
  if (EditorChild() && ContentSize(w, h)) Resize(w, h);
}

bool EditorHostWindow::SaveScreenshot(const std::string& path, int& width, int& height, std::string& error)
{
  const unsigned long child = EditorChild();
  const unsigned long target = child ? child : mWindow;
  if (!ContentSize(width, height))
  {
    error = "the editor window is gone";
    return false;
  }
  // Only what lies on the screen can be read back.
  int rx = 0, ry = 0;
  ::Window dummy = 0;
  XTranslateCoordinates(mDisplay, target, DefaultRootWindow(mDisplay), 0, 0, &rx, &ry, &dummy);
  const int sw = DisplayWidth(mDisplay, DefaultScreen(mDisplay)), sh = DisplayHeight(mDisplay, DefaultScreen(mDisplay));
  // Clipped at the screen's right and bottom edges: at rx 1800, a 300-pixel-wide editor on a
  // 1920-pixel screen keeps 120 columns.
  width = std::min(width, sw - rx);
  height = std::min(height, sh - ry);
  if (width <= 0 || height <= 0)
  {
    error = "the editor window is off screen";
    return false;
  }

  // The first XSync lets errors from earlier requests arrive before the recording handler is
  // installed. The second makes any error from XGetImage arrive before the previous handler is
  // restored.
  XSync(mDisplay, False);
  gXError = 0;
  auto previous = XSetErrorHandler(&RecordXError);
  XImage* img =
    XGetImage(mDisplay, target, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  XSync(mDisplay, False);
  XSetErrorHandler(previous);
  if (!img || gXError)
  {
    if (img) XDestroyImage(img);
    error = "could not read the window's pixels (X error " + std::to_string(gXError) + ")";
    return false;
  }

  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  const unsigned long rmask = img->red_mask, gmask = img->green_mask, bmask = img->blue_mask;
  // Each mask's lowest set bit gives the shift and its width gives the scale: for a mask 0xF800
  // the shift is 11 and max is 31, so a field of 31 maps to 255.
  auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
  };
  for (int y = 0; y < height; ++y)
  {
    uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x)
    {
      const unsigned long p = XGetPixel(img, x, y);
      // Packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
      row[x] = (channel(p, rmask) << 16) | (channel(p, gmask) << 8) | channel(p, bmask);
    }
  }
  XDestroyImage(img);
  return WritePixelsPNG(pixels, width, height, path, error);
}
