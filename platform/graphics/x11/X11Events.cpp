// X events -> IGraphics entry points (logical coordinates).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "IGraphicsX11.h"

namespace
{
// Shift, Control and Mod1 come from the X state mask; the caller decides which buttons count, so
// wheel and hover pass false for both.
IMouseMod ModFromState(unsigned state, bool left, bool right)
{
  return IMouseMod(left, right, (state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}

// Keysyms with a non-text meaning, keypad variants included, map to virtual keys; any other gives
// kVK_NONE, and the caller then relies on the character text.
int VirtualKey(KeySym sym)
{
  switch (sym)
  {
    case XK_Return:
    case XK_KP_Enter: return kVK_RETURN;
    case XK_Escape: return kVK_ESCAPE;
    case XK_BackSpace: return kVK_BACK;
    case XK_Delete:
    case XK_KP_Delete: return kVK_DELETE;
    case XK_Tab: return kVK_TAB;
    case XK_Left:
    case XK_KP_Left: return kVK_LEFT;
    case XK_Right:
    case XK_KP_Right: return kVK_RIGHT;
    case XK_Up:
    case XK_KP_Up: return kVK_UP;
    case XK_Down:
    case XK_KP_Down: return kVK_DOWN;
    case XK_Home:
    case XK_KP_Home: return kVK_HOME;
    case XK_End:
    case XK_KP_End: return kVK_END;
    case XK_space: return kVK_SPACE;
    default: return kVK_NONE;
  }
}

// XLookupString yields Latin-1; the text entry takes UTF-8.
void Latin1ToUTF8(unsigned char c, char out[5])
{
  // Below 0x80 the byte passes as ASCII; above, it becomes two bytes, e.g. 0xE9 gives 0xC3 (0xC0 |
  // 3) and 0xA9 (0x80 | 0x29). A zero byte always ends out, so at most three of its five bytes are
  // used.
  if (c < 0x80)
  {
    out[0] = static_cast<char>(c);
    out[1] = 0;
  }
  else
  {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    out[2] = 0;
  }
}
} // namespace

void IGraphicsX11::HandleEvent(XEvent& e)
{
  if (e.xany.window != mWindow) return;
  switch (e.type)
  {
    case Expose:
      // Only the last Expose of a series repaints, and BlitAll copies the whole window, so one
      // copy covers every exposed region.
      if (e.xexpose.count == 0) BlitAll();
      break;
    case ButtonPress: HandleButton(e, true); break;
    case ButtonRelease: HandleButton(e, false); break;
    case MotionNotify: HandleMotion(e); break;
    case LeaveNotify:
      // Grab and ungrab crossings come with every press and release.
      if (e.xcrossing.mode == NotifyNormal && mButtonsDown == 0) OnMouseOut();
      break;
    case KeyPress: HandleKey(e, true); break;
    case KeyRelease: HandleKey(e, false); break;
    case DestroyNotify:
      // The host destroyed our parent (and so us) before closing the editor.
      mWindow = 0;
      break;
    default: break;
  }
}

void IGraphicsX11::HandleButton(XEvent& e, bool press)
{
  const XButtonEvent& b = e.xbutton;
  const float s = GetBackingPixelScale();
  // X gives device pixels; dividing by the backing scale turns a click at (200, 100) at scale 2
  // into (100, 50) for the controls.
  const float x = b.x / s, y = b.y / s;
  mLastX = x;
  mLastY = y;

  // Buttons 4 and 5 are the vertical wheel: one step up or down per press, with their releases
  // ignored.
  if (b.button == Button4 || b.button == Button5)
  {
    if (press) OnMouseWheel(x, y, ModFromState(b.state, false, false), b.button == Button4 ? 1.f : -1.f);
    return;
  }
  if (b.button < Button1 || b.button > Button3) return; // horizontal wheel and extra buttons
  const bool left = b.button == Button1, right = b.button == Button3;
  const IMouseMod mod = ModFromState(b.state, left, right);
  // Buttons 1..3 set bits 1..3 (values 2, 4, 8) of mButtonsDown; bit 0 stays unused.
  const unsigned bit = 1u << b.button;

  if (press)
  {
    mButtonsDown |= bit;
    // A press is double when it repeats the last button within mDoubleClickMs and within 4 device
    // pixels of it; mLastPressWasDouble turns a third quick press back into a plain down, so fast
    // presses go single, double, single.
    const bool dbl = !mLastPressWasDouble && b.button == mLastPressButton &&
                     b.time - mLastPressTime <= static_cast<unsigned long>(mDoubleClickMs) &&
                     std::abs(b.x - mLastPressDevX) <= 4 && std::abs(b.y - mLastPressDevY) <= 4;
    mLastPressTime = b.time;
    mLastPressButton = b.button;
    mLastPressDevX = b.x;
    mLastPressDevY = b.y;
    mLastPressWasDouble = dbl;
    if (dbl)
      OnMouseDblClick(x, y, mod);
    else
      OnMouseDown(x, y, mod);
    // A press with a text entry open takes X keyboard focus, so typing reaches HandleKey.
    if (IsTextEntryOpen()) TakeKeyboardFocus();
  }
  else
  {
    mButtonsDown &= ~bit;
    OnMouseUp(x, y, mod);
  }
}

void IGraphicsX11::HandleMotion(XEvent& e)
{
  const XMotionEvent& m = e.xmotion;
  const float s = GetBackingPixelScale();
  const float x = m.x / s, y = m.y / s;
  const bool left = (m.state & Button1Mask) != 0, right = (m.state & Button3Mask) != 0;
  // A drag needs both a press recorded in this window and a button still held by X's state;
  // otherwise the motion counts as hover. Deltas are logical, measured from the last button or
  // motion event.
  if (mButtonsDown != 0 && (m.state & (Button1Mask | Button2Mask | Button3Mask)) != 0)
    OnMouseDrag(x, y, x - mLastX, y - mLastY, ModFromState(m.state, left, right));
  else
    OnMouseOver(x, y, ModFromState(m.state, false, false));
  mLastX = x;
  mLastY = y;
}

void IGraphicsX11::HandleKey(XEvent& e, bool press)
{
  char buf[8] = {};
  KeySym sym = NoSymbol;
  const int n = XLookupString(&e.xkey, buf, sizeof buf - 1, &sym, nullptr);
  const int vk = VirtualKey(sym);
  char utf8[5] = {};
  // Control characters travel as virtual keys only.
  if (n == 1 && static_cast<unsigned char>(buf[0]) >= 0x20 && buf[0] != 0x7F)
    Latin1ToUTF8(static_cast<unsigned char>(buf[0]), utf8);
  // Keys with neither a virtual key nor printable text, such as bare modifiers, are dropped.
  if (vk == kVK_NONE && utf8[0] == 0) return;
  const unsigned st = e.xkey.state;
  // Key events are reported at the last pointer position seen by button or motion events.
  const IKeyPress key(utf8, vk, (st & ShiftMask) != 0, (st & ControlMask) != 0, (st & Mod1Mask) != 0);
  if (press)
    OnKeyDown(mLastX, mLastY, key);
  else
    OnKeyUp(mLastX, mLastY, key);
}
