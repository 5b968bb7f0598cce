#pragma once
// State of the typed-entry field an IGraphics draws over a control.

#include <string>

#include "IGraphics.h"

struct IGraphics::TextEntry
{
  bool mOpen = false;
  IControl* mControl = nullptr;
  int mValIdx = 0;
  IRECT mRECT;
  IText mText;
  std::string mStr;
  size_t mCursor = 0;
  bool mAllSelected = false; // the initial text is selected: typing replaces it
  bool mDirty = false;       // mDirtyRECT needs redrawing (opened, edited or closed)
  bool mPlatform = false;    // the window shows a native field (mStr is read back on confirm)
  IRECT mDirtyRECT;
};
