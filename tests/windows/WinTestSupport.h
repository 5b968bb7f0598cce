#pragma once
// What the Windows tests share, run under Wine on a private Xvfb: a host's
// top-level window kept for the whole test program (destroying one takes
// seconds under Xvfb), the thread's message loop, the real pointer and
// keyboard driven with SendInput, pixels read back from the screen, and a
// VST2 host callback that records what a plug-in tells its host.

#include "win/WinInclude.h" // first: <windows.h> without its renaming macros

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vst2/VST2Interface.h"

namespace wintest
{
// Runs the thread's message loop (window messages, timers) for ms milliseconds.
void Pump(int ms);
// Runs it until done() holds or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);

// The host's window: a top-level window at the screen's top-left corner,
// larger than any editor, in front and active. Made on first use.
HWND HostWindow();

// The pointer and keyboard, in screen pixels; every event is followed by a
// short turn of the message loop.
void MoveTo(int x, int y);
void Click(int x, int y, bool right = false);
// A press and release where the pointer is.
void ClickHere(bool right = false);
void DoubleClick(int x, int y);
// Press at (x0, y0), move in steps to (x1, y1), release.
void Drag(int x0, int y0, int x1, int y1, int steps = 8);
void Wheel(int x, int y, int clicks);
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void TypeKey(WORD vk);
void TypeText(const std::string& ascii);
// Waits out the double-click time, so that the next press is a single one.
void AwayFromDoubleClick();

// A window's client point on the screen.
POINT ToScreen(HWND hWnd, int x, int y);
// The client area of a window as it is on the screen, 0xRRGGBB per pixel.
std::vector<uint32_t> CaptureClient(HWND hWnd, int& width, int& height);
// Whether two colours differ by at most tolerance in every channel.
bool Near(uint32_t a, uint32_t b, int tolerance);

// A file's bytes (empty when unreadable).
std::vector<unsigned char> ReadFile(const std::string& path);

// A VST2 host callback that answers the version request and records the
// calls a plug-in makes to its host.
struct HostCall
{
  int32_t opcode;
  int32_t index;
  intptr_t value;
  float opt;
};
struct HostRecorder
{
  std::vector<HostCall> calls;
  std::vector<HostCall> Calls(int32_t opcode) const;
  void Clear() { calls.clear(); }
};
// The recorder the callback writes to (one at a time).
void SetHostRecorder(HostRecorder* recorder);
intptr_t RecordingHostCallback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt);
} // namespace wintest
