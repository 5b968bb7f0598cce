// The typed entry as a native EDIT control over the field IGraphics opens:
// the control's text style (its font registered with GDI, its size at the
// window's scale, its alignment and entry colours), the display text
// selected, at most the platform's entry length. Enter confirms, Escape
// cancels, leaving the field confirms.

#include "WinInclude.h"

#include "IGraphicsWin.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "../IGraphicsFonts.h"

namespace
{
constexpr UINT kMsgConfirm = WM_APP;
constexpr UINT kMsgCancel = WM_APP + 1;

std::wstring Widen(const std::string& s)
{
  if (s.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n);
  return out;
}

std::string Narrow(const std::wstring& s)
{
  if (s.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// The registered fonts handed to GDI, which cannot see the graphics layer's
// FreeType faces: font name -> family name for CreateFont ("" when the font
// is not registered or GDI refused it). Kept for the life of the process,
// like the registry's own faces.
std::mutex sGdiMutex;
std::map<std::string, std::wstring> sGdiFamilies;

std::wstring GdiFamily(const std::string& fontID)
{
  std::lock_guard<std::mutex> lock(sGdiMutex);
  auto it = sGdiFamilies.find(fontID);
  if (it != sGdiFamilies.end()) return it->second;
  std::wstring family;
  const unsigned char* pData = nullptr;
  size_t size = 0;
  std::string name;
  if (IGraphicsFonts::GetFontData(fontID, pData, size, name))
  {
    DWORD nFonts = 0;
    if (AddFontMemResourceEx(const_cast<unsigned char*>(pData), static_cast<DWORD>(size), nullptr, &nFonts) && nFonts)
      family = Widen(name);
  }
  sGdiFamilies[fontID] = family;
  return family;
}
} // namespace

struct WinTextEntryAccess
{
  static LRESULT CALLBACK EditProc(HWND hEdit, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    auto* g = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrW(hEdit, GWLP_USERDATA));
    const auto original = reinterpret_cast<WNDPROC>(g->mEditProc);
    // Only the live field asks for a confirm; one being removed stays quiet.
    const bool live = g->mEditWnd == hEdit && g->mWnd;
    auto post = [&](UINT what) { PostMessageW(static_cast<HWND>(g->mWnd), what, g->mEditGeneration, 0); };
    switch (msg)
    {
      case WM_GETDLGCODE:
        // Enter and Escape are ours even inside a host's dialog.
        return CallWindowProcW(original, hEdit, msg, wParam, lParam) | DLGC_WANTALLKEYS;
      case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE)
        {
          if (live) post(wParam == VK_RETURN ? kMsgConfirm : kMsgCancel);
          return 0;
        }
        break;
      case WM_CHAR:
        if (wParam == L'\r' || wParam == 27) return 0; // handled as keys; no beep
        break;
      case WM_KILLFOCUS:
        if (live) post(kMsgConfirm);
        break;
      default: break;
    }
    return CallWindowProcW(original, hEdit, msg, wParam, lParam);
  }
};

bool IGraphicsWin::CreatePlatformTextEntry(const IRECT& bounds, const IText& text, const std::string& str)
{
  HWND parent = static_cast<HWND>(mWnd);
  if (!parent) return false;
  RemovePlatformTextEntry();
  mEditBounds = bounds;
  mEditText = text;

  const float s = GetBackingPixelScale();
  const std::wstring family = GdiFamily(text.mFont);
  // A negative height asks for that character (em) height in pixels.
  HFONT font = CreateFontW(-std::max(1, static_cast<int>(std::lround(text.mSize * s))), 0, 0, 0, FW_NORMAL, FALSE,
                           FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           DEFAULT_PITCH, family.c_str());
  DWORD align = ES_CENTER;
  if (text.mAlign == EAlign::Near) align = ES_LEFT;
  if (text.mAlign == EAlign::Far) align = ES_RIGHT;
  HWND edit = CreateWindowExW(0, L"EDIT", Widen(str).c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, 0, 0, 1,
                              1, parent, nullptr, static_cast<HINSTANCE>(mInstance), nullptr);
  if (!edit)
  {
    if (font) DeleteObject(font);
    return false;
  }
  const IColor& bg = text.mTextEntryBGColor;
  mEditBrush = CreateSolidBrush(RGB(bg.R, bg.G, bg.B));
  mEditFont = font;
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(edit, EM_LIMITTEXT, DEFAULT_TEXT_ENTRY_LEN, 0);
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  mEditProc = SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinTextEntryAccess::EditProc));
  mEditWnd = edit;
  ++mEditGeneration;
  PositionTextEntry();
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return true;
}

void IGraphicsWin::PositionTextEntry()
{
  HWND edit = static_cast<HWND>(mEditWnd);
  if (!edit) return;
  const float s = GetBackingPixelScale();
  const int l = static_cast<int>(std::lround(mEditBounds.L * s)), r = static_cast<int>(std::lround(mEditBounds.R * s));
  const int t = static_cast<int>(std::lround(mEditBounds.T * s)), b = static_cast<int>(std::lround(mEditBounds.B * s));
  // One line of text, centred vertically in the field (whose background the
  // surface paints in the same colour); a line taller than the field fills it.
  int lineH = b - t;
  if (HDC dc = GetDC(edit))
  {
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(mEditFont));
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) lineH = std::min(lineH, static_cast<int>(tm.tmHeight));
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
  }
  SetWindowPos(edit, HWND_TOP, l, t + (b - t - lineH) / 2, r - l, lineH, SWP_NOACTIVATE);
}

std::string IGraphicsWin::GetPlatformTextEntryString()
{
  HWND edit = static_cast<HWND>(mEditWnd);
  if (!edit) return std::string();
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, &text[0], static_cast<int>(text.size()))));
  return Narrow(text);
}

void IGraphicsWin::RemovePlatformTextEntry()
{
  HWND edit = static_cast<HWND>(mEditWnd);
  mEditWnd = nullptr; // from here on the field's procedure posts nothing
  ++mEditGeneration;
  // The field is gone already when the host destroyed the windows first.
  if (edit && IsWindow(edit))
  {
    if (GetFocus() == edit && mWnd) SetFocus(static_cast<HWND>(mWnd));
    DestroyWindow(edit);
  }
  if (mEditFont) DeleteObject(static_cast<HGDIOBJ>(mEditFont));
  if (mEditBrush) DeleteObject(static_cast<HGDIOBJ>(mEditBrush));
  mEditFont = mEditBrush = nullptr;
}
