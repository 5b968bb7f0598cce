// The typed-entry field: opened by IControl::PromptUserInput, edited by key
// events from the window, drawn by the surface over everything else; or a
// native text field of the window, read back when it is confirmed.

#include <algorithm>

#include "IGEditorDelegate.h"
#include "../core/IParam.h"
#include "IGraphicsTextEntry.h"

// Returns without opening anything when the control has no parameter at valIdx. An entry that is
// already open is cancelled first, which marks its old area for redrawing.
void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx)
{
  const IParam* pParam = control.GetParam(valIdx);
  if (!pParam) return;
  if (mTextEntry->mOpen) CancelTextEntry();

  TextEntry& te = *mTextEntry;
  te.mOpen = true;
  te.mControl = &control;
  te.mValIdx = valIdx;
  te.mRECT = bounds;
  te.mText = control.GetText();
  // The text is always centred vertically, whatever the control's own style.
  te.mText.mVAlign = EVAlign::Middle;
  te.mStr.clear();
  pParam->GetDisplay(te.mStr); // without the label
  // The cursor starts at the end with everything selected, so the first printable key replaces the
  // whole string.
  te.mCursor = te.mStr.size();
  te.mAllSelected = true;
  te.mDirty = true;
  te.mDirtyRECT = bounds;
  // When this reports a native field, CommitTextEntry reads the string back from the window
  // instead of using mStr.
  te.mPlatform = CreatePlatformTextEntry(bounds, te.mText, te.mStr);
}

bool IGraphics::IsTextEntryOpen() const { return mTextEntry->mOpen; }
const std::string& IGraphics::GetTextEntryString() const { return mTextEntry->mStr; }
// A closed entry reports the all-zero rectangle.
IRECT IGraphics::GetTextEntryRECT() const { return mTextEntry->mOpen ? mTextEntry->mRECT : IRECT(); }
const IText& IGraphics::GetTextEntryText() const { return mTextEntry->mText; }

void IGraphics::CancelTextEntry()
{
  TextEntry& te = *mTextEntry;
  if (!te.mOpen) return;
  te.mOpen = false;
  te.mControl = nullptr;
  te.mDirty = true;
  te.mDirtyRECT = te.mRECT;
  if (te.mPlatform)
  {
    // The flag is cleared before the native field is removed.
    te.mPlatform = false;
    RemovePlatformTextEntry();
  }
}

void IGraphics::CommitTextEntry()
{
  TextEntry& te = *mTextEntry;
  if (!te.mOpen) return;
  // Must read the native field before CancelTextEntry removes it.
  if (te.mPlatform) te.mStr = GetPlatformTextEntryString();
  IControl* pControl = te.mControl;
  const int valIdx = te.mValIdx;
  // Control, index and string are copied because CancelTextEntry clears mControl.
  const std::string str = te.mStr;
  CancelTextEntry();
  if (!pControl) return;

  if (const IParam* pParam = pControl->GetParam(valIdx))
  {
    // The parsed value is clamped to the parameter's range before it is normalised.
    const double value = std::clamp(pParam->StringToValue(str.c_str()), pParam->GetMin(), pParam->GetMax());
    const int paramIdx = pControl->GetParamIdx(valIdx);
    // One edit gesture around the change, as for a mouse edit.
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
    pControl->SetValueFromUserInput(pParam->ToNormalized(value), valIdx);
    mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
  }
  else
    pControl->OnTextEntryCompletion(str.c_str(), valIdx);
}

// Every path returns true, so each key reaches the field while it is open.
bool IGraphics::TextEntryKey(const IKeyPress& key)
{
  TextEntry& te = *mTextEntry;
  auto edited = [&te] {
    te.mDirty = true;
    te.mDirtyRECT = te.mRECT;
  };

  switch (key.VK)
  {
    case kVK_RETURN: CommitTextEntry(); return true;
    case kVK_ESCAPE: CancelTextEntry(); return true;
    case kVK_BACK:
    case kVK_DELETE:
      // With everything selected, Back and Delete both empty the string.
      if (te.mAllSelected)
      {
        te.mStr.clear();
        te.mCursor = 0;
      }
      else if (key.VK == kVK_BACK && te.mCursor > 0)
        te.mStr.erase(--te.mCursor, 1);
      else if (key.VK == kVK_DELETE && te.mCursor < te.mStr.size())
        te.mStr.erase(te.mCursor, 1);
      te.mAllSelected = false;
      edited();
      return true;
    case kVK_LEFT:
      if (!te.mAllSelected && te.mCursor > 0) te.mCursor--;
      // A selection collapses to the start on Left and to the end on Right.
      if (te.mAllSelected) te.mCursor = 0;
      te.mAllSelected = false;
      edited();
      return true;
    case kVK_RIGHT:
      if (!te.mAllSelected && te.mCursor < te.mStr.size()) te.mCursor++;
      if (te.mAllSelected) te.mCursor = te.mStr.size();
      te.mAllSelected = false;
      edited();
      return true;
    case kVK_HOME:
    case kVK_END:
      te.mCursor = key.VK == kVK_HOME ? 0 : te.mStr.size();
      te.mAllSelected = false;
      edited();
      return true;
    default: break;
  }

  // Printable ASCII only: numbers, signs, units and display texts.
  const unsigned char c = static_cast<unsigned char>(key.utf8[0]);
  // Control characters, non-ASCII bytes, multi-byte characters and Ctrl combinations are swallowed
  // without any change.
  if (c < 0x20 || c > 0x7e || key.utf8[1] != '\0' || key.C) return true;
  if (te.mAllSelected)
  {
    te.mStr.clear();
    te.mCursor = 0;
    te.mAllSelected = false;
  }
  // When full, the key is dropped: with "1234567", typing '8' changes nothing.
  if (static_cast<int>(te.mStr.size()) < DEFAULT_TEXT_ENTRY_LEN)
  {
    te.mStr.insert(te.mCursor, 1, static_cast<char>(c));
    te.mCursor++;
  }
  edited();
  return true;
}
