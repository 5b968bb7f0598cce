// Replaces the global operator new of the test binary. Kept in its own file
// so no call site sees (and inlines) the replacement.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> gCounting{false};
std::atomic<int> gCount{0};
} // namespace

void AllocationCounter::Start()
{
  gCount.store(0, std::memory_order_relaxed);
  gCounting.store(true, std::memory_order_relaxed);
}

int AllocationCounter::Stop()
{
  gCounting.store(false, std::memory_order_relaxed);
  return gCount.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
  if (gCounting.load(std::memory_order_relaxed)) gCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
