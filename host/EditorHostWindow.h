#pragma once
// The host's side of an embedded editor on X11: a top-level window of our
// own whose single child is the plug-in's editor window. It follows the
// editor's size (an editor that rescales itself resizes its window) and can
// save what is on screen as a PNG.

#include <string>

typedef struct _XDisplay Display;

class EditorHostWindow
{
public:
  EditorHostWindow() = default;
  ~EditorHostWindow();
  EditorHostWindow(const EditorHostWindow&) = delete;
  EditorHostWindow& operator=(const EditorHostWindow&) = delete;

  // Connects to $DISPLAY and maps a top-level window; false with error set.
  bool Create(const std::string& title, int width, int height, std::string& error);
  unsigned long Window() const { return mWindow; }
  int ConnectionFd() const;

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
  unsigned long EditorChild();

  Display* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mDeleteAtom = 0;
  int mWidth = 0, mHeight = 0;
  bool mClosed = false;
};
