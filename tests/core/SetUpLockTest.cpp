// The set-up lock's two sides: a block never waits, a set-up waits for the
// block that runs, and the host hears of a latency change only once the lock
// is let go.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "IPlugProcessor.h"
#include "ISetUpLock.h"

using namespace std::chrono_literals;

TEST(SetUpLockConcurrency, SetUpWaitsForTheRunningBlockAndBlocksStayOutMeanwhile)
{
  ISetUpLock lock;
  // Only one block may hold the lock at a time, so the second TryEnterProcess fails instead of
  // waiting.
  ASSERT_TRUE(lock.TryEnterProcess());
  EXPECT_FALSE(lock.TryEnterProcess()) << "one block at a time";

  std::promise<void> entered;
  std::promise<void> release;
  auto setUp = std::async(std::launch::async, [&] {
    lock.EnterSetUp();
    entered.set_value();
    release.get_future().wait();
    lock.LeaveSetUp();
  });
  auto enteredFuture = entered.get_future();
  // 50 ms without entry shows the set-up is blocked; the 10 s bound below only stops a hang from
  // stalling the test.
  EXPECT_EQ(enteredFuture.wait_for(50ms), std::future_status::timeout) << "the set-up waits for the block";
  lock.LeaveProcess();
  ASSERT_EQ(enteredFuture.wait_for(10s), std::future_status::ready);
  // While the set-up holds the lock, TryEnterProcess fails at once rather than waiting.
  EXPECT_FALSE(lock.TryEnterProcess()) << "a block meeting a set-up does not get in";
  release.set_value();
  setUp.get();
  EXPECT_TRUE(lock.TryEnterProcess()) << "blocks run again once the set-up is done";
  lock.LeaveProcess();
}

TEST(SetUpLockConcurrency, SetUpsOnTwoThreadsTakeTurns)
{
  ISetUpLock lock;
  lock.EnterSetUp();
  auto second = std::async(std::launch::async, [&] {
    lock.EnterSetUp();
    lock.LeaveSetUp();
  });
  // EnterSetUp excludes other threads, so the second set-up waits until the first leaves.
  EXPECT_EQ(second.wait_for(50ms), std::future_status::timeout);
  lock.LeaveSetUp();
  EXPECT_EQ(second.wait_for(10s), std::future_status::ready);
}

namespace
{
// Records each stored latency through OnLatencyChanged and each host notification through
// InformHostOfLatencyChange.
struct LatencyProbe : IPlugProcessor
{
  LatencyProbe() : IPlugProcessor(Config{}, kAPIVST3) {}
  void OnLatencyChanged(int samples) override { mStored.push_back(samples); }
  void InformHostOfLatencyChange() override
  {
    // Whoever hears the news may set up again at once.
    SetUpScope again(*this);
    // Reading GetLatency here shows which value was in force when the host was told.
    mTold.push_back(GetLatency());
  }
  std::vector<int> mStored;
  std::vector<int> mTold;
};
} // namespace

TEST(SetUpLock, LatencyNewsWaitsForTheEndOfTheScope)
{
  LatencyProbe probe;
  {
    IPlugProcessor::SetUpScope setUp(probe);
    probe.SetLatency(100);
    probe.SetLatency(200);
    // Each SetLatency reaches OnLatencyChanged at once, but the notification is held until the
    // scope ends, so 100 is never told.
    EXPECT_EQ(probe.mStored, (std::vector<int>{100, 200})) << "the format keeps each value at once";
    EXPECT_TRUE(probe.mTold.empty()) << "the host hears nothing yet";
    EXPECT_EQ(probe.GetLatency(), 200);
  }
  EXPECT_EQ(probe.mTold, std::vector<int>{200}) << "told once, after the scope, with the latency in force";
  {
    IPlugProcessor::ProcessScope block(probe);
    ASSERT_TRUE(block);
    // A process scope defers the news in the same way: 300 is told only after the block's scope
    // closes.
    probe.SetLatency(300);
    EXPECT_EQ(probe.mTold.size(), 1u);
  }
  EXPECT_EQ(probe.mTold.back(), 300);
  {
    IPlugProcessor::SetUpScope setUp(probe);
    // A ProcessScope converts to false when a set-up already holds the lock.
    EXPECT_FALSE(IPlugProcessor::ProcessScope(probe)) << "a block meeting a set-up does not run";
  }
  probe.SetLatency(400);
  EXPECT_EQ(probe.mTold.back(), 400) << "outside a scope the news goes out at once";
}
