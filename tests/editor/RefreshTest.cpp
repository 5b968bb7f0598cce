// The indicator refresh (OnIdle): published gains to bar and marker frames,
// the bypass, channel-bypass and isolate factors, the LEDs, the closed
// editor, and the meters-ready handshake with the audio thread.

#include <cmath>
#include <functional>
#include <utility>

#include "EditorFixture.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

float Lin(float dB) { return std::pow(10.f, dB / 20.f); }

class Refresh : public EditorFixture
{
protected:
  // A block's worth of published values for every channel.
  void Publish(float gain, float held, bool connected = true)
  {
    for (int c = 0; c < kNumChannels; ++c)
    {
      Plug().mGainMeter[c].store(gain, kRelaxed);
      Plug().mHeldGainMeter[c].store(held, kRelaxed);
      Plug().mOutputConnected[c].store(connected, kRelaxed);
    }
    Plug().mMetersReady.store(true, kRelaxed);
  }
  double Shown(int tag) { return UI().GetControlWithTag(tag)->GetValue(); }
  // The zero-based frame an indicator draws (the platform's bitmap control):
  // the nearest of its N frames to value (N - 1).
  int FrameOf(int tag)
  {
    const int n = dynamic_cast<IBitmapBase*>(UI().GetControlWithTag(tag))->GetBitmap().N();
    return static_cast<int>(0.5 + Shown(tag) * (n - 1));
  }
  void ExpectBarsAndMarkers(double bar, double marker, const char* what)
  {
    for (int c = 0; c < kNumChannels; ++c)
    {
      EXPECT_NEAR(Shown(kCtrlTagAttnMeter1 + c), bar, 1e-6) << what << " channel " << c + 1;
      EXPECT_NEAR(Shown(kCtrlTagPeakMeter1 + c), marker, 1e-6) << what << " channel " << c + 1;
    }
  }
};

// Captures nothing from the mouse; when the refresh pushes to it, a block of
// audio ends, as if the audio thread finished one right then.
class BlockEndsDuringPush : public IControl
{
public:
  BlockEndsDuringPush(std::function<void()> endBlock) : IControl(IRECT()), mEndBlock(std::move(endBlock)) {}
  void Draw(IGraphics&) override {}
  void SetValueFromDelegate(double value, int valIdx) override
  {
    IControl::SetValueFromDelegate(value, valIdx);
    if (mEndBlock) std::exchange(mEndBlock, nullptr)();
  }

private:
  std::function<void()> mEndBlock;
};
} // namespace

TEST_F(Refresh, GainsBecomeFramesOnePerTenthOfADecibel)
{
  struct Row
  {
    const char* what;
    float gain, held;
    double bar;
    int barFrame;
    double marker;
    int markerFrame;
  };
  const Row rows[] = {
    {"no attenuation", 1.f, 1.f, 0.0, 0, 0.0, 0},
    {"3 dB", Lin(-3.f), 1.f, 0.3, 30, 0.0, 0},
    {"12 dB: the full bar", Lin(-12.f), Lin(-12.f), 1.0, 100, 1.0, 100},
    {"held 0.5 (6.02 dB)", Lin(-1.f), 0.5f, 0.1, 10, 0.60206, 60},
    {"held above 1", 1.f, 1.25f, 0.0, 0, 0.0, 0},
    {"0.25 dB rounds up", Lin(-0.25f), Lin(-0.24f), 0.025, 3, 0.024, 2},
  };
  IGraphics& g = Open();
  for (const Row& r : rows)
  {
    Publish(r.gain, r.held);
    Plug().OnIdle();
    ExpectBarsAndMarkers(r.bar, r.marker, r.what);
    for (int c = 0; c < kNumChannels; ++c)
    {
      EXPECT_EQ(FrameOf(kCtrlTagAttnMeter1 + c), r.barFrame) << r.what;
      EXPECT_EQ(FrameOf(kCtrlTagPeakMeter1 + c), r.markerFrame) << r.what;
      EXPECT_EQ(Shown(kCtrlTagOutputLED1 + c), 1.0);
    }
    EXPECT_FALSE(Plug().mMetersReady.load());
  }
  // Only what changed is redrawn.
  Publish(1.f, 1.f);
  Plug().OnIdle();
  g.OnFrame();
  Publish(1.f, 1.f);
  Plug().mGainMeter[4].store(0.5f, kRelaxed);
  Plug().OnIdle();
  IRECTList drawn;
  ASSERT_TRUE(g.OnFrame(drawn));
  EXPECT_EQ(drawn.Size(), 1);
  EXPECT_TRUE(drawn.Bounds().Contains(IRECT(169, 130, 425, 138)));
}

TEST_F(Refresh, BypassEmptiesBarsAndMarkersWhileTheLEDsFollowTheConnections)
{
  Open();
  Publish(Lin(-6.f), Lin(-8.f));
  Plug().OnIdle();
  HostSets(kBypass, 1.0);
  Publish(Lin(-6.f), Lin(-8.f));
  Plug().mOutputConnected[4].store(false, kRelaxed);
  Plug().OnIdle();
  ExpectBarsAndMarkers(0.0, 0.0, "bypassed");
  for (int c = 0; c < kNumChannels; ++c) EXPECT_EQ(Shown(kCtrlTagOutputLED1 + c), c == 4 ? 0.0 : 1.0);
  EXPECT_FALSE(Plug().mMetersReady.load());
}

TEST_F(Refresh, ChannelBypassAndIsolateSilenceOnlyTheirChannels)
{
  Open();
  HostSets(kByp4, 1.0);
  Publish(Lin(-5.f), Lin(-7.f));
  Plug().OnIdle();
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_NEAR(Shown(kCtrlTagAttnMeter1 + c), c == 3 ? 0.0 : 0.5, 1e-6);
    EXPECT_NEAR(Shown(kCtrlTagPeakMeter1 + c), c == 3 ? 0.0 : 0.7, 1e-6);
  }
  HostSets(kByp4, 0.0);
  HostSets(kSolo2, 1.0); // only channel 2 is heard
  Publish(Lin(-4.f), Lin(-9.f));
  Plug().OnIdle();
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_NEAR(Shown(kCtrlTagAttnMeter1 + c), c == 1 ? 0.4 : 0.0, 1e-6);
    EXPECT_NEAR(Shown(kCtrlTagPeakMeter1 + c), c == 1 ? 0.9 : 0.0, 1e-6);
    EXPECT_EQ(Shown(kCtrlTagOutputLED1 + c), 1.0);
  }
}

TEST_F(Refresh, LEDsShowTheConnectedOutputs)
{
  Open();
  Prepare();
  ProcessBlock(0.1, 64, 5); // the host supplies channels 1 to 5
  Plug().OnIdle();
  for (int c = 0; c < kNumChannels; ++c) EXPECT_EQ(Shown(kCtrlTagOutputLED1 + c), c < 5 ? 1.0 : 0.0) << c;
  ProcessBlock(0.1, 64, 4);
  Plug().OnIdle();
  EXPECT_EQ(Shown(kCtrlTagOutputLED1 + 4), 0.0);
}

TEST_F(Refresh, ClosedEditorLeavesTheFlagAndANewEditorStartsEmpty)
{
  Publish(Lin(-6.f), Lin(-6.f));
  Plug().OnIdle(); // no editor
  EXPECT_TRUE(Plug().mMetersReady.load());
  Open();
  for (int tag = 0; tag < kNumCtrlTags; ++tag) EXPECT_EQ(Shown(tag), 0.0);
  Plug().OnIdle();
  ExpectBarsAndMarkers(0.6, 0.6, "first tick");
  EXPECT_FALSE(Plug().mMetersReady.load());
}

TEST_F(Refresh, NothingMovesWhileTheFlagIsLow)
{
  Open();
  Publish(Lin(-2.f), Lin(-2.f));
  Plug().OnIdle();
  Publish(Lin(-9.f), Lin(-9.f), false);
  Plug().mMetersReady.store(false, kRelaxed);
  Plug().OnIdle();
  ExpectBarsAndMarkers(0.2, 0.2, "flag low");
  EXPECT_EQ(Shown(kCtrlTagOutputLED1), 1.0);
}

// A block that ends while the refresh pushes its values (here: after it has
// read the gains, at its last push) raises the flag again, and the next tick
// shows that block even though processing has stopped since.
TEST_F(Refresh, ABlockEndingDuringTheRefreshIsShownAtTheNextTick)
{
  IGraphics& g = Open();
  Publish(1.f, 1.f);
  Plug().OnIdle();
  g.AttachControl(new BlockEndsDuringPush([this] { Publish(Lin(-3.f), Lin(-3.f)); }), kCtrlTagOutputLED1 + 11);
  Publish(1.f, 1.f);
  Plug().OnIdle();
  EXPECT_TRUE(Plug().mMetersReady.load());
  ExpectBarsAndMarkers(0.0, 0.0, "the refresh during which the block ended");
  Plug().OnIdle();
  ExpectBarsAndMarkers(0.3, 0.3, "the next tick");
  EXPECT_FALSE(Plug().mMetersReady.load());
}

TEST_F(Refresh, AnIndicatorHeldByTheMouseKeepsItsValueUntilTheRelease)
{
  Open();
  Publish(1.f, 1.f, false);
  Plug().OnIdle();
  Down(435, 53); // LED 1
  Publish(1.f, 1.f, true);
  Plug().OnIdle();
  EXPECT_EQ(Shown(kCtrlTagOutputLED1), 0.0);
  EXPECT_EQ(Shown(kCtrlTagOutputLED1 + 1), 1.0);
  Up();
  Publish(1.f, 1.f, true);
  Plug().OnIdle();
  EXPECT_EQ(Shown(kCtrlTagOutputLED1), 1.0);
}

TEST_F(Refresh, AudioThroughTheLimiterFillsTheBarsOnTheIdleTimer)
{
  Open();
  Prepare();
  for (int b = 0; b < 20; ++b) ProcessBlock(2.0); // +6 dBFS into a -2 dB ceiling
  TimerQueue::FireAll();                          // the platform's 20 ms timer reaches OnIdle
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_GT(Shown(kCtrlTagAttnMeter1 + c), 0.5) << c; // at least 5 dB
    EXPECT_GT(Shown(kCtrlTagPeakMeter1 + c), 0.5) << c;
  }
}
