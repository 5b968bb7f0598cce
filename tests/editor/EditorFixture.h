#pragma once
// One plug-in instance of the format the binary is built for, its editor
// opened off-screen (the platform's headless surface, real images and font
// from the build's resources), a clock the test turns, the mouse driven
// through the surface's entry points, and what the plug-in told its host.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Halvorine.h"
#include "HalvorineEditor.h"
#include "IGraphics.h"
#include "IGraphicsResources.h"
#include "IKnobControl.h"
#include "ISliderControl.h"

#if defined(VST3_API)
#include "VST3HostObjects.h"
#endif

class EditorFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    static std::once_flag once;
    std::call_once(once, [] { IGraphicsResources::AddSearchPath(HALVORINE_RESOURCE_DIR); });
    sHostLog.clear();
    InstanceInfo info;
#if defined(VST2_API)
    info.mVSTHostCallback = reinterpret_cast<void*>(&VST2HostCallback);
#endif
    mPlug.reset(static_cast<Halvorine*>(MakePlug(info)));
#if defined(VST3_API)
    mPlug->setComponentHandler(&mHandler);
#endif
  }

  void TearDown() override
  {
    if (mPlug) mPlug->CloseWindow();
#if defined(VST3_API)
    if (mPlug) mPlug->setComponentHandler(nullptr);
#endif
    mPlug.reset();
  }

  Halvorine& Plug() { return *mPlug; }

  // Opens the editor as a host does (no window on the headless surface) and
  // draws its first picture.
  IGraphics& Open()
  {
    mPlug->OpenWindow(nullptr);
    IGraphics* g = mPlug->GetUI();
    EXPECT_NE(g, nullptr);
    g->SetClock([this] { return mNowMs; });
    g->OnFrame();
    return *g;
  }
  void Close() { mPlug->CloseWindow(); }
  IGraphics& UI() { return *mPlug->GetUI(); }

  // Advances the clock and runs one redraw tick (animations end there).
  void Frame(double atMs)
  {
    mNowMs = atMs;
    if (mPlug->GetUI()) mPlug->GetUI()->OnFrame();
  }

  // The control bound to paramIdx (the first, for the indicators' -1: use tags).
  IControl* ControlFor(int paramIdx)
  {
    IGraphics& g = UI();
    for (int i = 0; i < g.NControls(); ++i)
      if (g.GetControl(i)->GetParamIdx() == paramIdx) return g.GetControl(i);
    return nullptr;
  }
  IKnobControl* Knob(int paramIdx) { return dynamic_cast<IKnobControl*>(ControlFor(paramIdx)); }
  ISliderControl* Slider(int paramIdx) { return dynamic_cast<ISliderControl*>(ControlFor(paramIdx)); }

  // A host changes a parameter while the editor is open (value in its unit).
  void HostSets(int paramIdx, double value)
  {
    mPlug->GetParam(paramIdx)->Set(value);
    mPlug->OnParamChange(paramIdx, kSourceHost);
    mPlug->SendParameterValueFromDelegate(paramIdx, value, false);
  }
  double Value(int paramIdx) { return mPlug->GetParam(paramIdx)->Value(); }
  double Normalized(int paramIdx) { return mPlug->GetParam(paramIdx)->GetNormalized(); }
  std::string Display(int paramIdx, bool withLabel)
  {
    std::string s;
    if (withLabel)
      mPlug->GetParam(paramIdx)->GetDisplayWithLabel(s);
    else
      mPlug->GetParam(paramIdx)->GetDisplay(s);
    return s;
  }

  // Sets the processor up (48 kHz, blocks of at most 512) with every channel connected.
  void Prepare()
  {
    mPlug->SetSampleRate(48000.0);
    mPlug->SetBlockSize(512);
    mPlug->OnReset();
    mIn.assign(kNumChannels, std::vector<double>(512));
    mOut.assign(kNumChannels, std::vector<double>(512));
  }
  // One block of a sine of the given peak on channels [0, nConnected), the
  // others not supplied by the host.
  void ProcessBlock(double peak, int nFrames = 512, int nConnected = kNumChannels)
  {
    double* in[kNumChannels];
    double* out[kNumChannels];
    for (int c = 0; c < kNumChannels; ++c)
    {
      for (int i = 0; i < nFrames; ++i)
        mIn[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          peak * std::sin(2.0 * M_PI * (200.0 + 30.0 * c) * double(mFrame + i) / 48000.0);
      in[c] = mIn[static_cast<size_t>(c)].data();
      out[c] = mOut[static_cast<size_t>(c)].data();
    }
    mFrame += nFrames;
    mPlug->SetChannelConnections(kInput, nConnected);
    mPlug->SetChannelConnections(kOutput, nConnected);
    mPlug->AttachBuffers(kInput, nConnected, in);
    mPlug->AttachBuffers(kOutput, nConnected, out);
    mPlug->ProcessBuffers(0.0, nFrames);
  }

  // What the plug-in told the host since the last ClearHostLog: "B6" (begin
  // edit), "P6=0.500" (value, normalised), "E6" (end edit). Empty for AAX.
  std::vector<std::string> HostLog()
  {
#if defined(VST3_API)
    std::vector<std::string> log;
    for (const vst3host::HostEdit& e : mHandler.mEdits)
    {
      const std::string id = std::to_string(e.id);
      if (e.kind == vst3host::HostEdit::kBegin) log.push_back("B" + id);
      if (e.kind == vst3host::HostEdit::kPerform) log.push_back("P" + id + "=" + Fixed3(e.value));
      if (e.kind == vst3host::HostEdit::kEnd) log.push_back("E" + id);
    }
    return log;
#else
    return sHostLog;
#endif
  }
  void ClearHostLog()
  {
#if defined(VST3_API)
    mHandler.Clear();
#endif
    sHostLog.clear();
  }

  static std::string Fixed3(double v)
  {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.3f", v);
    return buf;
  }

  // Mouse, through the surface as the window delivers it.
  void Down(float x, float y, IMouseMod mod = IMouseMod(true))
  {
    mMouseX = x;
    mMouseY = y;
    UI().OnMouseDown(x, y, mod);
  }
  void DragBy(float dX, float dY, IMouseMod mod = IMouseMod(true))
  {
    mMouseX += dX;
    mMouseY += dY;
    UI().OnMouseDrag(mMouseX, mMouseY, dX, dY, mod);
  }
  void Up(IMouseMod mod = IMouseMod(true)) { UI().OnMouseUp(mMouseX, mMouseY, mod); }
  void Click(float x, float y, IMouseMod mod = IMouseMod(true))
  {
    Down(x, y, mod);
    Up(mod);
  }

  std::unique_ptr<Halvorine> mPlug;
  std::vector<std::vector<double>> mIn, mOut;
  long mFrame = 0;
  double mNowMs = 1000.0;
  float mMouseX = 0.f, mMouseY = 0.f;
#if defined(VST3_API)
  vst3host::HostComponentHandler mHandler;
#endif

private:
#if defined(VST2_API)
  static intptr_t VST2HostCallback(vst2::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
  {
    const std::string id = std::to_string(index);
    if (opcode == vst2::audioMasterBeginEdit) sHostLog.push_back("B" + id);
    if (opcode == vst2::audioMasterAutomate) sHostLog.push_back("P" + id + "=" + Fixed3(opt));
    if (opcode == vst2::audioMasterEndEdit) sHostLog.push_back("E" + id);
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
  }
#endif
  static inline std::vector<std::string> sHostLog;
};
