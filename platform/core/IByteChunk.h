#pragma once
// Growable byte block for saved state; values are stored little-endian.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class IByteChunk
{
public:
  // Appends sizeof(T) bytes; returns the new size.
  template <class T>
  int Put(const T* pValue)
  {
    static_assert(std::is_trivially_copyable<T>::value, "plain data only");
    return PutBytes(pValue, static_cast<int>(sizeof(T)));
  }

  // Reads sizeof(T) bytes at startPos; returns the position after them, or -1
  // (leaving *pValue untouched) when fewer bytes remain.
  template <class T>
  int Get(T* pValue, int startPos) const
  {
    static_assert(std::is_trivially_copyable<T>::value, "plain data only");
    return GetBytes(pValue, static_cast<int>(sizeof(T)), startPos);
  }

  int PutBytes(const void* pSrc, int nBytes)
  {
    if (nBytes <= 0) return Size();
    const auto* p = static_cast<const uint8_t*>(pSrc);
    mBytes.insert(mBytes.end(), p, p + nBytes);
    return Size();
  }

  int GetBytes(void* pDst, int nBytes, int startPos) const
  {
    if (startPos < 0 || nBytes < 0 || startPos > Size() || Size() - startPos < nBytes) return -1;
    if (nBytes > 0) std::memcpy(pDst, mBytes.data() + startPos, static_cast<size_t>(nBytes));
    return startPos + nBytes;
  }

  int PutChunk(const IByteChunk& other) { return PutBytes(other.GetData(), other.Size()); }
  void Clear() { mBytes.clear(); }
  void Resize(int n) { mBytes.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  int Size() const { return static_cast<int>(mBytes.size()); }
  uint8_t* GetData() { return mBytes.data(); }
  const uint8_t* GetData() const { return mBytes.data(); }
  bool IsEqual(const IByteChunk& other) const { return mBytes == other.mBytes; }

private:
  std::vector<uint8_t> mBytes;
};
