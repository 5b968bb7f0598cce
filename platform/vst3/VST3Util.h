#pragma once
// Helpers shared by the adapter and the host loader: UTF-8 <-> UTF-16 for the
// interface's fixed-size strings, and the speaker arrangement for a channel
// count. Header-only.

#include <string>

#include "VST3Audio.h"

namespace vst3
{
// Copies UTF-8 text into a fixed UTF-16 buffer of n units, always terminated
// (truncated if needed; never splits a surrogate pair).
inline void Utf8ToUtf16(const char* src, char16* dst, int n)
{
  if (!dst || n <= 0) return;
  int out = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(src ? src : "");
  while (*s)
  {
    uint32 cp = *s++;
    int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    if (extra) cp &= (0x3Fu >> extra);
    for (; extra > 0 && (*s & 0xC0) == 0x80; --extra) cp = (cp << 6) | (*s++ & 0x3F);
    if (extra > 0 || cp > 0x10FFFF) cp = 0xFFFD; // malformed sequence
    if (cp >= 0x10000)
    {
      if (out + 2 >= n) break;
      cp -= 0x10000;
      dst[out++] = char16(0xD800 + (cp >> 10));
      dst[out++] = char16(0xDC00 + (cp & 0x3FF));
    }
    else
    {
      if (out + 1 >= n) break;
      dst[out++] = char16(cp);
    }
  }
  dst[out] = 0;
}

// Reads a terminated UTF-16 string of at most n units as UTF-8.
inline std::string Utf16ToUtf8(const char16* src, int n = 1 << 20)
{
  std::string out;
  if (!src) return out;
  for (int i = 0; i < n && src[i]; ++i)
  {
    uint32 cp = src[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (src[++i] - 0xDC00);
    else if (cp >= 0xD800 && cp < 0xE000)
      cp = 0xFFFD; // lone surrogate
    if (cp < 0x80)
      out += char(cp);
    else if (cp < 0x800)
    {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
    else
    {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Copies ASCII/UTF-8 text into a fixed char buffer of n bytes, terminated.
inline void CopyString(char8* dst, const char* src, int n)
{
  if (!dst || n <= 0) return;
  std::strncpy(dst, src ? src : "", static_cast<size_t>(n - 1));
  dst[n - 1] = 0;
}

// Speaker arrangement of each channel count the plug-in supports. 4 and 9
// channels are first- and second-order Ambisonics; 11 channels has no
// arrangement of its own (the empty mask).
inline SpeakerArrangement SpeakerArrForChannels(int nChannels)
{
  switch (nChannels)
  {
    case 1: return 0x80000;       // M
    case 2: return 0x3;           // L R
    case 3: return 0x7;           // L R C
    case 4: return 0xF00000;      // ACN 0-3
    case 5: return 0x37;          // L R C Ls Rs
    case 6: return 0x3F;          // L R C Lfe Ls Rs
    case 7: return 0xF7;          // L R C Ls Rs Lc Rc
    case 8: return 0x63F;         // L R C Lfe Ls Rs Sl Sr
    case 9: return 0x7C000F00000; // ACN 0-8
    case 10: return 0x300063F;    // 7.1.2
    case 12: return 0x2D63F;      // 7.1.4
    default: return 0;
  }
}

inline int SpeakerCount(SpeakerArrangement arr) { return __builtin_popcountll(arr); }
} // namespace vst3
