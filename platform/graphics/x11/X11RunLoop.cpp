/*
 * Keeps fd and timer handlers in two vectors keyed by an owner pointer and runs them from
 * RunUntil, which sleeps in poll() until the nearest timer deadline or the overall timeout, then
 * calls the callbacks of readable fds and of due timers. Every add or remove bumps mGeneration,
 * and dispatch checks it after callbacks so no stale index into the vectors is used once a
 * callback has changed them. Adding with a key already present replaces that key's earlier handler
 * of the same kind.
 */
#include "X11RunLoop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>

double X11RunLoop::NowMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void X11RunLoop::AddFd(const void* key, int fd, Callback onReadable)
{
  RemoveFd(key);
  mFds.push_back({key, fd, std::move(onReadable)});
  ++mGeneration;
}

void X11RunLoop::AddTimer(const void* key, uint32_t periodMs, Callback onTimer)
{
  RemoveTimer(key);
  // A zero period becomes 1 ms; the first firing is one period after registration.
  periodMs = std::max<uint32_t>(1, periodMs);
  mTimers.push_back({key, periodMs, NowMs() + periodMs, std::move(onTimer)});
  ++mGeneration;
}

void X11RunLoop::RemoveFd(const void* key)
{
  mFds.erase(std::remove_if(mFds.begin(), mFds.end(), [key](const Fd& f) { return f.key == key; }), mFds.end());
  ++mGeneration;
}

void X11RunLoop::RemoveTimer(const void* key)
{
  mTimers.erase(std::remove_if(mTimers.begin(), mTimers.end(), [key](const Timer& t) { return t.key == key; }),
                mTimers.end());
  ++mGeneration;
}

void X11RunLoop::Remove(const void* key)
{
  RemoveFd(key);
  RemoveTimer(key);
}

bool X11RunLoop::RunUntil(const std::function<bool()>& done, double timeoutMs)
{
  const double end = NowMs() + timeoutMs;
  while (!done())
  {
    const double now = NowMs();
    if (now >= end) return false;
    double wait = end - now;
    // The wait is the remaining timeout capped by the earliest timer deadline and never negative;
    // the ceil below turns 0.3 ms into 1 ms, so poll does not return at once.
    for (const Timer& t : mTimers) wait = std::min(wait, std::max(0.0, t.nextMs - now));

    std::vector<pollfd> pfds;
    for (const Fd& f : mFds) pfds.push_back({f.fd, POLLIN, 0});
    poll(pfds.data(), pfds.size(), static_cast<int>(std::ceil(wait)));

    // Callbacks may add or remove handlers: copy each one before calling it
    // and stop the pass when the set changed.
    const unsigned gen = mGeneration;
    for (size_t i = 0; i < pfds.size() && gen == mGeneration; ++i)
      if (pfds[i].revents & (POLLIN | POLLHUP | POLLERR))
      {
        // The copy keeps the callback alive even if the call removes its own handler.
        Callback cb = mFds[i].cb;
        cb();
      }
    const double after = NowMs();
    for (size_t i = 0; i < mTimers.size(); ++i)
    {
      if (mTimers[i].nextMs > after) continue;
      // Skip missed periods instead of firing a burst.
      const double period = mTimers[i].periodMs;
      // Worked case: period 10, nextMs 100, after 125 gives ceil(2.5) = 3, so nextMs becomes 130
      // and the timer fires once; a timer exactly due still advances one full period.
      mTimers[i].nextMs += period * std::max(1.0, std::ceil((after - mTimers[i].nextMs) / period));
      const unsigned g = mGeneration;
      Callback cb = mTimers[i].cb;
      cb();
      if (g != mGeneration) break;
    }
  }
  return true;
}
