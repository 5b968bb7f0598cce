// The host's window for an embedded editor on Windows: a top-level window
// whose client area takes the editor as its child. Screenshots are copied
// from the screen, so they show what the user sees, the editor's own child
// windows (the typed entry) included.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "EditorHostWindow.h"
#include "PixelsPNG.h"
#include "ScreenPixelsWin.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Registered once per process; Create reuses the class when GetClassInfoExW already finds it.
constexpr wchar_t kClassName[] = L"HalvorineHostWindow";
// There is no thick frame or maximise box, so the user cannot resize the window; its size follows
// the editor through Resize.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

LRESULT CALLBACK HostWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  // WM_NCCREATE carries the pointer to mClosed that Create passes as the creation parameter. It is
  // kept in the window's user data for WM_CLOSE; earlier messages see null there.
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  if (msg == WM_CLOSE)
  {
    // The user closed the window: the command's loop ends and tears down.
    if (auto* pClosed = reinterpret_cast<bool*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA))) *pClosed = true;
    // Returning 0 without calling DefWindowProcW keeps the window alive; it is destroyed only in
    // the destructor.
    return 0;
  }
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}

std::wstring Widen(const std::string& s)
{
  // The first call measures the UTF-8 text including its terminator; a failed conversion returns 0
  // and leaves the string empty.
  std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0)), L'\0');
  if (!out.empty()) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &out[0], static_cast<int>(out.size()));
  return out;
}
} // namespace

EditorHostWindow::~EditorHostWindow()
{
  if (mWindow) DestroyWindow(static_cast<HWND>(mWindow));
}

bool EditorHostWindow::Create(const std::string& title, int width, int height, std::string& error)
{
  HINSTANCE hInstance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(hInstance, kClassName, &wc))
  {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = HostWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc))
    {
      error = "cannot register the host window's class (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
  }
  mWidth = std::max(1, width);
  mHeight = std::max(1, height);
  RECT r{0, 0, mWidth, mHeight};
  // Grows the rect from client size to outer size, so the client area that holds the editor is
  // exactly width by height.
  AdjustWindowRectEx(&r, kStyle, FALSE, 0);
  // At the top-left corner of the screen, so that the editor lies on it.
  HWND hWnd = CreateWindowExW(0, kClassName, Widen(title).c_str(), kStyle | WS_CLIPCHILDREN, 0, 0, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, hInstance, &mClosed);
  if (!hWnd)
  {
    error = "cannot create a window (error " + std::to_string(GetLastError()) + "; is there a display?)";
    return false;
  }
  // The window holds a pointer to this object's mClosed; the object cannot be copied, and its
  // destructor destroys the window.
  mWindow = hWnd;
  ShowWindow(hWnd, SW_SHOWNORMAL);
  UpdateWindow(hWnd);
  return true;
}

uintptr_t EditorHostWindow::Window() const { return reinterpret_cast<uintptr_t>(mWindow); }

void EditorHostWindow::WaitForEvents(int ms)
{
  // A negative ms becomes 0, a plain check. QS_ALLINPUT wakes on any queued message, timers
  // included.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::max(ms, 0)), QS_ALLINPUT);
}

bool EditorHostWindow::ProcessEvents()
{
  // The whole thread's messages: the editor's and the plug-in's timers too.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
  {
    // A WM_QUIT posted to the thread also ends the loop, just as a close does.
    if (msg.message == WM_QUIT) mClosed = true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return !mClosed;
}

// GW_CHILD gives the child at the top of the Z order, or null when the window has none.
void* EditorHostWindow::EditorChild() { return mWindow ? GetWindow(static_cast<HWND>(mWindow), GW_CHILD) : nullptr; }

bool EditorHostWindow::ContentSize(int& width, int& height)
{
  if (!mWindow) return false;
  HWND child = static_cast<HWND>(EditorChild());
  RECT r{};
  if (!GetClientRect(child ? child : static_cast<HWND>(mWindow), &r)) return false;
  width = r.right - r.left;
  height = r.bottom - r.top;
  return true;
}

void EditorHostWindow::Resize(int width, int height)
{
  // Zero sizes and unchanged sizes are ignored. mWidth and mHeight change only here, since this
  // build reads no size events.
  if (!mWindow || width <= 0 || height <= 0 || (width == mWidth && height == mHeight)) return;
  mWidth = width;
  mHeight = height;
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, kStyle, FALSE, 0);
  // Only the size changes: the window keeps its place and Z order and is not activated.
  SetWindowPos(static_cast<HWND>(mWindow), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditorHostWindow::FollowEditorSize()
{
  int w = 0, h = 0;
  if (EditorChild() && ContentSize(w, h)) Resize(w, h);
}

bool EditorHostWindow::SaveScreenshot(const std::string& path, int& width, int& height, std::string& error)
{
  HWND child = static_cast<HWND>(EditorChild());
  HWND target = child ? child : static_cast<HWND>(mWindow);
  if (!target || !ContentSize(width, height))
  {
    error = "the editor window is gone";
    return false;
  }
  // Only what lies on the screen can be read back.
  POINT origin{0, 0};
  // The client origin in screen coordinates. GetSystemMetrics gives the primary screen's size, so
  // an editor reaching past its right or bottom edge is cut there.
  ClientToScreen(target, &origin);
  width = std::min(width, GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(origin.x));
  height = std::min(height, GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(origin.y));
  if (width <= 0 || height <= 0)
  {
    error = "the editor window is off screen";
    return false;
  }

  std::vector<uint32_t> pixels;
  if (!ReadScreenPixels(origin.x, origin.y, width, height, pixels))
  {
    error = "could not read the window's pixels from the screen";
    return false;
  }
  return WritePixelsPNG(pixels, width, height, path, error);
}
