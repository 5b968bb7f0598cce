#include "ISetUpLock.h"

#include <chrono>
#include <thread>

void ISetUpLock::EnterSetUp()
{
  mSetUpTurn.lock();
  // From here on no block gets in; one already running is waited for. Blocks
  // are short, so yield first and sleep only if the audio thread is held up.
  unsigned state = mState.fetch_or(kSetUp, std::memory_order_acquire);
  for (int spins = 0; state & kProcessing; ++spins)
  {
    if (spins < 64)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    state = mState.load(std::memory_order_acquire);
  }
}

void ISetUpLock::LeaveSetUp()
{
  mState.fetch_and(~kSetUp, std::memory_order_release);
  mSetUpTurn.unlock();
}
