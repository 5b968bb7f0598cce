/*
 * Drives the thread's real message loop and input for the tests. Pump dispatches messages for a
 * stretch of wall-clock time. The pointer and keyboard helpers inject events with SendInput and
 * pump after each one, so the target window has handled an event before the helper returns.
 * CaptureClient reads a window back from the screen. HostWindow makes a single host window on
 * first use and keeps it. RecordingHostCallback appends each call a plug-in makes to its host to
 * the recorder set by SetHostRecorder, and records nothing while no recorder is set.
 */
#include "WinTestSupport.h"

#include "ScreenPixelsWin.h"

#include <chrono>
#include <fstream>
#include <iterator>

namespace wintest
{
namespace
{
double NowMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// TranslateMessage turns key messages into WM_CHAR, which an Edit control needs to receive typed
// text.
void DispatchAll()
{
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
  {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Only absolute moves carry coordinates; presses, releases and wheel events act wherever the
// pointer already is.
void SendMouse(DWORD flags, int x = 0, int y = 0, DWORD data = 0)
{
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  if (flags & MOUSEEVENTF_ABSOLUTE)
  {
    // Normalised 0..65535 coordinates that map back onto exactly this pixel.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // This rounds up so the normalised value maps back onto the same pixel. For example, x = 1 on
    // a screen 1920 wide gives (65536 + 1919) / 1920 = 35, and 35 × 1920 / 65536 ≈ 1.03 lands back
    // on pixel 1.
    in.mi.dx = static_cast<LONG>((static_cast<int64_t>(x) * 65536 + w - 1) / w);
    in.mi.dy = static_cast<LONG>((static_cast<int64_t>(y) * 65536 + h - 1) / h);
  }
  SendInput(1, &in, sizeof(in));
}

LRESULT CALLBACK HostWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// While this is null, RecordingHostCallback still answers calls but keeps none of them.
HostRecorder* gRecorder = nullptr;
} // namespace

// Each wait lasts at most 5 ms, so the loop cannot oversleep the deadline by much. The final
// DispatchAll handles whatever arrived during the last wait.
void Pump(int ms)
{
  const double end = NowMs() + ms;
  do {
    DispatchAll();
    const double left = end - NowMs();
    if (left > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min(left, 5.0)), QS_ALLINPUT);
  } while (NowMs() < end);
  DispatchAll();
}

// done() is checked before any pumping, so a condition that already holds returns true at once.
// Once the deadline passes, the result is false.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
  const double end = NowMs() + timeoutMs;
  while (!done())
  {
    if (NowMs() >= end) return false;
    Pump(5);
  }
  return true;
}

HWND HostWindow()
{
  // The window is cached for the whole program and never destroyed, so every test shares it.
  static HWND sWindow = nullptr;
  if (sWindow) return sWindow;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = HostWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  wc.lpszClassName = L"HalvorineTestHost";
  RegisterClassExW(&wc);
  // The window is a full-screen popup at the screen origin. WS_CLIPCHILDREN keeps its dark grey
  // background from painting over the editor placed inside it.
  sWindow = CreateWindowExW(0, wc.lpszClassName, L"test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                            wc.hInstance, nullptr);
  // The window is brought to the front and made active so that injected keys reach this thread's
  // windows.
  SetForegroundWindow(sWindow);
  SetActiveWindow(sWindow);
  Pump(100);
  return sWindow;
}

void MoveTo(int x, int y)
{
  SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
  Pump(20);
}

void Click(int x, int y, bool right)
{
  MoveTo(x, y);
  ClickHere(right);
}

void ClickHere(bool right)
{
  SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  Pump(20);
  SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  Pump(40);
}

// The 10 ms gaps keep both presses well inside the double-click time. The final 60 ms lets the
// window act on the double click.
void DoubleClick(int x, int y)
{
  MoveTo(x, y);
  for (int i = 0; i < 2; ++i)
  {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Pump(10);
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(10);
  }
  Pump(60);
}

void Drag(int x0, int y0, int x1, int y1, int steps)
{
  MoveTo(x0, y0);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Pump(20);
  for (int i = 1; i <= steps; ++i)
  {
    // Integer interpolation lands exactly on the end point at the last step. For example, 0 to 12
    // in 6 steps gives 2, 4, 6, 8, 10, 12.
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    Pump(20);
  }
  SendMouse(MOUSEEVENTF_LEFTUP);
  Pump(40);
}

void Wheel(int x, int y, int clicks)
{
  MoveTo(x, y);
  // A negative count goes through the DWORD cast as its two's-complement bits, so -1 sends -120,
  // one notch towards the user.
  SendMouse(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(clicks * WHEEL_DELTA));
  Pump(40);
}

void SendKey(WORD vk, bool up)
{
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  // A scan code is sent along with the virtual key, taken from the current layout.
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof(in));
  Pump(10);
}

void KeyDown(WORD vk) { SendKey(vk, false); }
void KeyUp(WORD vk) { SendKey(vk, true); }

void TypeKey(WORD vk)
{
  KeyDown(vk);
  KeyUp(vk);
}

void TypeText(const std::string& ascii)
{
  for (char c : ascii)
  {
    // VkKeyScanW puts the virtual key in the low byte and the shift state in the high byte; bit
    // 0x100 means Shift must be held.
    const SHORT scan = VkKeyScanW(static_cast<WCHAR>(c));
    const bool shift = (scan & 0x100) != 0;
    if (shift) KeyDown(VK_SHIFT);
    TypeKey(static_cast<WORD>(scan & 0xFF));
    if (shift) KeyUp(VK_SHIFT);
  }
  Pump(20);
}

void AwayFromDoubleClick() { Pump(static_cast<int>(GetDoubleClickTime()) + 150); }

POINT ToScreen(HWND hWnd, int x, int y)
{
  POINT p{x, y};
  ClientToScreen(hWnd, &p);
  return p;
}

std::vector<uint32_t> CaptureClient(HWND hWnd, int& width, int& height)
{
  RECT r{};
  GetClientRect(hWnd, &r);
  width = r.right;
  height = r.bottom;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // Blue, green and red are compared one byte at a time and the top byte is never looked at, so
  // alpha plays no part.
  if (pixels.empty()) return pixels;
  const POINT origin = ToScreen(hWnd, 0, 0);
  ReadScreenPixels(origin.x, origin.y, width, height, pixels);
  return pixels;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// The bytes are read in binary mode through stream iterators, so an unreadable path gives an empty
// vector.
std::vector<unsigned char> ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<HostCall> HostRecorder::Calls(int32_t opcode) const
{
  std::vector<HostCall> out;
  for (const HostCall& c : calls)
    if (c.opcode == opcode) out.push_back(c);
  return out;
}

void SetHostRecorder(HostRecorder* recorder) { gRecorder = recorder; }

intptr_t RecordingHostCallback(vst2::AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float opt)
{
  if (gRecorder) gRecorder->calls.push_back({opcode, index, value, opt});
  // The version request is answered with 2400. Every other opcode gets 1, whatever it asks.
  return opcode == vst2::audioMasterVersion ? 2400 : 1;
}
} // namespace wintest
