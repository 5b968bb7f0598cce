#pragma once
// Keeps set-up (sample rate, block size, activation: everything that sizes or
// clears the processing state) and processing apart when a host sends them on
// two threads at once, which the formats forbid but hosts do.
//
// The audio thread never waits: it only tries to get in, and a block that
// meets a set-up in progress (or one waiting to start) is not processed; the
// adapter outputs silence for it. A set-up waits for a running block to end,
// then keeps blocks out until it is done. Set-ups on several threads take
// turns. Processing uses two atomic operations, no system call.

#include <atomic>
#include <mutex>

class ISetUpLock
{
public:
  // Audio thread. True: the block may run, and LeaveProcess must follow.
  bool TryEnterProcess()
  {
    unsigned expected = 0;
    return mState.compare_exchange_strong(expected, kProcessing, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void LeaveProcess() { mState.fetch_and(~kProcessing, std::memory_order_release); }

  // Any other thread: returns once no block runs; blocks stay out until LeaveSetUp.
  void EnterSetUp();
  void LeaveSetUp();

private:
  static constexpr unsigned kProcessing = 1;
  static constexpr unsigned kSetUp = 2;

  // Orders set-ups among themselves; only set-up threads ever wait on it.
  std::mutex mSetUpTurn;
  // kProcessing while a block runs, kSetUp from a set-up's start to its end.
  std::atomic<unsigned> mState{0};
};
