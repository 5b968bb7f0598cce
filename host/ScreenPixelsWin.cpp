/*
 * Copies a screen rectangle into a 32-bit top-down DIB section with BitBlt and returns every pixel
 * with its top byte cleared. The screen DC, memory DC and bitmap are created and released within
 * this one call.
 */
#include "ScreenPixelsWin.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

bool ReadScreenPixels(int left, int top, int width, int height, std::vector<uint32_t>& pixels)
{
  // A width or height of zero or less leaves the vector empty, which is the false case below; for
  // example, 3 by 2 gives six zeros before the copy.
  pixels.assign(width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0, 0u);
  if (pixels.empty()) return false;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height; // top-down
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = mem && dib && bits;
  if (ok)
  {
    HGDIOBJ old = SelectObject(mem, dib);
    ok = BitBlt(mem, 0, 0, width, height, screen, left, top, SRCCOPY) != 0;
    // GdiFlush makes the batched BitBlt reach bits before they are read on the CPU.
    GdiFlush();
    SelectObject(mem, old);
  }
  if (ok)
  {
    const auto* src = static_cast<const uint32_t*>(bits);
    // The fourth byte of each 32-bit DIB pixel is masked off, leaving 0x00RRGGBB.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = src[i] & 0xFFFFFFu;
  }
  if (dib) DeleteObject(dib);
  if (mem) DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // On failure the buffer keeps its size but is zeroed, so callers never see stale pixels.
  if (!ok) pixels.assign(pixels.size(), 0u);
  return ok;
}
