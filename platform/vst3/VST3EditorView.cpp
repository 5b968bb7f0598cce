// The VST3 editor view on Linux: embeds the X11 editor window in the host's
// window and lives on the host's run loop (IRunLoop, asked from the
// IPlugFrame): the X connection's descriptor for events, a 16 ms timer for
// redraws and a 20 ms timer for the platform's idle timers. The host may not
// resize the view; the editor resizes itself (corner resizer) and asks the
// host through IPlugFrame::resizeView.

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include "../graphics/IGraphicsResources.h"
#include "../graphics/x11/IGraphicsX11.h"
#include "IPlugLogger.h"
#include "IPlugVST3.h"
#include "Timer.h"

using namespace vst3;

namespace
{
constexpr TimerInterval kFrameMs = 16;
constexpr TimerInterval kIdleMs = 20;

// The images and font sit in the bundle: <bundle>/Contents/Resources, two
// levels above this module (<bundle>/Contents/x86_64-linux/<name>.so).
// They are registered under the plug-in's bundle identifier, which the
// editor's surface carries; a plug-in without one gets a plain search path.
void AddBundleResourcePath(const std::string& bundleID)
{
  static std::once_flag once;
  std::call_once(once, [&bundleID] {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&MakeVST3EditorView), &info) || !info.dli_fname) return;
    std::string path = info.dli_fname;
    for (int up = 0; up < 2; ++up)
    {
      const size_t slash = path.rfind('/');
      if (slash == std::string::npos) return;
      path.erase(slash);
    }
    path += "/Resources";
    struct stat st
    {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (bundleID.empty())
      IGraphicsResources::AddSearchPath(path);
    else
      IGraphicsResources::RegisterBundle(bundleID, path);
  });
}

// One run-loop client (descriptor or timer). Reference counted, because a
// host may keep a reference after unregistering; Detach() makes it inert.
class LoopHandler final : public IEventHandler, public ITimerHandler
{
public:
  explicit LoopHandler(std::function<void()> action) : mAction(std::move(action)) {}

  tresult queryInterface(const TUID iid, void** obj) override
  {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.Equals(iid) || IEventHandler::iid.Equals(iid))
      *obj = static_cast<IEventHandler*>(this);
    else if (ITimerHandler::iid.Equals(iid))
      *obj = static_cast<ITimerHandler*>(this);
    else
    {
      *obj = nullptr;
      return kNoInterface;
    }
    addRef();
    return kResultOk;
  }
  uint32 addRef() override { return ++mRefs; }
  uint32 release() override
  {
    const uint32 n = --mRefs;
    if (n == 0) delete this;
    return n;
  }

  void onFDIsSet(FileDescriptor) override { Run(); }
  void onTimer() override { Run(); }
  void Detach() { mAction = nullptr; }

private:
  void Run()
  {
    if (mAction) mAction();
  }
  std::atomic<uint32> mRefs{1};
  std::function<void()> mAction;
};

class VST3EditorView final : public IPlugView
{
public:
  explicit VST3EditorView(IPlugVST3& plug) : mPlug(plug)
  {
    mPlug.addRef();
    UseX11Graphics();
    AddBundleResourcePath(mPlug.GetBundleID());
  }

  ~VST3EditorView()
  {
    if (mAttached)
      removed();
    else if (mOwnsHeadlessGraphics)
      mPlug.CloseWindow();
    mPlug.release();
  }

  tresult queryInterface(const TUID iid, void** obj) override
  {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.Equals(iid) || IPlugView::iid.Equals(iid))
    {
      *obj = static_cast<IPlugView*>(this);
      addRef();
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return ++mRefs; }
  uint32 release() override
  {
    const uint32 n = --mRefs;
    if (n == 0) delete this;
    return n;
  }

  tresult isPlatformTypeSupported(FIDString type) override
  {
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
  }

  tresult attached(void* parent, FIDString type) override
  {
    if (mAttached || !parent || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    if (!mPlug.OpenWindow(parent))
    {
      mPlug.CloseWindow();
      mOwnsHeadlessGraphics = false;
      return kResultFalse;
    }
    mAttached = true;
    mOwnsHeadlessGraphics = false;
    StartRunLoop();
    ReportSizeChange();
    return kResultOk;
  }

  tresult removed() override
  {
    if (!mAttached) return kResultFalse;
    StopRunLoop();
    mPlug.CloseWindow();
    mAttached = false;
    return kResultOk;
  }

  // Keys and the wheel come straight from the X connection.
  tresult onWheel(float) override { return kResultFalse; }
  tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
  tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
  tresult onFocus(TBool) override { return kResultOk; }

  tresult getSize(ViewRect* size) override
  {
    if (!size) return kInvalidArgument;
    // Before attached() the host sizes its window from this: create the
    // surface now so the size and scale remembered from the last closing count.
    if (!mPlug.GetUI())
    {
      mPlug.CreateGraphics();
      mOwnsHeadlessGraphics = mPlug.GetUI() != nullptr;
    }
    int w = mPlug.GetEditorWidth(), h = mPlug.GetEditorHeight();
    if (const IGraphics* g = mPlug.GetUI())
    {
      w = g->WindowWidth();
      h = g->WindowHeight();
    }
    *size = ViewRect{0, 0, w, h};
    if (!mAttached)
    {
      mReportedW = w;
      mReportedH = h;
    }
    return kResultOk;
  }

  // The editor's size is its own; a host that sets another one is answered
  // with success and the editor stays as it is (canResize says false).
  tresult onSize(ViewRect* newSize) override { return newSize ? kResultOk : kInvalidArgument; }
  tresult canResize() override { return kResultFalse; }
  tresult checkSizeConstraint(ViewRect* rect) override
  {
    if (!rect) return kInvalidArgument;
    ViewRect current{};
    getSize(&current);
    rect->right = rect->left + current.getWidth();
    rect->bottom = rect->top + current.getHeight();
    return kResultTrue;
  }

  tresult setFrame(IPlugFrame* frame) override
  {
    if (mAttached && frame != mFrame) StopRunLoop();
    mFrame = frame; // not reference counted: the host keeps it alive while set
    if (mAttached) StartRunLoop();
    return kResultOk;
  }

private:
  IGraphicsX11* Graphics() const { return dynamic_cast<IGraphicsX11*>(mPlug.GetUI()); }

  void StartRunLoop()
  {
    if (!mFrame || mRunLoop) return;
    void* p = nullptr;
    if (mFrame->queryInterface(IRunLoop::iid.Data(), &p) != kResultOk || !p)
    {
      PlatformLog("the host offers no run loop; the editor will not update");
      return;
    }
    mRunLoop = static_cast<IRunLoop*>(p);
    mEvents = new LoopHandler([this] {
      if (IGraphicsX11* g = Graphics()) g->ProcessEvents();
      ReportSizeChange();
    });
    mFrameTimer = new LoopHandler([this] {
      if (IGraphicsX11* g = Graphics()) g->OnRedrawTimer();
      ReportSizeChange();
    });
    mIdleTimer = new LoopHandler([] { TimerQueue::Tick(); });
    if (IGraphicsX11* g = Graphics())
      if (g->GetConnectionFd() >= 0) mRunLoop->registerEventHandler(mEvents, g->GetConnectionFd());
    mRunLoop->registerTimer(mFrameTimer, kFrameMs);
    mRunLoop->registerTimer(mIdleTimer, kIdleMs);
  }

  void StopRunLoop()
  {
    if (!mRunLoop) return;
    mRunLoop->unregisterEventHandler(mEvents);
    mRunLoop->unregisterTimer(mFrameTimer);
    mRunLoop->unregisterTimer(mIdleTimer);
    for (LoopHandler* h : {mEvents, mFrameTimer, mIdleTimer})
    {
      h->Detach();
      h->release();
    }
    mEvents = mFrameTimer = mIdleTimer = nullptr;
    mRunLoop->release();
    mRunLoop = nullptr;
  }

  // The corner resizer changed the editor's size: tell the host.
  void ReportSizeChange()
  {
    const IGraphics* g = mPlug.GetUI();
    if (!g || !mAttached) return;
    const int w = g->WindowWidth(), h = g->WindowHeight();
    if (w == mReportedW && h == mReportedH) return;
    mReportedW = w;
    mReportedH = h;
    if (mFrame)
    {
      ViewRect r{0, 0, w, h};
      mFrame->resizeView(this, &r);
    }
  }

  IPlugVST3& mPlug;
  std::atomic<uint32> mRefs{1};
  IPlugFrame* mFrame = nullptr;
  IRunLoop* mRunLoop = nullptr;
  LoopHandler* mEvents = nullptr;
  LoopHandler* mFrameTimer = nullptr;
  LoopHandler* mIdleTimer = nullptr;
  bool mAttached = false;
  bool mOwnsHeadlessGraphics = false; // getSize made a surface no window shows yet
  int mReportedW = -1, mReportedH = -1;
};
} // namespace

IPlugView* MakeVST3EditorView(IPlugVST3& plug) { return new VST3EditorView(plug); }
