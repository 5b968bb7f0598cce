// Replaces the global allocation functions of the test binary. Kept in its
// own file so no call site sees (and inlines) the replacement. Only the thread
// that started counting is counted: a timer or a second instance on another
// thread does not disturb a count.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool tCounting = false;
thread_local int tCount = 0;

void* Allocate(std::size_t size)
{
  if (tCounting) ++tCount;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
} // namespace

void AllocationCounter::Start()
{
  tCount = 0;
  tCounting = true;
}

int AllocationCounter::Stop()
{
  tCounting = false;
  return tCount;
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
