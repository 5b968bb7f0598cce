#pragma once
// Counts heap allocations made between Start and Stop (any thread).

namespace AllocationCounter
{
void Start();
int Stop(); // allocations since Start
} // namespace AllocationCounter
