#pragma once
// What a host does around an embedded editor, for tests under a private
// Xvfb: a top-level parent window, its editor child, reading pixels back,
// and xdotool to move the real pointer while the host's loop keeps turning.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "X11TestServer.h"

// Last: Xlib's macros (Bool, None, Status) would break headers included after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

class X11HostFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mServer = std::make_unique<x11test::X11TestServer>();
    ASSERT_TRUE(mServer->Ok()) << "Xvfb is needed for the window tests (scripts/setup installs it)";
    ASSERT_TRUE(x11test::ToolExists("xdotool")) << "xdotool is needed for the window tests";
    mHost = XOpenDisplay(mServer->Display().c_str());
    ASSERT_NE(mHost, nullptr);
    // Larger than any editor, so a grown editor stays inside.
    mParent = XCreateSimpleWindow(mHost, DefaultRootWindow(mHost), 0, 0, 1500, 1100, 0, 0, 0x202020);
    XMapWindow(mHost, mParent);
    XSync(mHost, False);
  }

  void TearDown() override
  {
    if (mHost)
    {
      XDestroyWindow(mHost, mParent);
      XCloseDisplay(mHost);
      mHost = nullptr;
    }
    mServer.reset();
  }

  void* ParentHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mParent)); }

  // The editor window the plug-in made in our parent (0 if none).
  Window EditorChild()
  {
    XSync(mHost, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(mHost, mParent, &root, &parent, &children, &n)) return 0;
    const Window child = n > 0 ? children[n - 1] : 0;
    if (children) XFree(children);
    return child;
  }

  bool ChildSize(int& w, int& h)
  {
    const Window child = EditorChild();
    XWindowAttributes wa{};
    if (!child || !XGetWindowAttributes(mHost, child, &wa)) return false;
    w = wa.width;
    h = wa.height;
    return true;
  }

  // Pixel (0xRRGGBB) of a window as it is on screen.
  unsigned long ScreenPixel(Window w, int x, int y)
  {
    XImage* img = XGetImage(mHost, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFFFFFFFFul;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  }

  // Runs xdotool with the given words ("W" stands for the window w) while
  // pump() keeps the host's loop turning; then pumps a little more.
  void Xdo(Window w, const std::string& words, const std::function<void()>& pump)
  {
    std::vector<std::string> args{"xdotool"};
    std::istringstream in(words);
    for (std::string word; in >> word;) args.push_back(word == "W" ? std::to_string(w) : word);
    ASSERT_EQ(x11test::RunWhilePumping(args, pump), 0) << words;
    for (int i = 0; i < 10; ++i) pump();
  }

  std::unique_ptr<x11test::X11TestServer> mServer;
  Display* mHost = nullptr;
  Window mParent = 0;
};
