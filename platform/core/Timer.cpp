#include "Timer.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// One registered timer. The queue holds entries by shared pointer so an entry
// outlives its Timer while a tick is calling it; mAlive says whether it may
// still be called.
struct Entry
{
  Timer* mOwner = nullptr;
  Timer::Callback mCallback;
  uint32_t mPeriodMs = 0;
  bool mAlive = true;
  bool mArmed = false;     // false until the first tick gives a time reference
  double mLastFireMs = 0.0;
  std::thread::id mRunningOn; // thread inside the callback, if any
};

struct Queue
{
  std::mutex mMutex;
  std::condition_variable mIdle;
  std::vector<std::shared_ptr<Entry>> mEntries;
};

Queue& GetQueue()
{
  static Queue queue;
  return queue;
}

double SteadyNowMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Removes the entry and, unless the caller is the entry's own callback, waits
// until no other thread is inside it, so nothing it captured is used afterwards.
void Unregister(const std::shared_ptr<Entry>& entry)
{
  Queue& q = GetQueue();
  std::unique_lock<std::mutex> lock(q.mMutex);
  entry->mAlive = false;
  for (auto it = q.mEntries.begin(); it != q.mEntries.end(); ++it)
  {
    if (*it == entry)
    {
      q.mEntries.erase(it);
      break;
    }
  }
  const std::thread::id self = std::this_thread::get_id();
  q.mIdle.wait(lock, [&] { return entry->mRunningOn == std::thread::id() || entry->mRunningOn == self; });
}

class TimerImpl final : public Timer
{
public:
  TimerImpl(Callback callback, uint32_t periodMs) : mEntry(std::make_shared<Entry>())
  {
    mEntry->mOwner = this;
    mEntry->mCallback = std::move(callback);
    mEntry->mPeriodMs = periodMs;
    Queue& q = GetQueue();
    std::lock_guard<std::mutex> lock(q.mMutex);
    q.mEntries.push_back(mEntry);
  }

  ~TimerImpl() override { Unregister(mEntry); }

  void Stop() override { Unregister(mEntry); }
  uint32_t PeriodMs() const override { return mEntry->mPeriodMs; }

private:
  std::shared_ptr<Entry> mEntry;
};

// Fires the due entries of a snapshot one at a time. An entry stopped or
// destroyed by an earlier callback of the same tick is skipped.
void FireEntries(bool all, double nowMs)
{
  Queue& q = GetQueue();
  std::vector<std::shared_ptr<Entry>> snapshot;
  {
    std::lock_guard<std::mutex> lock(q.mMutex);
    snapshot = q.mEntries;
  }
  const std::thread::id self = std::this_thread::get_id();
  for (const std::shared_ptr<Entry>& entry : snapshot)
  {
    {
      std::lock_guard<std::mutex> lock(q.mMutex);
      if (!entry->mAlive || entry->mRunningOn != std::thread::id()) continue;
      if (!all)
      {
        if (!entry->mArmed)
        {
          entry->mArmed = true;
          entry->mLastFireMs = nowMs;
          continue;
        }
        if (nowMs - entry->mLastFireMs < static_cast<double>(entry->mPeriodMs)) continue;
      }
      if (!all) entry->mLastFireMs = nowMs;
      entry->mRunningOn = self;
    }
    entry->mCallback(*entry->mOwner);
    {
      std::lock_guard<std::mutex> lock(q.mMutex);
      entry->mRunningOn = std::thread::id();
    }
    q.mIdle.notify_all();
  }
}
} // namespace

std::unique_ptr<Timer> Timer::Create(Callback callback, uint32_t periodMs)
{
  return std::make_unique<TimerImpl>(std::move(callback), periodMs);
}

Timer::~Timer() = default;

namespace TimerQueue
{
void Tick(double nowMs)
{
  if (nowMs < 0.0 || !std::isfinite(nowMs)) nowMs = SteadyNowMs();
  FireEntries(false, nowMs);
}

void FireAll()
{
  FireEntries(true, 0.0);
}

int NumTimers()
{
  Queue& q = GetQueue();
  std::lock_guard<std::mutex> lock(q.mMutex);
  return static_cast<int>(q.mEntries.size());
}
} // namespace TimerQueue
