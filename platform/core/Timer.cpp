#include "Timer.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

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
  bool mArmed = false; // false until the first tick gives a time reference
  double mLastFireMs = 0.0;
  std::thread::id mRunningOn; // thread inside the callback, if any
#ifdef _WIN32
  // On Windows a timer is a thread timer of the thread that created it, so
  // its callbacks arrive through that thread's message loop, as a host's
  // main thread runs one. 0: none could be made, the queue's ticks drive it.
  UINT_PTR mWinTimerId = 0;
  DWORD mWinThread = 0;
#endif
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

#ifdef _WIN32
void CALLBACK WinTimerProc(HWND, UINT, UINT_PTR id, DWORD);
#endif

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
#ifdef _WIN32
  // Only the creating thread can stop its timer; from another thread the
  // callback finds no entry and stops it then.
  if (entry->mWinTimerId && entry->mWinThread == GetCurrentThreadId()) KillTimer(nullptr, entry->mWinTimerId);
  entry->mWinTimerId = 0;
#endif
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
#ifdef _WIN32
    mEntry->mWinTimerId = SetTimer(nullptr, 0, periodMs, &WinTimerProc);
    mEntry->mWinThread = GetCurrentThreadId();
#endif
  }

  ~TimerImpl() override { Unregister(mEntry); }

  void Stop() override { Unregister(mEntry); }
  uint32_t PeriodMs() const override { return mEntry->mPeriodMs; }

private:
  std::shared_ptr<Entry> mEntry;
};

// Fires one entry if it is still alive, not running and (unless `all`) due.
void FireEntry(const std::shared_ptr<Entry>& entry, bool all, double nowMs)
{
  Queue& q = GetQueue();
  const std::thread::id self = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> lock(q.mMutex);
    if (!entry->mAlive || entry->mRunningOn != std::thread::id()) return;
    if (!all)
    {
      if (!entry->mArmed)
      {
        entry->mArmed = true;
        entry->mLastFireMs = nowMs;
        return;
      }
      if (nowMs - entry->mLastFireMs < static_cast<double>(entry->mPeriodMs)) return;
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

// Fires the due entries of a snapshot one at a time. An entry stopped or
// destroyed by an earlier callback of the same tick is skipped.
void FireEntries(bool all, double nowMs)
{
  Queue& q = GetQueue();
  std::vector<std::shared_ptr<Entry>> snapshot;
  {
    std::lock_guard<std::mutex> lock(q.mMutex);
    for (const std::shared_ptr<Entry>& entry : q.mEntries)
    {
#ifdef _WIN32
      if (!all && entry->mWinTimerId) continue; // its own Windows timer drives it
#endif
      snapshot.push_back(entry);
    }
  }
  for (const std::shared_ptr<Entry>& entry : snapshot) FireEntry(entry, all, nowMs);
}

#ifdef _WIN32
void CALLBACK WinTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
  Queue& q = GetQueue();
  std::shared_ptr<Entry> found;
  {
    std::lock_guard<std::mutex> lock(q.mMutex);
    for (const std::shared_ptr<Entry>& entry : q.mEntries)
      if (entry->mWinTimerId == id && entry->mWinThread == GetCurrentThreadId()) found = entry;
  }
  if (!found)
  {
    KillTimer(nullptr, id); // its Timer was destroyed on another thread
    return;
  }
  // Windows already keeps the period: every message fires.
  FireEntry(found, true, 0.0);
}
#endif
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

void FireAll() { FireEntries(true, 0.0); }

int NumTimers()
{
  Queue& q = GetQueue();
  std::lock_guard<std::mutex> lock(q.mMutex);
  return static_cast<int>(q.mEntries.size());
}
} // namespace TimerQueue
