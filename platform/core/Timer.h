#pragma once
// Main-thread periodic timers. There is no message loop of our own inside a
// host: timers fire from TimerQueue::Tick, which the format adapters call from
// the host's main-thread idle/run-loop callbacks and test hosts call directly.

#include <cstdint>
#include <functional>
#include <memory>

class Timer
{
public:
  using Callback = std::function<void(Timer&)>;
  static std::unique_ptr<Timer> Create(Callback callback, uint32_t periodMs);
  virtual ~Timer();
  virtual void Stop() = 0;
  virtual uint32_t PeriodMs() const = 0;
};

namespace TimerQueue
{
// Fires every live timer whose period has elapsed since it last fired, on the
// calling thread (which must be the main thread). nowMs is a monotonic clock;
// pass a negative value to use the process's steady clock.
void Tick(double nowMs = -1.0);
// Fires every live timer once, regardless of elapsed time (tests).
void FireAll();
int NumTimers();
} // namespace TimerQueue
