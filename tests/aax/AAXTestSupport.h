#pragma once
// A host controller that records what an AAX instance reports, and a chunk
// record laid out the way an AAX host allocates it.

#include <cstring>
#include <vector>

#include "aax/AAXInterface.h"

struct FakeController : aax::IController
{
  float mRate = 48000.f;
  std::vector<int> mLatencies;
  float GetSampleRate() const override { return mRate; }
  void SetSignalLatency(int samples) override { mLatencies.push_back(samples); }
};

// Header plus data, zeroed.
struct ChunkRecord
{
  explicit ChunkRecord(size_t dataSize) : mBytes(aax::kChunkHeaderSize + dataSize + 8, 0) {}
  aax::PlugInChunk* Get() { return reinterpret_cast<aax::PlugInChunk*>(mBytes.data()); }
  double ValueAt(int i) const
  {
    double v;
    std::memcpy(&v, mBytes.data() + aax::kChunkHeaderSize + 8 * i, sizeof(v));
    return v;
  }
  void SetValues(const std::vector<double>& values)
  {
    for (size_t i = 0; i < values.size(); ++i)
      std::memcpy(mBytes.data() + aax::kChunkHeaderSize + 8 * i, &values[i], sizeof(double));
    Get()->mSize = static_cast<int32_t>(8 * values.size());
  }
  std::vector<uint8_t> mBytes;
};
