#pragma once
// Counts the heap allocations the calling thread makes between Start and
// Stop. Linking it replaces the global operator new of the test binary.

namespace AllocationCounter
{
void Start();
int Stop(); // allocations since Start

// Allocations the calling thread makes while fn runs.
template <class Fn>
int Count(Fn&& fn)
{
  Start();
  fn();
  return Stop();
}
} // namespace AllocationCounter
