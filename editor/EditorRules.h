#pragma once
// Operating-system rules of the editor. Each format's build names the one it
// follows (cmake/Deliverables.cmake): the VST3 bundle the macOS rules, the VST2
// library and the AAX model the Windows rules. Both branches compile in every
// build; the constant picks one.

#include "IGraphicsStructs.h"

class IControl;

#if defined(HALVORINE_WINDOWS_BUILD) == defined(HALVORINE_MACOS_BUILD)
#error "define exactly one of HALVORINE_WINDOWS_BUILD, HALVORINE_MACOS_BUILD"
#endif

#if defined(HALVORINE_WINDOWS_BUILD)
constexpr bool kWindowsRules = true;
#else
constexpr bool kWindowsRules = false;
#endif

// The typed entry's text is this much larger under the Windows rules.
constexpr double kWindowsEntryTextScale = 1.25;

// Opens the platform's typed entry for a value slot of the control. Under the
// Windows rules the entry (which copies the control's text style) gets the
// larger text; the control's own text keeps its size.
void PromptTypedEntry(IControl& control, int valIdx);

// Text styles of the knob (value centred at its foot) and of the slider
// (value right-aligned at the end of its track).
IText KnobTextStyle();
IText SliderTextStyle();
