// The adapter linked in directly, for what the binary interface cannot reach:
// editor edits going to the host, the processor's view of the host's buses,
// and the audio thread running against the main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Halvorine.h"
#include "VST3Instance.h"

using namespace vst3;
using vst3host::HostEdit;

namespace
{
// One host block of nIn / nOut channels (nIn 0: no input bus).
struct Block
{
  Block(int nIn, int nOut, int frames)
      : in(size_t(nIn), std::vector<float>(size_t(frames), 0.f)), out(size_t(nOut), std::vector<float>(size_t(frames)))
  {
    for (auto& c : in) inPtrs.push_back(c.data());
    for (auto& c : out) outPtrs.push_back(c.data());
    inBus.numChannels = nIn;
    inBus.channelBuffers32 = inPtrs.data();
    outBus.numChannels = nOut;
    outBus.channelBuffers32 = outPtrs.data();
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = nIn > 0 ? 1 : 0;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
  }
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPtrs, outPtrs;
  AudioBusBuffers inBus{}, outBus{};
  ProcessData data{};
};
} // namespace

TEST(VST3AdapterEdits, EditorEditsReachTheHost)
{
  VST3Instance inst;
  IPlugVST3& plug = *inst.plug;
  plug.BeginInformHostOfParamChangeFromUI(0);
  plug.SendParameterValueFromUI(0, 0.5);
  plug.EndInformHostOfParamChangeFromUI(0);
  // A stepped parameter goes to the host snapped.
  plug.BeginInformHostOfParamChangeFromUI(3);
  plug.SendParameterValueFromUI(3, 0.7);
  plug.EndInformHostOfParamChangeFromUI(3);

  const std::vector<HostEdit>& e = inst.handler.mEdits;
  ASSERT_EQ(e.size(), 6u);
  const HostEdit expected[6] = {{HostEdit::kBegin, 0, 0.0}, {HostEdit::kPerform, 0, 0.5}, {HostEdit::kEnd, 0, 0.0},
                                {HostEdit::kBegin, 3, 0.0}, {HostEdit::kPerform, 3, 1.0}, {HostEdit::kEnd, 3, 0.0}};
  for (size_t i = 0; i < 6; ++i)
  {
    EXPECT_EQ(e[i].kind, expected[i].kind) << i;
    EXPECT_EQ(e[i].id, expected[i].id) << i;
    EXPECT_DOUBLE_EQ(e[i].value, expected[i].value) << i;
  }
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), -12.5);
  EXPECT_DOUBLE_EQ(plug.getParamNormalized(0), 0.5);
  EXPECT_DOUBLE_EQ(plug.getParamNormalized(3), 1.0);

  // Without a handler an edit still lands in the plug-in and the controller.
  plug.setComponentHandler(nullptr);
  plug.SendParameterValueFromUI(4, 1.0);
  EXPECT_DOUBLE_EQ(plug.GetParam(4)->Value(), 15.0);
  EXPECT_DOUBLE_EQ(plug.getParamNormalized(4), 1.0);
}

TEST(VST3AdapterBuses, ConnectedChannelsFollowTheHostBuses)
{
  VST3Instance inst;
  ASSERT_TRUE(inst.Prepare(2));
  Block stereo(2, 2, 64);
  ASSERT_EQ(inst.plug->process(stereo.data), kResultOk);
  for (int c = 0; c < kMaxNChannels; ++c)
  {
    EXPECT_EQ(inst.plug->IsChannelConnected(::kInput, c), c < 2) << c;
    EXPECT_EQ(inst.plug->IsChannelConnected(::kOutput, c), c < 2) << c;
  }
  // No input bus at all: every input is unconnected, outputs still served.
  Block noInput(0, 2, 64);
  ASSERT_EQ(inst.plug->process(noInput.data), kResultOk);
  EXPECT_EQ(inst.plug->NChannelsConnected(::kInput), 0);
  EXPECT_EQ(inst.plug->NChannelsConnected(::kOutput), 2);
  // More channels than the plug-in has: the extra outputs are cleared.
  Block wide(14, 14, 64);
  for (auto& c : wide.out) std::fill(c.begin(), c.end(), 1.f);
  ASSERT_EQ(inst.plug->process(wide.data), kResultOk);
  EXPECT_EQ(inst.plug->NChannelsConnected(::kOutput), kMaxNChannels);
  for (int c = kMaxNChannels; c < 14; ++c)
    for (float v : wide.out[size_t(c)]) ASSERT_EQ(v, 0.f);
}

// Every host call reaches the plug-in once, the parameter flush of no
// samples too; a host-bypassed call does not.
TEST(VST3AdapterBlocks, EveryHostCallReachesThePlugInOnce)
{
  VST3Instance inst;
  ASSERT_TRUE(inst.Prepare(2));
  auto& plug = static_cast<Halvorine&>(*inst.plug);
  Block flush(2, 2, 0);
  flush.data.inputs = flush.data.outputs = nullptr;
  flush.data.numInputs = flush.data.numOutputs = 0;
  plug.mMetersReady.store(false);
  ASSERT_EQ(plug.process(flush.data), kResultOk);
  EXPECT_TRUE(plug.mMetersReady.load());

  vst3host::HostParameterChanges bypass;
  bypass.AddPoint(65536, 0, 1.0);
  Block block(2, 2, 64);
  block.data.inputParameterChanges = &bypass;
  plug.mMetersReady.store(false);
  ASSERT_EQ(plug.process(block.data), kResultOk);
  ASSERT_EQ(plug.process(flush.data), kResultOk);
  EXPECT_FALSE(plug.mMetersReady.load());
}

// The audio thread processes with parameter changes while the main thread
// edits, restores, saves and re-prepares. Each call either goes through or is
// refused; the output stays finite.
TEST(VST3AdapterConcurrency, AudioAndMainThreadCalls)
{
  VST3Instance inst;
  ASSERT_TRUE(inst.Prepare(12, 128));
  IPlugVST3& plug = *inst.plug;
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<bool> nonFinite{false};

  std::thread audio([&] {
    Block block(12, 12, 128);
    vst3host::HostParameterChanges changes;
    block.data.inputParameterChanges = &changes;
    for (int n = 0; !stop.load(); ++n)
    {
      for (int c = 0; c < 12; ++c)
        for (int i = 0; i < 128; ++i) block.in[size_t(c)][size_t(i)] = 2.f * std::sin(0.01f * float(n * 128 + i + c));
      changes.Clear();
      changes.AddPoint(ParamID(n % 54), 0, (n % 7) / 6.0);
      changes.AddPoint(65536, 0, (n / 50) % 2);
      const tresult r = plug.process(block.data);
      if (r != kResultOk && r != kResultFalse) nonFinite.store(true);
      blocks.fetch_add(1);
      for (auto& c : block.out)
        for (float v : c)
          if (!std::isfinite(v)) nonFinite.store(true);
    }
  });

  vst3host::HostMemoryStream saved;
  ASSERT_EQ(plug.GetComponentState(&saved), kResultOk);
  // Both sides keep going until each has done a good share of its calls.
  for (int i = 0; (i < 300 || blocks.load() < 300) && i < 1000000; ++i)
  {
    plug.setParamNormalized(ParamID(i % 54), (i % 5) / 4.0);
    (void)plug.getParamNormalized(ParamID((i + 3) % 54));
    plug.BeginInformHostOfParamChangeFromUI(i % 54);
    plug.SendParameterValueFromUI(i % 54, (i % 3) / 2.0);
    plug.EndInformHostOfParamChangeFromUI(i % 54);
    vst3host::HostMemoryStream out;
    EXPECT_EQ(plug.GetComponentState(&out), kResultOk);
    if (i % 10 == 0)
    {
      saved.mPos = 0;
      EXPECT_EQ(plug.SetComponentState(&saved), kResultOk);
    }
    if (i % 50 == 0)
    {
      ProcessSetup setup{kRealtime, kSample32, 128, 48000.0};
      const tresult r = plug.setupProcessing(setup);
      EXPECT_TRUE(r == kResultOk || r == kResultFalse) << r;
    }
  }
  stop.store(true);
  audio.join();
  EXPECT_FALSE(nonFinite.load());
}
