#pragma once
// Mouse scripts for the knob and slider tables: what a user does, step by
// step, run through the editor surface's entry points.

#include <cmath>
#include <string>
#include <vector>

#include "EditorFixture.h"

struct MouseStep
{
  enum EOp
  {
    kPoint,
    kPress,
    kMove,
    kRelease,
    kWheel,
    kDoubleClick
  } op;
  float a = 0.f, b = 0.f; // point/press/double click: position; move: dX, dY; wheel: delta
  IMouseMod mod;
};

// The pointer moves there with no button held.
inline MouseStep Point(float x, float y) { return {MouseStep::kPoint, x, y, IMouseMod()}; }
inline MouseStep Press(float x, float y, IMouseMod mod = IMouseMod(true)) { return {MouseStep::kPress, x, y, mod}; }
inline MouseStep Move(float dX, float dY, IMouseMod mod = IMouseMod(true)) { return {MouseStep::kMove, dX, dY, mod}; }
inline MouseStep Release() { return {MouseStep::kRelease, 0.f, 0.f, IMouseMod(true)}; }
inline MouseStep Wheel(float d, IMouseMod mod = IMouseMod()) { return {MouseStep::kWheel, d, 0.f, mod}; }
inline MouseStep DoubleClick(float x, float y) { return {MouseStep::kDoubleClick, x, y, IMouseMod(true)}; }

constexpr IMouseMod kAlt(true, false, false, false, true);
constexpr IMouseMod kShift(true, false, true, false, false);
constexpr IMouseMod kControl(true, false, false, true, false);
constexpr IMouseMod kShiftOnly(false, false, true, false, false);

class MouseScriptFixture : public EditorFixture
{
protected:
  // Runs the script; the wheel turns where the pointer last was.
  void Run(const std::vector<MouseStep>& script)
  {
    for (const MouseStep& s : script)
    {
      switch (s.op)
      {
        case MouseStep::kPoint:
          mMouseX = s.a;
          mMouseY = s.b;
          UI().OnMouseOver(s.a, s.b, s.mod);
          break;
        case MouseStep::kPress: Down(s.a, s.b, s.mod); break;
        case MouseStep::kMove: DragBy(s.a, s.b, s.mod); break;
        case MouseStep::kRelease: Up(s.mod); break;
        case MouseStep::kWheel: UI().OnMouseWheel(mMouseX, mMouseY, s.mod, s.a); break;
        case MouseStep::kDoubleClick:
          mMouseX = s.a;
          mMouseY = s.b;
          UI().OnMouseDblClick(s.a, s.b, s.mod);
          break;
      }
    }
  }
};
