// Buses, speaker arrangements and the twelve channel configurations.

#include "VST3TestSupport.h"
#include "vst3/VST3Util.h"

using namespace vst3;
using namespace vst3test;

namespace
{
// The layout of each width, 1 to 12 channels.
constexpr SpeakerArrangement kLayouts[13] = {0,    0x80000, 0x3,           0x7,       0xF00000, 0x37,   0x3F,
                                             0xF7, 0x63F,   0x7C000F00000, 0x300063F, 0,        0x2D63F};
} // namespace

// The default layout is one 12-channel bus each way with no event buses; asking for a second audio
// bus or any event bus gives kInvalidArgument.
TEST(VST3Buses, DefaultIsOneSevenOneFourBusEachWay)
{
  auto p = LoadBundle();
  ASSERT_TRUE(p);
  const auto in = p->InputBuses();
  const auto out = p->OutputBuses();
  ASSERT_EQ(in.size(), 1u);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(in[0].name, "Input");
  EXPECT_EQ(out[0].name, "Output");
  EXPECT_EQ(in[0].channels, 12);
  EXPECT_EQ(out[0].channels, 12);
  EXPECT_EQ(in[0].speakerArrangement, 0x2D63Fu);
  EXPECT_EQ(out[0].speakerArrangement, 0x2D63Fu);
  for (BusDirection dir : {vst3::kInput, vst3::kOutput}) EXPECT_EQ(p->Component()->getBusCount(kEvent, dir), 0);
  BusInfo info{};
  EXPECT_EQ(p->Component()->getBusInfo(kAudio, vst3::kInput, 1, info), kInvalidArgument);
  EXPECT_EQ(p->Component()->getBusInfo(kEvent, vst3::kInput, 0, info), kInvalidArgument);
}

// Every width from mono to 7.1.4 is accepted with equal input and output, and
// limits every channel it carries.
TEST(VST3Buses, TwelveConfigurations)
{
  // For each width, the layout the plug-in picks must match the table, and that layout must be
  // accepted with equal input and output.
  for (int n = 1; n <= 12; ++n)
  {
    SCOPED_TRACE(n);
    EXPECT_EQ(SpeakerArrForChannels(n), kLayouts[n]);
    // 11 channels have no layout of their own; a host offers some 11 speakers.
    const SpeakerArrangement arr = n == 11 ? SpeakerArrangement(0x2563F) : kLayouts[n];
    ASSERT_EQ(SpeakerCount(arr), n);

    // A fresh instance for each width, so every width starts from the default layout.
    auto p = LoadBundle();
    ASSERT_TRUE(p);
    SpeakerArrangement in = arr, out = arr;
    ASSERT_EQ(p->Processor()->setBusArrangements(&in, 1, &out, 1), kResultTrue);
    SpeakerArrangement got = 0;
    ASSERT_EQ(p->Processor()->getBusArrangement(vst3::kOutput, 0, got), kResultOk);
    EXPECT_EQ(got, arr);
    EXPECT_EQ(p->InputBuses()[0].channels, n);
    EXPECT_EQ(p->OutputBuses()[0].channels, n);

    // The set-up must come before activation.
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(p->Processor()->setupProcessing(setup), kResultOk);
    ASSERT_EQ(p->Component()->setActive(true), kResultOk);
    // Drive the loader's buffers for n channels by hand (Prepare would pick
    // the table's layout).
    Buffers<float> b(n, 512);
    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = n;
    inBus.channelBuffers32 = b.In();
    outBus.channelBuffers32 = b.Out();
    ProcessData d{};
    d.symbolicSampleSize = kSample32;
    d.numSamples = 512;
    d.numInputs = d.numOutputs = 1;
    d.inputs = &inBus;
    d.outputs = &outBus;
    float peak = 0.f;
    // 8 blocks of 512 give 4096 frames, enough to get past the 2440-sample look-ahead at 48000 Hz,
    // so the peak check sees limited output and not only zeros.
    for (int done = 0; done < 8 * 512; done += 512)
    {
      FillSine(b, 3.0, done);
      ASSERT_EQ(p->Processor()->process(d), kResultOk);
      for (int c = 0; c < n; ++c)
        for (float v : b.out[size_t(c)]) peak = std::max(peak, std::fabs(v));
    }
    // The peak must stay at or under -2 dB and above 0.5, so every channel is limited rather than
    // silenced.
    EXPECT_LE(peak, LinF(-2.f) * (1.f + 1e-6f));
    EXPECT_GT(peak, 0.5f);
    p->Component()->setActive(false);
  }
}

TEST(VST3Buses, OtherLayoutsAreRefused)
{
  auto p = LoadBundle();
  ASSERT_TRUE(p);
  IAudioProcessor* proc = p->Processor();
  SpeakerArrangement stereo = 0x3, five1 = 0x3F, none = 0, thirteen = 0x1FFF;
  SpeakerArrangement pair[2] = {0x3, 0x3};
  // Refused: unequal input and output, an empty layout, 13 channels, two buses, and a null input
  // array. None of these may change the default layout.
  EXPECT_EQ(proc->setBusArrangements(&stereo, 1, &five1, 1), kResultFalse);
  EXPECT_EQ(proc->setBusArrangements(&none, 1, &none, 1), kResultFalse);
  EXPECT_EQ(proc->setBusArrangements(&thirteen, 1, &thirteen, 1), kResultFalse);
  EXPECT_EQ(proc->setBusArrangements(pair, 2, pair, 2), kResultFalse);
  EXPECT_EQ(proc->setBusArrangements(nullptr, 1, &stereo, 1), kResultFalse);
  EXPECT_EQ(p->OutputBuses()[0].speakerArrangement, 0x2D63Fu);

  // No layout changes while active.
  ASSERT_TRUE(p->Prepare(48000.0, 256, 2));
  SpeakerArrangement mono = 0x80000;
  EXPECT_EQ(proc->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
  EXPECT_EQ(p->OutputBuses()[0].channels, 2);
}
