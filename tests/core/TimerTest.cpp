#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Timer.h"

namespace
{
TEST(CoreTimerTest, FiresOncePerElapsedPeriod)
{
  int calls = 0;
  auto timer = Timer::Create([&](Timer&) { ++calls; }, 20);
  const struct
  {
    double now;
    int expectedCalls;
  } steps[] = {{0.0, 0}, {19.9, 0}, {20.0, 1}, {30.0, 1}, {40.0, 2}, {200.0, 3}, {210.0, 3}, {220.0, 4}};
  for (const auto& s : steps)
  {
    TimerQueue::Tick(s.now);
    EXPECT_EQ(calls, s.expectedCalls) << "at " << s.now;
  }
}

TEST(CoreTimerTest, StopEndsCallsAndUnregisters)
{
  const int before = TimerQueue::NumTimers();
  int calls = 0;
  auto timer = Timer::Create([&](Timer&) { ++calls; }, 10);
  EXPECT_EQ(TimerQueue::NumTimers(), before + 1);
  TimerQueue::FireAll();
  EXPECT_EQ(calls, 1);
  timer->Stop();
  EXPECT_EQ(TimerQueue::NumTimers(), before);
  TimerQueue::FireAll();
  TimerQueue::Tick(0.0);
  TimerQueue::Tick(1000.0);
  EXPECT_EQ(calls, 1);
  timer->Stop(); // twice is harmless
}

TEST(CoreTimerTest, CallbackMayStopItself)
{
  int calls = 0;
  auto timer = Timer::Create(
    [&](Timer& t) {
      ++calls;
      t.Stop();
    },
    10);
  TimerQueue::FireAll();
  TimerQueue::FireAll();
  EXPECT_EQ(calls, 1);
}

// Heap state the callbacks touch: ASan reports any call after destruction.
struct Counter
{
  int calls = 0;
};

TEST(CoreTimerTest, TimerDestroyedDuringATickIsNotCalledAfterwards)
{
  auto counterB = std::make_unique<Counter>();
  std::unique_ptr<Timer> timerB;
  int callsA = 0;
  auto timerA = Timer::Create(
    [&](Timer&) {
      ++callsA;
      timerB.reset();
      counterB.reset();
    },
    10);
  Counter* pB = counterB.get();
  timerB = Timer::Create([pB](Timer&) { ++pB->calls; }, 10);

  TimerQueue::FireAll(); // A runs first and destroys B, which was due in the same tick
  EXPECT_EQ(callsA, 1);
  EXPECT_EQ(timerB, nullptr);
  TimerQueue::FireAll();
  EXPECT_EQ(callsA, 2);
}

TEST(CoreTimerTest, TimerMayDestroyItselfFromItsCallback)
{
  auto counter = std::make_unique<Counter>();
  std::unique_ptr<Timer> timer;
  Counter* pCounter = counter.get();
  timer = Timer::Create(
    [&timer, pCounter](Timer&) {
      ++pCounter->calls;
      timer.reset();
    },
    10);
  TimerQueue::FireAll();
  EXPECT_EQ(timer, nullptr);
  TimerQueue::FireAll();
  EXPECT_EQ(counter->calls, 1);
}

TEST(CoreTimerTest, TimerCreatedDuringATickJoinsLater)
{
  std::unique_ptr<Timer> late;
  int lateCalls = 0;
  auto maker = Timer::Create(
    [&](Timer&) {
      if (!late) late = Timer::Create([&](Timer&) { ++lateCalls; }, 10);
    },
    10);
  TimerQueue::FireAll();
  EXPECT_EQ(lateCalls, 0);
  TimerQueue::FireAll();
  EXPECT_EQ(lateCalls, 1);
}

// Timers made and destroyed on another thread while the main thread ticks:
// a callback must never run once its timer's destructor has returned, and
// every timer leaves the queue with its destruction. Every hundredth timer
// waits until it has fired, so the two threads really meet.
TEST(CoreTimerConcurrencyTest, RegistrationFromAnotherThreadWhileTicking)
{
  struct Probe
  {
    std::atomic<int> calls{0};
    std::atomic<bool> destroyed{false};
    std::atomic<int> callsAfterDestruction{0};
  };
  constexpr int kTimers = 2000;
  const int before = TimerQueue::NumTimers();
  // Kept alive to the end, so a late callback is counted, not a use after free.
  std::vector<Probe> probes(kTimers);
  std::atomic<bool> done{false};
  std::atomic<int> waitedFor{0};
  std::thread worker([&] {
    for (int i = 0; i < kTimers; ++i)
    {
      Probe* p = &probes[static_cast<size_t>(i)];
      auto timer = Timer::Create(
        [p](Timer&) {
          if (p->destroyed.load()) ++p->callsAfterDestruction;
          ++p->calls;
        },
        0);
      if (i % 100 == 0)
      {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (p->calls.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        if (p->calls.load() > 0) ++waitedFor;
      }
      else
      {
        std::this_thread::yield();
      }
      timer.reset();
      p->destroyed = true;
    }
    done = true;
  });
  while (!done) TimerQueue::FireAll();
  worker.join();
  TimerQueue::FireAll();

  int late = 0;
  for (const Probe& p : probes) late += p.callsAfterDestruction.load();
  EXPECT_EQ(late, 0);
  EXPECT_EQ(waitedFor.load(), kTimers / 100) << "timers that never fired while the main thread ticked";
  EXPECT_EQ(TimerQueue::NumTimers(), before);
}
} // namespace
