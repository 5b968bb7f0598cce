// The graphics factory and the layout: the editor's surface and its 92
// controls, attached in drawing order.

#include "EditorRules.h"
#include "Halvorine.h"
#include "HalvorineEditor.h"
#include "IControls.h"
#include "IGraphics.h"
#include "IKnobControl.h"
#include "ISliderControl.h"

namespace
{
// Rows of the twelve channels are this far apart.
constexpr float kRowPitch = 20.f;
// Passed as each slider's trackLength, so it sets how far along the track the mouse is answered,
// not the width at which the track picture is drawn.
constexpr float kSliderTrackLength = 130.f;
// The top edge of every knob; AttachKnob takes the width and height from one frame of the knob's
// filmstrip.
constexpr float kKnobTop = 298.f;

// The bounds are exactly one frame of the nFrames-frame strip, with its top-left corner at (x,
// kKnobTop); the knob writes its value from 12 above that bottom edge to 5 below it.
void AttachKnob(IGraphics* g, const char* fileName, int nFrames, float x, int paramIdx)
{
  const IBitmap bitmap = g->LoadBitmap(fileName, nFrames);
  const IRECT bounds(x, kKnobTop, x + float(bitmap.FW()), kKnobTop + float(bitmap.FH()));
  g->AttachControl(new IKnobControl(bounds, bitmap, paramIdx, KnobTextStyle()));
}

// Twelve sliders, with channel k+1 bound to parameter firstParam + k and row k at y = 46 + 20k, so
// the last row sits at 266.
void AttachSliderColumn(IGraphics* g, float x, int firstParam, const IBitmap& handle, const IBitmap& track)
{
  for (int k = 0; k < kNumChannels; ++k)
    g->AttachControl(new ISliderControl(x, 46.f + kRowPitch * k, kSliderTrackLength, handle, track, firstParam + k,
                                        EDirection::Horizontal, 1.0, SliderTextStyle()));
}

// Parameterless bitmap controls tagged firstTag + k, the tags OnIdle uses to find them; one strip
// is loaded per column and given to all twelve.
void AttachIndicatorColumn(IGraphics* g, const char* fileName, int nFrames, float x, float y, int firstTag)
{
  const IBitmap bitmap = g->LoadBitmap(fileName, nFrames);
  for (int k = 0; k < kNumChannels; ++k)
    g->AttachControl(new IBitmapControl(x, y + kRowPitch * k, bitmap, kNoParameter, EBlend::Default), firstTag + k);
}

// Rows at 44 + 20k, two pixels above the slider rows.
void AttachSwitchColumn(IGraphics* g, const IBitmap& bitmap, float x, int firstParam)
{
  for (int k = 0; k < kNumChannels; ++k)
    g->AttachControl(new IBSwitchControl(x, 44.f + kRowPitch * k, bitmap, firstParam + k));
}
} // namespace

IGraphics* MakeEditorGraphics(Halvorine& plug)
{
  IGraphics* pGraphics = MakeGraphics(plug, kPlugWidth, kPlugHeight, kEditorFPS, 1.f);
  if (kWindowsRules)
  {
    // The Windows surface takes its images and font from the library's own
    // resources and sizes its typed entry at 4/3.
    pGraphics->SetWindowsTextEntry(true);
  }
  else
  {
    pGraphics->SetBundleID(kPlugBundleID);
    pGraphics->SetSharedResourcesSubPath(kPlugSharedResourcesSubPath);
  }
  return pGraphics;
}

void LayoutEditor(Halvorine& plug, IGraphics* g)
{
  g->AttachBackground("Background.png");
  g->LoadFont("Poppins-Medium", "Poppins-Medium.ttf");
  g->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, 17.f);

  // The peak column sits at the same place as the attenuation column and is attached after it, so
  // each held-attenuation marker is drawn over its bar.
  AttachIndicatorColumn(g, "AttnMeter.png", 101, 169.f, 50.f, kCtrlTagAttnMeter1);
  AttachIndicatorColumn(g, "PeakMeter.png", 101, 169.f, 50.f, kCtrlTagPeakMeter1);
  AttachIndicatorColumn(g, "BlueLED.png", 2, 430.f, 48.f, kCtrlTagOutputLED1);

  // One two-frame strip serves both reset buttons and the solo column; each button's reset action
  // runs when its click animation ends and holds a pointer to plug.
  const IBitmap smallBtn = g->LoadBitmap("SmallBtn.png", 2);
  g->AttachControl(new IBButtonControl(36.f, 318.f, smallBtn, DefaultClickActionFunc))
    ->SetAnimationEndActionFunction(ResetDriveTrims{&plug});
  g->AttachControl(new IBButtonControl(488.f, 318.f, smallBtn, DefaultClickActionFunc))
    ->SetAnimationEndActionFunction(ResetCeilingTrims{&plug});
  AttachSwitchColumn(g, smallBtn, 624.f, kSolo1);
  AttachSwitchColumn(g, g->LoadBitmap("SmallRedBtn.png", 2), 662.f, kByp1);

  AttachKnob(g, "Knob.png", 100, 324.f, kRelease);
  AttachKnob(g, "BDKnob.png", 101, 594.f, kOutTrim);
  AttachKnob(g, "BDKnob1020.png", 100, 132.f, kGain);
  AttachKnob(g, "RevKnob.png", 100, 228.f, kCeiling);

  g->AttachControl(new IBSwitchControl(614.f, 406.f, g->LoadBitmap("Btn.png", 2), kBypass));

  const IBitmap handle = g->LoadBitmap("Slider.png", 1);
  const IBitmap track = g->LoadBitmap("SliderBkg.png", 1);
  AttachSliderColumn(g, 20.f, kDrive1, handle, track);
  AttachSliderColumn(g, 476.f, kCTrim1, handle, track);

  g->AttachControl(new IBSwitchControl(420.f, 318.f, g->LoadBitmap("ABBtn.png", 2), kABRelease));

  g->SetDrawScaleLimits(kEditorMinScale, kEditorMaxScale);
  g->EnableMouseOver(true);
  g->EnableTooltips(true);
}
