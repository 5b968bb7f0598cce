#pragma once
// A minimal main-thread loop for programs that host an editor without a
// toolkit of their own (the test host, tests): file-descriptor callbacks and
// periodic timers, dispatched by poll(). It plays the part of a host's run
// loop; nothing in the plug-in depends on it.

#include <cstdint>
#include <functional>
#include <vector>

class X11RunLoop
{
public:
  using Callback = std::function<void()>;

  // Handlers are identified by the pointer-sized key given at registration
  // (e.g. the object that owns the callback), so they can be removed.
  void AddFd(const void* key, int fd, Callback onReadable);
  void AddTimer(const void* key, uint32_t periodMs, Callback onTimer);
  void Remove(const void* key);
  void RemoveFd(const void* key);
  void RemoveTimer(const void* key);
  int NumFds() const { return static_cast<int>(mFds.size()); }
  int NumTimers() const { return static_cast<int>(mTimers.size()); }

  // Dispatches until done() returns true (checked after every wake-up) or
  // timeoutMs passes. Returns whether done() became true.
  bool RunUntil(const std::function<bool()>& done, double timeoutMs);
  void RunFor(double ms)
  {
    RunUntil([] { return false; }, ms);
  }

  static double NowMs();

private:
  struct Fd
  {
    const void* key;
    int fd;
    Callback cb;
  };
  struct Timer
  {
    const void* key;
    uint32_t periodMs;
    double nextMs;
    Callback cb;
  };
  std::vector<Fd> mFds;
  std::vector<Timer> mTimers;
  unsigned mGeneration = 0; // bumped on every change, so dispatch survives edits from callbacks
};
