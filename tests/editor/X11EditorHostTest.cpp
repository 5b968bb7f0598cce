// The editor of the built VST3 bundle and VST2 library under a private Xvfb,
// loaded and driven the way halvorine-host does it (its loaders, the
// binary interfaces only), with the real pointer moved by xdotool: what is
// on screen at known points, edits reaching the host and the audio, the
// reset buttons, the corner resizer's limits, reopening, and meters that
// follow the audio processed while the editor is open.

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "GraphicsTestUtil.h"
#include "IControls.h"
#include "ReferencePicture.h"
#include "VST2HostedPlugin.h"
#include "VST3HostedPlugin.h"

#include "X11HostFixture.h" // last: it brings Xlib's macros

namespace
{
constexpr int kCeilingIdx = 0, kGainIdx = 1, kReleaseIdx = 2, kOutTrimIdx = 4;
constexpr int kDrive1Idx = 6, kDrive3Idx = 8, kCTrim1Idx = 18, kSolo3Idx = 32;
constexpr int kBlock = 512;

const IText kKnobText(17.f, COLOR_WHITE, "Poppins-Medium", EAlign::Center, EVAlign::Bottom);
const IText kSliderText(17.f, COLOR_WHITE, "Poppins-Medium", EAlign::Far, EVAlign::Middle);

class X11EditorHost : public X11HostFixture, public ::testing::WithParamInterface<const char*>
{
protected:
  void SetUp() override
  {
    X11HostFixture::SetUp();
    if (HasFatalFailure()) return;
    static bool sPaths = [] {
      IGraphicsResources::AddSearchPath(HALVORINE_RESOURCE_DIR);
      return true;
    }();
    (void)sPaths;
    std::string error;
    if (IsVST3())
    {
      auto p = VST3HostedPlugin::Open(HALVORINE_VST3_BUNDLE, error);
      mVST3 = p.get();
      mPlugin = std::move(p);
    }
    else
    {
      auto p = VST2HostedPlugin::Open(HALVORINE_VST2_LIBRARY, error);
      mVST2 = p.get();
      mPlugin = std::move(p);
    }
    ASSERT_TRUE(mPlugin) << error;
    ASSERT_TRUE(mPlugin->Prepare(48000.0, kBlock, 12));
    mIn.assign(12, std::vector<float>(kBlock));
    mOut.assign(12, std::vector<float>(kBlock));
    OpenEditor();
  }

  void TearDown() override
  {
    if (mPlugin)
    {
      mPlugin->CloseEditor();
      mPlugin->Stop();
      mPlugin.reset();
    }
    X11HostFixture::TearDown();
  }

  bool IsVST3() const { return std::string(GetParam()).find(".vst3") != std::string::npos; }

  void OpenEditor()
  {
    ASSERT_TRUE(mPlugin->OpenEditor(mParent, mWidth, mHeight));
    Pump(200);
  }

  // The host's loop: editor idle (timers, events, redraws), a millisecond's rest.
  void Pump(int ms = 1)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      mPlugin->EditorIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
  }

  void Xdo(const std::string& words)
  {
    X11HostFixture::Xdo(EditorChild(), words, [this] { Pump(); });
    Pump(100);
  }

  // Blocks of a sine of the given peak on every channel (channel c at its own
  // frequency); returns the output peak of channel `watch` in the last block.
  float Process(int nBlocks, float peak, int watch = 0)
  {
    float outPeak = 0.f;
    for (int b = 0; b < nBlocks; ++b)
    {
      std::vector<float*> in, out;
      for (int c = 0; c < 12; ++c)
      {
        for (int i = 0; i < kBlock; ++i)
          mIn[c][static_cast<size_t>(i)] =
            peak * static_cast<float>(std::sin(2.0 * M_PI * (250.0 + 50.0 * c) * double(mFrame + i) / 48000.0));
        in.push_back(mIn[c].data());
        out.push_back(mOut[c].data());
      }
      mFrame += kBlock;
      mPlugin->Process(in.data(), out.data(), kBlock);
      outPeak = 0.f;
      for (float s : mOut[static_cast<size_t>(watch)]) outPeak = std::max(outPeak, std::fabs(s));
    }
    return outPeak;
  }

  // What the plug-in told the host: "B6", "P6=0.500", "E6".
  std::vector<std::string> HostLog()
  {
    std::vector<std::string> log;
    auto fixed = [](double v) {
      char buf[32];
      std::snprintf(buf, sizeof(buf), "%.3f", v);
      return std::string(buf);
    };
    if (mVST3)
    {
      for (const vst3host::HostEdit& e : mVST3->Handler().mEdits)
      {
        const std::string id = std::to_string(e.id);
        if (e.kind == vst3host::HostEdit::kBegin) log.push_back("B" + id);
        if (e.kind == vst3host::HostEdit::kPerform) log.push_back("P" + id + "=" + fixed(e.value));
        if (e.kind == vst3host::HostEdit::kEnd) log.push_back("E" + id);
      }
    }
    else
    {
      for (const VST2HostedPlugin::HostEvent& e : mVST2->Events())
      {
        const std::string id = std::to_string(e.index);
        if (e.opcode == vst2::audioMasterBeginEdit) log.push_back("B" + id);
        if (e.opcode == vst2::audioMasterAutomate) log.push_back("P" + id + "=" + fixed(e.opt));
        if (e.opcode == vst2::audioMasterEndEdit) log.push_back("E" + id);
      }
    }
    return log;
  }
  void ClearHostLog()
  {
    if (mVST3) mVST3->Handler().Clear();
    if (mVST2) mVST2->ClearEvents();
  }
  std::string HostDisplay(int idx) { return mPlugin->GetParamDisplay(idx, mPlugin->GetParamNormalized(idx)); }

  // The editor's pixels as on screen (premultiplied 0xRRGGBB per pixel).
  std::vector<uint32_t> Screen(int& w, int& h)
  {
    std::vector<uint32_t> px;
    if (!ChildSize(w, h)) return px;
    XImage* img = XGetImage(mHost, EditorChild(), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) return px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(uint32_t(XGetPixel(img, x, y) & 0xFFFFFF));
    XDestroyImage(img);
    return px;
  }

  // Largest channel difference, inside r, between the screen and the
  // reference picture.
  int DiffersFromReference(const IRECT& r, std::function<void(IGraphics&)> draw)
  {
    int w = 0, h = 0;
    const std::vector<uint32_t> screen = Screen(w, h);
    if (w != 700 || h != 470) return 256;
    TestDelegate delegate(0);
    auto ref = ReferencePicture(delegate, r, std::move(draw));
    return MaxDifference([&](int x, int y) { return screen[static_cast<size_t>(y * w + x)]; }, *ref, r);
  }

  int KnobDiffers(const char* strip, int nFrames, float x, int frame, const char* text)
  {
    const IRECT r(x, 298, x + 65, 368);
    return DiffersFromReference(r, [=](IGraphics& g) {
      g.DrawBitmap(g.LoadBitmap(strip, nFrames), r, frame);
      g.DrawText(kKnobText, text, IRECT(x, 356, x + 65, 373));
    });
  }
  int SliderDiffers(float x, float y, float handleX, const char* text)
  {
    const IRECT r(x, y, x + 140, y + 16);
    return DiffersFromReference(r, [=](IGraphics& g) {
      g.DrawBitmap(g.LoadBitmap("SliderBkg.png"), r, 0, 0, nullptr);
      g.DrawBitmap(g.LoadBitmap("Slider.png"), IRECT(handleX, y, handleX + 36, y + 16), 1);
      g.DrawText(kSliderText, text, IRECT(x + 118, y, x + 140, y + 16));
    });
  }

  std::unique_ptr<HostedPlugin> mPlugin;
  VST3HostedPlugin* mVST3 = nullptr;
  VST2HostedPlugin* mVST2 = nullptr;
  std::vector<std::vector<float>> mIn, mOut;
  long mFrame = 0;
  int mWidth = 0, mHeight = 0;
};
} // namespace

TEST_P(X11EditorHost, DefaultsOnScreenAtKnownPoints)
{
  EXPECT_EQ(mWidth, 700);
  EXPECT_EQ(mHeight, 470);
  // Ceiling -2 dB: frame 92 of 100 and its text; the other knobs at their defaults.
  EXPECT_LE(KnobDiffers("RevKnob.png", 100, 228, 92, "-2.0 dB"), 2);
  EXPECT_GT(KnobDiffers("RevKnob.png", 100, 228, 92, "-2.1 dB"), 16);
  EXPECT_GT(KnobDiffers("RevKnob.png", 100, 228, 90, "-2.0 dB"), 16);
  EXPECT_LE(KnobDiffers("BDKnob1020.png", 100, 132, 34, "0.0 dB"), 2);
  EXPECT_LE(KnobDiffers("BDKnob.png", 101, 594, 51, "0.0 dB"), 2);
  EXPECT_LE(KnobDiffers("Knob.png", 100, 324, 36, "5.0"), 2);
  // Drive trims centred (handle at x + 52), ceiling trims at their right end.
  EXPECT_LE(SliderDiffers(20, 46, 72, "0.0"), 2);
  EXPECT_GT(SliderDiffers(20, 46, 74, "0.0"), 16);
  EXPECT_LE(SliderDiffers(476, 266, 580, "0.0"), 2);
}

// A host's setting reaches the knob with its text once the processor has it
// (a VST3 host tells the controller first, the processor with the next block).
TEST_P(X11EditorHost, HostSettingsShowOnTheKnobWithTheirText)
{
  mPlugin->SetParamNormalized(kCeilingIdx, 0.6);
  Pump(100); // drawn before any block
  Process(1, 0.f);
  Pump(100);
  EXPECT_LE(KnobDiffers("RevKnob.png", 100, 228, 60, "-10.0 dB"), 2);
}

TEST_P(X11EditorHost, IsolateSwitchLightsAfterAClick)
{
  const IRECT iso3(624, 84, 642, 102);
  auto switchDiffers = [&](int frame) {
    return DiffersFromReference(iso3,
                                [=](IGraphics& g) { g.DrawBitmap(g.LoadBitmap("SmallBtn.png", 2), iso3, frame); });
  };
  EXPECT_LE(switchDiffers(1), 2);
  Xdo("mousemove --window W 633 93 click 1");
  EXPECT_EQ(mPlugin->GetParamNormalized(kSolo3Idx), 1.0);
  EXPECT_EQ(HostDisplay(kSolo3Idx), "Solo");
  EXPECT_LE(switchDiffers(2), 2);
  EXPECT_GT(switchDiffers(1), 16);
}

TEST_P(X11EditorHost, DraggingADriveTrimChangesTheParameterAndTheAudio)
{
  const int latencyBlocks = mPlugin->LatencySamples() / kBlock + 2;
  const float before = Process(latencyBlocks, 0.25f);
  const float otherBefore = Process(1, 0.25f, 1);
  ClearHostLog();
  // The handle's cap of channel 1 at (80, 54); 26 pixels right is a quarter.
  Xdo("mousemove --window W 80 54 mousedown 1 mousemove --window W 93 54 mousemove --window W 106 54 mouseup 1");
  EXPECT_NEAR(mPlugin->GetParamNormalized(kDrive1Idx), 0.75, 1e-6);
  EXPECT_EQ(HostDisplay(kDrive1Idx), "2.5");
  const std::vector<std::string> log = HostLog();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "B6");
  EXPECT_EQ(log[log.size() - 2], "P6=0.750");
  EXPECT_EQ(log.back(), "E6");
  EXPECT_LE(SliderDiffers(20, 46, 98, "2.5"), 2);

  // The drive reaches the audio: +2.5 dB on channel 1 (still under the
  // ceiling), channel 2 as it was.
  const float after = Process(latencyBlocks, 0.25f);
  EXPECT_NEAR(20.f * std::log10(after / before), 2.5f, 0.05f);
  EXPECT_NEAR(Process(1, 0.25f, 1), otherBefore, 1e-3f);

  // Alt-click returns it to 0 dB.
  Xdo("mousemove --window W 106 54 keydown Alt_L click 1 keyup Alt_L");
  EXPECT_NEAR(mPlugin->GetParamNormalized(kDrive1Idx), 0.5, 1e-6);
  EXPECT_EQ(HostDisplay(kDrive1Idx), "0.0");
}

// The reset buttons report each trim they change as an edit from the
// editor, so the host shows 0.0 dB at once; unchanged trims are not reported.
TEST_P(X11EditorHost, ResetButtonsTellTheHostWhatTheyChanged)
{
  mPlugin->SetParamNormalized(kDrive3Idx, 0.8);
  Process(1, 0.f); // the processor takes the host's value with the block
  Pump(100);
  ASSERT_EQ(HostDisplay(kDrive3Idx), "3.0");
  ClearHostLog();
  Xdo("mousemove --window W 45 327 click 1");
  Pump(200);
  EXPECT_EQ(HostLog(), (std::vector<std::string>{"B8", "P8=0.500", "E8"}));
  EXPECT_EQ(HostDisplay(kDrive3Idx), "0.0");
  EXPECT_LE(SliderDiffers(20, 86, 72, "0.0"), 2);

  ClearHostLog();
  Xdo("mousemove --window W 497 327 click 1"); // ceiling trims, all at 0 dB already
  Pump(200);
  EXPECT_TRUE(HostLog().empty());
  EXPECT_EQ(HostDisplay(kCTrim1Idx), "0.0");
}

TEST_P(X11EditorHost, CornerResizerStopsAtItsLimitsAndReopeningKeepsTheScale)
{
  int w = 0, h = 0;
  Xdo(
    "mousemove --window W 690 460 mousedown 1 mousemove --window W 1400 1000 mousemove --window W 1490 1090 "
    "mouseup 1");
  ASSERT_TRUE(ChildSize(w, h));
  EXPECT_EQ(w, 1050);
  EXPECT_EQ(h, 705);
  Xdo("mousemove --window W 1040 695 mousedown 1 mousemove --window W 300 200 mousemove --window W 5 5 mouseup 1");
  ASSERT_TRUE(ChildSize(w, h));
  EXPECT_EQ(w, 469);
  EXPECT_EQ(h, 315);
  // To 1.2: the pressed point 1.2 times as far from the corner of the window.
  Xdo("mousemove --window W 462 308 mousedown 1 mousemove --window W 700 500 mousemove --window W 828 552 mouseup 1");
  ASSERT_TRUE(ChildSize(w, h));
  EXPECT_NEAR(w, 840, 2);

  mPlugin->CloseEditor();
  Pump(50);
  EXPECT_EQ(EditorChild(), 0ul);
  int cw = 0, ch = 0;
  ASSERT_TRUE(mPlugin->OpenEditor(mParent, cw, ch));
  Pump(200);
  EXPECT_EQ(cw, w);
  EXPECT_EQ(ch, h);
  int w2 = 0, h2 = 0;
  ASSERT_TRUE(ChildSize(w2, h2));
  EXPECT_EQ(w2, w);
  EXPECT_EQ(h2, h);
}

TEST_P(X11EditorHost, AudioProcessedWhileOpenFillsTheBarsFromTheRight)
{
  int w = 0, h = 0;
  std::vector<uint32_t> px = Screen(w, h);
  ASSERT_EQ(w, 700);
  auto blue = [&](int x, int y) {
    const uint32_t p = px[static_cast<size_t>(y * w + x)];
    return int(p & 0xFF) > int(p >> 16 & 0xFF) + 60;
  };
  EXPECT_FALSE(blue(420, 54));
  for (int i = 0; i < 40; ++i)
  {
    Process(2, 2.f); // +6 dBFS into a -2 dB ceiling
    Pump(10);
  }
  Pump(100);
  px = Screen(w, h);
  for (int c = 0; c < 12; ++c)
  {
    const int y = 54 + 20 * c;
    EXPECT_TRUE(blue(420, y)) << "channel " << c + 1; // the bar starts at the right end
    EXPECT_TRUE(blue(300, y)) << "channel " << c + 1; // and reaches past 5 dB
    EXPECT_FALSE(blue(172, y)) << "channel " << c + 1;
    EXPECT_TRUE(blue(435, y - 1)) << "LED " << c + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, X11EditorHost, ::testing::Values(HALVORINE_VST3_BUNDLE, HALVORINE_VST2_LIBRARY),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "VST3" : "VST2");
                         });
