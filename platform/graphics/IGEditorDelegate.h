#pragma once
// Editor delegate whose editor is an IGraphics surface. The plug-in installs a
// graphics factory and a layout function; the surface is created on
// OpenWindow and deleted on CloseWindow, and its size and draw scale are
// remembered between openings. A plug-in base derives from it unless the
// build has no graphics (IPluginBase.h).

#include <functional>

#include "../core/IEditorDelegate.h"

class IGraphics;

class IGEditorDelegate : public IEditorDelegate
{
public:
  using GraphicsFactory = std::function<IGraphics*()>;
  using LayoutFunction = std::function<void(IGraphics*)>;

  explicit IGEditorDelegate(int nParams);
  ~IGEditorDelegate() override;

  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;
  // Redraws every control bound to paramIdx, whatever its value.
  void RedrawParamControls(int paramIdx);

  IGraphics* GetUI() const { return mGraphics; }
  // Creates the surface (no window) and runs the layout: what OpenWindow does
  // before attaching a window. Used by tests and off-screen rendering.
  IGraphics* CreateGraphics();
  void DestroyGraphics();
  void LayoutUI(IGraphics* pGraphics);

  // A right-button press on a control bound to paramIdx, at (x, y) in
  // logical pixels: show the host's context menu for that parameter. The
  // control never sees the press. False: no menu was shown.
  virtual bool PopupHostContextMenuForParam(int /*paramIdx*/, float /*x*/, float /*y*/) { return false; }

  GraphicsFactory mMakeGraphicsFunc; // null: a plain surface of the editor size
  LayoutFunction mLayoutFunc;        // null: nothing attached

protected:
  void ShowCurrentParamValues();

  IGraphics* mGraphics = nullptr;
  int mLastWidth = 0;
  int mLastHeight = 0;
  float mLastScale = 0.f; // 0: nothing remembered yet
};
