#pragma once
// The editor side of a plug-in: parameter list, editor-side hooks and the calls
// through which an editor edits parameters. Formats override the Inform* calls.

#include <memory>
#include <vector>

#include "IParam.h"
#include "IPlugConstants.h"

class IEditorDelegate
{
public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  int NParams() const { return static_cast<int>(mParams.size()); }
  IParam* GetParam(int paramIdx) { return (paramIdx >= 0 && paramIdx < NParams()) ? mParams[paramIdx].get() : nullptr; }
  const IParam* GetParam(int paramIdx) const
  {
    return (paramIdx >= 0 && paramIdx < NParams()) ? mParams[paramIdx].get() : nullptr;
  }

  // Editor-side hook after a parameter change reaches the editor side.
  virtual void OnParamChangeUI(int /*paramIdx*/, EParamSource /*source*/) {}
  // After a state or preset restore: push every value to the editor's controls
  // (SendParameterValueFromDelegate with each normalised value, index order).
  virtual void OnRestoreState();

  // Editor -> plug-in: store, inform the host and run the processing hook.
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;
  // Plug-in -> editor: set the controls bound to paramIdx; informs nobody.
  virtual void SendParameterValueFromDelegate(int paramIdx, double /*value*/, bool /*normalized*/)
  {
    OnParamChangeUI(paramIdx, kSourceDelegate);
  }

  // Editor window. OpenWindow returns the platform view or nullptr.
  virtual void* OpenWindow(void* /*pParent*/) { return nullptr; }
  virtual void CloseWindow() {}
  // The editor asks the host for a new size (logical size times draw scale).
  virtual bool EditorResizeFromUI(int /*viewWidth*/, int /*viewHeight*/) { return false; }
  // Editor size from the construction record.
  virtual int GetEditorWidth() const = 0;
  virtual int GetEditorHeight() const = 0;

protected:
  std::vector<std::unique_ptr<IParam>> mParams;
};
