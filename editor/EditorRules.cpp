/*
 * Editor text styling: the knob and slider value styles share one 17-point white font, and the
 * typed-entry prompt enlarges its entry text only under the Windows rules.
 */
#include "EditorRules.h"

#include "IControl.h"

namespace
{
constexpr const char* kEditorFont = "Poppins-Medium";
constexpr float kEditorTextSize = 17.f;
} // namespace

void PromptTypedEntry(IControl& control, int valIdx)
{
  const IText text = control.GetText();
  if (kWindowsRules)
  {
    IText entryText = text;
    // At the 1.25 scale, 17-point text becomes 21.25.
    entryText.mSize = static_cast<float>(static_cast<double>(text.mSize) * kWindowsEntryTextScale);
    control.SetText(entryText);
  }
  control.PromptUserInput(valIdx);
  // Restored after the prompt so the control keeps drawing at its own size.
  control.SetText(text);
}

IText KnobTextStyle()
{
  return IText(kEditorTextSize, COLOR_WHITE, kEditorFont, EAlign::Center, EVAlign::Bottom, 0.f,
               DEFAULT_TEXTENTRY_BGCOLOR, DEFAULT_TEXTENTRY_FGCOLOR);
}

IText SliderTextStyle()
{
  return IText(kEditorTextSize, COLOR_WHITE, kEditorFont, EAlign::Far, EVAlign::Middle, 0.f, DEFAULT_TEXTENTRY_BGCOLOR,
               DEFAULT_TEXTENTRY_FGCOLOR);
}
