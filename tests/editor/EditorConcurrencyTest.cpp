// The editor opened and closed 200 times in one VST2 instance while a
// second thread processes audio and a third automates parameters, as a VST2
// host may do from its own threads. Nothing may crash or race (run under
// ThreadSanitizer and AddressSanitizer), and after the first opening the
// memory stays where it is: the decoded images are shared, not reloaded.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "EditorFixture.h"
#include "IBitmap.h"
#include "Timer.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Resident memory of the process in kB.
long ResidentKB()
{
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof(line), f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
  std::fclose(f);
  return kb;
}

class EditorConcurrency : public EditorFixture
{};
} // namespace

TEST_F(EditorConcurrency, OpenAndClose200TimesWhileProcessingAndAutomating)
{
  IPlugVST2& plug = Plug();
  plug.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 48000.f);
  plug.Dispatch(vst2::effSetBlockSize, 0, 256, nullptr, 0.f);
  plug.Dispatch(vst2::effMainsChanged, 0, 1, nullptr, 0.f);

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0}, changes{0};
  std::thread audio([&] {
    std::vector<std::vector<float>> in(kNumChannels, std::vector<float>(256)), out = in;
    std::vector<float*> inPtr, outPtr;
    for (int c = 0; c < kNumChannels; ++c)
    {
      inPtr.push_back(in[static_cast<size_t>(c)].data());
      outPtr.push_back(out[static_cast<size_t>(c)].data());
    }
    long frame = 0;
    while (!stop.load())
    {
      for (int c = 0; c < kNumChannels; ++c)
        for (int i = 0; i < 256; ++i)
          in[static_cast<size_t>(c)][static_cast<size_t>(i)] =
            static_cast<float>(1.5 * std::sin(0.01 * (c + 1) * double(frame + i)));
      plug.ProcessFromHost(inPtr.data(), outPtr.data(), 256);
      frame += 256;
      blocks.fetch_add(1);
    }
  });
  std::thread automation([&] {
    unsigned n = 0;
    while (!stop.load())
    {
      ++n;
      plug.SetParameterFromHost(static_cast<int32_t>((n * 7) % kNumParams), static_cast<float>((n * 37) % 101) / 100.f);
      changes.fetch_add(1);
      std::this_thread::yield();
    }
  });

  long residentAfterFirst = 0;
  size_t imageBytesAfterFirst = 0;
  int imagesAfterFirst = 0;
  for (int cycle = 0; cycle < 200; ++cycle)
  {
    IGraphics& g = Open();
    // A little of what a user does: a drag, a reset, the refresh and redraws.
    Down(80, 54 + 20.f * float(cycle % 12));
    DragBy(float(cycle % 7) - 3.f, 0);
    Up();
    Click(45, 327);
    for (int tick = 0; tick < 3; ++tick)
    {
      TimerQueue::FireAll();
      Frame(mNowMs + 60);
    }
    EXPECT_EQ(g.NControls(), 93);
    Close();
    if (cycle == 0)
    {
      // The first opening also decodes the whole images in the background.
      BitmapCache::WaitForDecoding();
      residentAfterFirst = ResidentKB();
      imageBytesAfterFirst = BitmapCache::MemoryBytes();
      imagesAfterFirst = BitmapCache::Size();
    }
  }
  stop.store(true);
  audio.join();
  automation.join();

  EXPECT_GT(blocks.load(), 0);
  EXPECT_GT(changes.load(), 0);
  EXPECT_EQ(BitmapCache::Size(), imagesAfterFirst);
  EXPECT_EQ(BitmapCache::MemoryBytes(), imageBytesAfterFirst);
  if (!kSanitized)
  {
    EXPECT_LT(ResidentKB() - residentAfterFirst, 4096) << "kB grown after the first opening";
  }
  for (int c = 0; c < kNumChannels; ++c)
  {
    const float g = Plug().mGainMeter[c].load();
    EXPECT_TRUE(g > 0.f && g <= 1.f) << c;
  }
}
