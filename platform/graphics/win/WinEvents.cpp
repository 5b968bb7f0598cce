// Window messages -> IGraphics entry points (logical coordinates).

#include "WinInclude.h"

#include "IGraphicsWin.h"

namespace
{
IMouseMod ModFromKeys(WPARAM keys, bool left, bool right)
{
  // Alt does not come with mouse messages: ask the keyboard.
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  return IMouseMod(left, right, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0, alt);
}
} // namespace

intptr_t IGraphicsWin::HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam)
{
  HWND hWnd = static_cast<HWND>(mWnd);
  if (HandleMouse(msg, wParam, lParam)) return msg == WM_SETCURSOR ? TRUE : 0;
  switch (msg)
  {
    case WM_TIMER:
      if (wParam == kRedrawTimerId) OnRedrawTimer();
      return 0;
    case WM_ERASEBKGND: return 1; // the picture covers everything
    case WM_PAINT:
    {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hWnd, &ps);
      // Whatever is pending first, so the window never shows a stale part.
      IRECTList pending;
      OnFrame(pending);
      const RECT& r = ps.rcPaint;
      CopyToWindow(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_CTLCOLOREDIT:
      if (mEditWnd && reinterpret_cast<HWND>(lParam) == static_cast<HWND>(mEditWnd))
      {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const IColor& fg = mEditText.mTextEntryFGColor;
        const IColor& bg = mEditText.mTextEntryBGColor;
        SetTextColor(dc, RGB(fg.R, fg.G, fg.B));
        SetBkColor(dc, RGB(bg.R, bg.G, bg.B));
        return reinterpret_cast<intptr_t>(mEditBrush);
      }
      break;
    case WM_APP:
    case WM_APP + 1:
      // From the text field's own procedure, posted so that the field is never
      // destroyed while it handles a message: confirm (WM_APP) or cancel.
      if (mEditWnd && wParam == mEditGeneration)
      {
        if (msg == WM_APP)
          CommitTextEntry();
        else
          CancelTextEntry();
      }
      return 0;
    case WM_DESTROY:
      // Our window goes (the host may have destroyed its own first).
      KillTimer(hWnd, kRedrawTimerId);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
      OnWindowGone();
      return DefWindowProcW(hWnd, msg, wParam, lParam);
    default: break;
  }
  return DefWindowProcW(hWnd, msg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

bool IGraphicsWin::HandleMouse(unsigned msg, uintptr_t wParam, intptr_t lParam)
{
  HWND hWnd = static_cast<HWND>(mWnd);
  const float s = GetBackingPixelScale();
  const float x = GET_X_LPARAM(lParam) / s, y = GET_Y_LPARAM(lParam) / s;
  switch (msg)
  {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    {
      // The field keeps the keyboard while it is open; a press elsewhere
      // confirms it (IGraphics::OnMouseDown).
      if (!mEditWnd) SetFocus(hWnd);
      SetCapture(hWnd);
      mLastX = x;
      mLastY = y;
      OnMouseDown(x, y, ModFromKeys(wParam, msg == WM_LBUTTONDOWN, msg == WM_RBUTTONDOWN));
      return true;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      // The second press of a double click: no press of its own.
      SetCapture(hWnd);
      mLastX = x;
      mLastY = y;
      OnMouseDblClick(x, y, ModFromKeys(wParam, msg == WM_LBUTTONDBLCLK, msg == WM_RBUTTONDBLCLK));
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    {
      mLastX = x;
      mLastY = y;
      // The release ends the gesture before the capture goes (which would end it here).
      OnMouseUp(x, y, ModFromKeys(wParam, msg == WM_LBUTTONUP, msg == WM_RBUTTONUP));
      if (GetCapture() == hWnd) ReleaseCapture();
      return true;
    }
    case WM_MOUSEMOVE:
    {
      const bool left = (wParam & MK_LBUTTON) != 0, right = (wParam & MK_RBUTTON) != 0;
      if ((left || right) && GetCapture() == hWnd)
      {
        if (x != mLastX || y != mLastY) OnMouseDrag(x, y, x - mLastX, y - mLastY, ModFromKeys(wParam, left, right));
      }
      else
      {
        if (!mTrackingLeave)
        {
          TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hWnd, 0};
          mTrackingLeave = TrackMouseEvent(&tme) != 0;
        }
        OnMouseOver(x, y, ModFromKeys(wParam, false, false));
      }
      mLastX = x;
      mLastY = y;
      return true;
    }
    case WM_MOUSELEAVE:
      mTrackingLeave = false;
      if (GetCapture() != hWnd) OnMouseOut();
      return true;
    case WM_CAPTURECHANGED:
      // Capture taken away mid-drag (another window, a dialog): end the
      // gesture where the pointer last was, so the host sees its end.
      if (reinterpret_cast<HWND>(lParam) != hWnd && GetCapturedControl())
        OnMouseUp(mLastX, mLastY, ModFromKeys(0, true, false));
      return true;
    case WM_MOUSEWHEEL:
    {
      // Wheel positions come in screen coordinates.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hWnd, &p);
      const float delta = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
      OnMouseWheel(p.x / s, p.y / s, ModFromKeys(GET_KEYSTATE_WPARAM(wParam), false, false), delta);
      return true;
    }
    case WM_SETCURSOR:
      if (mCursorHiddenNow && LOWORD(lParam) == HTCLIENT)
      {
        SetCursor(nullptr);
        return true;
      }
      return false;
    default: return false;
  }
}
