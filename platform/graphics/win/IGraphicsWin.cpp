#include "WinInclude.h"

#include "IGraphicsWin.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "../../core/IPlugLogger.h"
#include "../IGraphicsResources.h"

namespace
{
// The window class, named after the plug-in ("<name>Editor"); it is
// registered for the plug-in library's module, so another plug-in built on
// this platform has its own.
const wchar_t* ClassName()
{
  static const std::wstring name = [] {
    std::wstring n;
    for (const char* p = PlatformPlugName(); *p; ++p) n += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return n + L"Editor";
  }();
  return name.c_str();
}

// The window class belongs to the plug-in library: it is registered while a
// window of ours exists and unregistered with the last one, so that nothing
// points into the library after the host unloads it. Main thread only.
int sWindowCount = 0;

LRESULT CALLBACK EditorWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_NCCREATE)
  {
    auto* pCreate = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
  }
  auto* pGraphics = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  // Messages during creation come before CreateWindowEx has returned the handle.
  if (!pGraphics || pGraphics->GetWindow() != hWnd) return DefWindowProcW(hWnd, msg, wParam, lParam);
  return static_cast<LRESULT>(pGraphics->HandleMessage(msg, wParam, lParam));
}

bool RegisterEditorClass(HINSTANCE hInstance)
{
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(hInstance, ClassName(), &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS; // a second press in time arrives as a double click
  wc.lpfnWndProc = EditorWndProc;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = ClassName();
  return RegisterClassExW(&wc) != 0;
}

IGraphics* MakeWin(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
{
  auto* pGraphics = new IGraphicsWin(dlg, w, h, fps, scale);
  pGraphics->SetWinModuleHandle(GetWinModuleHandle());
  return pGraphics;
}

// The window's size for the size the host is told (points; one point is a
// pixel at the system's 96 dpi).
int DeviceSize(int points, float screenScale)
{
  return std::max(1, static_cast<int>(std::lround(points * screenScale)));
}
} // namespace

void UseWinGraphics() { SetGraphicsPlatformFactory(&MakeWin); }

IGraphicsWin::IGraphicsWin(IGEditorDelegate& dlg, int w, int h, int fps, float scale) : IGraphics(dlg, w, h, fps, scale)
{
  SetWindowsTextEntry(true);
}

IGraphicsWin::~IGraphicsWin() { CloseWindow(); }

unsigned IGraphicsWin::RedrawPeriodMs() const { return static_cast<unsigned>(std::max(1, 1000 / std::max(1, FPS()))); }

void* IGraphicsWin::OpenWindow(void* pParent)
{
  if (mWnd) return mWnd;
  if (!pParent || !IsWindow(static_cast<HWND>(pParent)))
  {
    PlatformLog("the host gave no window to open the editor in");
    return nullptr;
  }
  HINSTANCE hInstance = static_cast<HINSTANCE>(mInstance ? mInstance : GetModuleHandleW(nullptr));
  if (!RegisterEditorClass(hInstance))
  {
    PlatformLog("cannot register the editor's window class (error %lu)", GetLastError());
    return nullptr;
  }
  mInstance = hInstance;

  // The screen's scale: the parent's dots per inch against Windows' 96.
  if (HDC dc = GetDC(static_cast<HWND>(pParent)))
  {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(static_cast<HWND>(pParent), dc);
    if (dpi > 0) SetScreenScale(dpi / 96.f);
  }

  const int w = DeviceSize(WindowWidth(), GetScreenScale()), h = DeviceSize(WindowHeight(), GetScreenScale());
  ++sWindowCount;
  mHoldsClass = true;
  HWND hWnd = CreateWindowExW(0, ClassName(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, w, h,
                              static_cast<HWND>(pParent), nullptr, hInstance, this);
  if (!hWnd)
  {
    PlatformLog("cannot create the editor window (error %lu)", GetLastError());
    CloseWindow();
    return nullptr;
  }
  mWnd = hWnd;
  EnsureBackBuffer();
  SetTimer(hWnd, kRedrawTimerId, RedrawPeriodMs(), nullptr);
  SetAllControlsDirty();
  return mWnd;
}

void IGraphicsWin::CloseWindow()
{
  CancelTextEntry();
  if (HWND hWnd = static_cast<HWND>(mWnd))
  {
    KillTimer(hWnd, kRedrawTimerId);
    if (GetCapture() == hWnd) ReleaseCapture();
    if (mCursorHiddenNow) PlatformHideMouseCursor(false, false);
    DestroyWindow(hWnd);
    OnWindowGone();
  }
  // Also when the host destroyed its window, and ours with it, first.
  if (mHoldsClass)
  {
    mHoldsClass = false;
    if (--sWindowCount == 0) UnregisterClassW(ClassName(), static_cast<HINSTANCE>(mInstance));
  }
}

void IGraphicsWin::OnWindowGone()
{
  if (!mWnd) return;
  mWnd = nullptr;
  mTrackingLeave = false;
  ReleaseBackBuffer();
}

void IGraphicsWin::PlatformResize()
{
  HWND hWnd = static_cast<HWND>(mWnd);
  if (!hWnd) return;
  const int w = DeviceSize(WindowWidth(), GetScreenScale()), h = DeviceSize(WindowHeight(), GetScreenScale());
  SetWindowPos(hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EnsureBackBuffer();
  PositionTextEntry();
}

void IGraphicsWin::PlatformHideMouseCursor(bool hide, bool /*lock*/)
{
  // Hidden while a control drags, not locked: the drag arithmetic works on
  // pointer deltas either way.
  if (hide == mCursorHiddenNow) return;
  mCursorHiddenNow = hide;
  ShowCursor(hide ? FALSE : TRUE);
}

void IGraphicsWin::EnsureBackBuffer()
{
  const int w = BackingWidth(), h = BackingHeight();
  if (mDIB && mDIBW == w && mDIBH == h) return;
  ReleaseBackBuffer();
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h; // top-down, as Cairo's rows
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memDC = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!dib || !memDC || !bits)
  {
    if (dib) DeleteObject(dib);
    if (memDC) DeleteDC(memDC);
    PlatformLog("cannot create the editor's %d x %d picture buffer", w, h);
    return;
  }
  mOldBitmap = SelectObject(memDC, dib);
  mMemDC = memDC;
  mDIB = dib;
  mDIBBits = bits;
  mDIBW = w;
  mDIBH = h;
}

void IGraphicsWin::ReleaseBackBuffer()
{
  if (mMemDC)
  {
    SelectObject(static_cast<HDC>(mMemDC), static_cast<HGDIOBJ>(mOldBitmap));
    DeleteDC(static_cast<HDC>(mMemDC));
  }
  if (mDIB) DeleteObject(static_cast<HGDIOBJ>(mDIB));
  mMemDC = mDIB = mOldBitmap = mDIBBits = nullptr;
  mDIBW = mDIBH = 0;
}

void IGraphicsWin::OnRedrawTimer()
{
  if (!mWnd) return;
  IRECTList drawn;
  if (!OnFrame(drawn)) return;
  for (const IRECT& r : drawn) CopyToWindow(r);
}

void IGraphicsWin::CopyToWindow(const IRECT& logical)
{
  HWND hWnd = static_cast<HWND>(mWnd);
  if (!hWnd) return;
  const float s = GetBackingPixelScale();
  const int x0 = static_cast<int>(std::floor(logical.L * s)), y0 = static_cast<int>(std::floor(logical.T * s));
  const int x1 = static_cast<int>(std::ceil(logical.R * s)), y1 = static_cast<int>(std::ceil(logical.B * s));
  HDC dc = GetDC(hWnd);
  CopyToWindow(dc, x0, y0, x1 - x0, y1 - y0);
  ReleaseDC(hWnd, dc);
}

void IGraphicsWin::CopyToWindow(void* hdc, int x, int y, int w, int h)
{
  EnsureBackBuffer();
  cairo_surface_t* src = GetBackingSurface();
  if (!src || !mDIBBits) return;
  cairo_surface_flush(src);
  // Whole device pixels inside both the picture and the buffer.
  const int srcW = std::min(cairo_image_surface_get_width(src), mDIBW);
  const int srcH = std::min(cairo_image_surface_get_height(src), mDIBH);
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(srcW, x + w), y1 = std::min(srcH, y + h);
  if (x1 <= x0 || y1 <= y0) return;
  const unsigned char* data = cairo_image_surface_get_data(src);
  const int stride = cairo_image_surface_get_stride(src);
  auto* dst = static_cast<unsigned char*>(mDIBBits);
  for (int row = y0; row < y1; ++row)
    std::memcpy(dst + (static_cast<size_t>(row) * mDIBW + x0) * 4, data + static_cast<size_t>(row) * stride + x0 * 4,
                static_cast<size_t>(x1 - x0) * 4);
  GdiFlush();
  BitBlt(static_cast<HDC>(hdc), x0, y0, x1 - x0, y1 - y0, static_cast<HDC>(mMemDC), x0, y0, SRCCOPY);
}
