#pragma once
// The host's side of an embedded editor: a top-level window of our own
// (X11, or Win32 in the Windows build: EditorHostWindowWin.cpp) whose single
// child is the plug-in's editor window. It follows the editor's size (an
// editor that rescales itself resizes its window) and can save what is on
// screen as a PNG.

#include <cstdint>
#include <string>

typedef struct _XDisplay Display;

class EditorHostWindow
{
public:
  EditorHostWindow() = default;
  ~EditorHostWindow();
  EditorHostWindow(const EditorHostWindow&) = delete;
  EditorHostWindow& operator=(const EditorHostWindow&) = delete;

  // Connects to $DISPLAY and maps a top-level window (Windows: shows one);
  // false with error set.
  bool Create(const std::string& title, int width, int height, std::string& error);
  // The parent for the editor: an X11 Window id or an HWND.
  uintptr_t Window() const;

  // Waits up to ms for the window's events (those of the whole thread on
  // Windows, whose message loop also runs the plug-in's timers).
  void WaitForEvents(int ms);
  // Handles the window's events; false once the user closed the window.
  bool ProcessEvents();
  // Resizes the top-level window to its editor child when they differ.
  void FollowEditorSize();
  void Resize(int width, int height);
  // Size of the editor child (or of the window itself without a child).
  bool ContentSize(int& width, int& height);
  // Writes the editor's pixels as they are on screen; false with error set.
  bool SaveScreenshot(const std::string& path, int& width, int& height, std::string& error);

private:
#ifdef _WIN32
  void* EditorChild();

  void* mWindow = nullptr; // HWND
#else
  unsigned long EditorChild();

  Display* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mDeleteAtom = 0;
#endif
  int mWidth = 0, mHeight = 0;
  bool mClosed = false;
};
