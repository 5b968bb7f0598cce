#pragma once
// The editor half of Halvorine: the graphics factory and the layout that the
// constructor installs in the platform's editor delegate, the tags through
// which the indicator refresh (OnIdle) finds its controls, and the two
// trim-reset actions of the layout's buttons.

class Halvorine;
class IControl;
class IGraphics;

// Tags of the 36 indicators, k = 0..11 for channels 1..12.
enum ECtrlTags
{
  kCtrlTagAttnMeter1 = 0,  // + k: attenuation bar
  kCtrlTagPeakMeter1 = 12, // + k: held-attenuation marker over the bar
  kCtrlTagOutputLED1 = 24, // + k: output LED
  kNumCtrlTags = 36
};

constexpr int kEditorFPS = 60;
constexpr float kEditorMinScale = 0.67f;
constexpr float kEditorMaxScale = 1.5f;

// Creates the 700 x 470 drawing surface for this build's operating-system
// rules (EditorRules.h). The platform's editor delegate owns the result.
IGraphics* MakeEditorGraphics(Halvorine& plug);

// Fills a new, empty surface: background, font, corner resizer, the 92
// controls in their attach order, draw-scale limits, mouse-over tracking.
void LayoutEditor(Halvorine& plug, IGraphics* pGraphics);

// End-of-animation actions of the two reset buttons: the twelve drive trims
// (ceiling trims) go back to their defaults, the processor's trim members
// follow at once, every control shows the current values, and each trim that
// changed is reported to the host as one edit from the editor.
struct ResetDriveTrims
{
  Halvorine* mPlug;
  void operator()(IControl* pCaller) const;
};

struct ResetCeilingTrims
{
  Halvorine* mPlug;
  void operator()(IControl* pCaller) const;
};
