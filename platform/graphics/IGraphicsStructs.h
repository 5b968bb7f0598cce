/*
 * Value types shared by the drawing and control code: enums for alignment, direction, resizing and
 * blending, build-time defaults for text, colours and editing, and small structs for colour,
 * blend, text style, rectangle, mouse modifiers and key presses. IRECT carries most of the logic:
 * point containment is half-open, union skips an all-zero operand, and pixel alignment only ever
 * widens a rectangle. IRECTList is a growable list of IRECTs with a bounding union, in-place pixel
 * alignment and removal of rectangles that another one covers. None of these types holds resources
 * or shared state, so all copy freely.
 */
#pragma once
// Plain value types of the graphics layer: rectangles, colours, text styles,
// blends, mouse modifiers and key presses. Geometry is in logical pixels
// (origin top-left, y down) unless a name says "device".

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

enum class EAlign
{
  Near,
  Center,
  Far
};
enum class EVAlign
{
  Top,
  Middle,
  Bottom
};
enum class EDirection
{
  Vertical,
  Horizontal
};
enum class EUIResizerMode
{
  Scale = 0,
  Size = 1
};
enum class EBlend
{
  Default = 0,
  Clobber,
  SourceOver,
  SourceIn,
  SourceOut,
  SourceAtop,
  DestOver,
  DestIn,
  DestOut,
  DestAtop,
  Add,
  XOR
};

// The default text style (IText) is the plug-in's own: the build passes its
// font's name and size as PLUG_DEFAULT_FONT and PLUG_DEFAULT_TEXT_SIZE. An
// unregistered font name draws in a fallback face.
#ifndef PLUG_DEFAULT_FONT
#define PLUG_DEFAULT_FONT "sans-serif"
#endif
#ifndef PLUG_DEFAULT_TEXT_SIZE
#define PLUG_DEFAULT_TEXT_SIZE 14
#endif

constexpr int kNoValIdx = -1;
constexpr float DEFAULT_TEXT_SIZE = PLUG_DEFAULT_TEXT_SIZE;
constexpr const char* DEFAULT_FONT = PLUG_DEFAULT_FONT;
constexpr double DEFAULT_ANIMATION_DURATION = 100.0; // ms
// Longest string the typed-entry field accepts: once it holds this many characters, TextEntryKey
// drops further printable keys but still marks the field for redrawing.
constexpr int DEFAULT_TEXT_ENTRY_LEN = 7;
constexpr float PARAM_EDIT_W = 40.f;
constexpr float PARAM_EDIT_H = 16.f;
// Divisor for knob and slider drags: at 4.0, dragging across the whole drag span moves the value
// by 0.25; for example, 50 px on a 100 px knob moves it by 0.125.
constexpr double DEFAULT_GEARING = 4.0;

// Channels are plain ints and are never clamped. The constructor takes alpha first, and a
// default-constructed colour is opaque black.
struct IColor
{
  int A = 255, R = 0, G = 0, B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
  bool operator!=(const IColor& o) const { return !(*this == o); }
};

constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
constexpr IColor COLOR_TRANSLUCENT(10, 0, 0, 0);
constexpr IColor COLOR_BLACK(255, 0, 0, 0);
constexpr IColor COLOR_WHITE(255, 255, 255, 255);
constexpr IColor COLOR_GRAY(255, 127, 127, 127);
constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
constexpr IColor COLOR_MID_GRAY(255, 200, 200, 200);
constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
constexpr IColor COLOR_RED(255, 255, 0, 0);
constexpr IColor COLOR_GREEN(255, 0, 255, 0);
constexpr IColor COLOR_BLUE(255, 0, 0, 255);
constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
constexpr IColor COLOR_ORANGE(255, 255, 127, 0);
constexpr IColor DEFAULT_BGCOLOR = COLOR_WHITE;
constexpr IColor DEFAULT_FGCOLOR = COLOR_MID_GRAY;
constexpr IColor DEFAULT_TEXT_FGCOLOR = COLOR_BLACK;
constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;

struct IBlend
{
  EBlend mMethod = EBlend::Default;
  float mWeight = 1.f;

  constexpr IBlend() = default;
  constexpr IBlend(EBlend method, float weight = 1.f) : mMethod(method), mWeight(weight) {}
};

// A default-constructed style takes the build's font, size and black text, centred both ways, with
// no rotation.
struct IText
{
  float mSize = DEFAULT_TEXT_SIZE;
  IColor mFGColor = DEFAULT_TEXT_FGCOLOR;
  std::string mFont = DEFAULT_FONT;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f; // degrees, clockwise
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;

  IText() = default;
  // A null font gives DEFAULT_FONT rather than an empty name. The text-entry colours come last, so
  // they need every argument before them.
  IText(float size, const IColor& color = DEFAULT_TEXT_FGCOLOR, const char* font = nullptr,
        EAlign align = EAlign::Center, EVAlign valign = EVAlign::Middle, float angle = 0.f,
        const IColor& TEBGColor = DEFAULT_TEXTENTRY_BGCOLOR, const IColor& TEFGColor = DEFAULT_TEXTENTRY_FGCOLOR)
      : mSize(size), mFGColor(color), mFont(font ? font : DEFAULT_FONT), mAlign(align), mVAlign(valign), mAngle(angle),
        mTextEntryBGColor(TEBGColor), mTextEntryFGColor(TEFGColor)
  {}
};

// Edges are stored as given: nothing keeps L <= R or T <= B, so W() and H() can come out negative.
struct IRECT
{
  float L = 0.f, T = 0.f, R = 0.f, B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  // From origin and size: MakeXYWH(10, 20, 30, 40) gives L 10, T 20, R 40, B 60.
  static IRECT MakeXYWH(float x, float y, float w, float h) { return IRECT(x, y, x + w, y + h); }

  // Only the all-zero rectangle counts as empty. A zero-width one such as (5, 5, 5, 10) does not.
  bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
  float W() const { return R - L; }
  float H() const { return B - T; }
  // Midpoints, not widths: MW is the horizontal centre and MH the vertical one.
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }
  float Area() const { return W() * H(); }

  bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  bool operator!=(const IRECT& o) const { return !(*this == o); }

  // Half-open: the right and bottom edges are outside.
  bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  // Closed test, so shared edges are allowed and every rectangle contains itself.
  bool Contains(const IRECT& r) const { return r.L >= L && r.R <= R && r.T >= T && r.B <= B; }
  // Strict, so rectangles that only touch do not intersect: (0,0,10,10) and (10,0,20,10) give
  // false.
  bool Intersects(const IRECT& r) const { return L < r.R && R > r.L && T < r.B && B > r.T; }

  IRECT Intersect(const IRECT& r) const
  {
    // With no overlap the result is the all-zero rectangle, which Empty() reports as empty.
    if (!Intersects(r)) return IRECT();
    return IRECT(std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B));
  }
  IRECT Union(const IRECT& r) const
  {
    // An all-zero operand is skipped rather than merged, so a default-constructed accumulator does
    // not stretch the result to the origin: () ∪ (10,10,20,20) is (10,10,20,20), not (0,0,20,20).
    if (Empty()) return r;
    if (r.Empty()) return *this;
    return IRECT(std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B));
  }

  IRECT GetPadded(float p) const { return IRECT(L - p, T - p, R + p, B + p); }
  // Each value is added to its edge as it is, so growing on every side needs negative l and t and
  // positive r and b, unlike the one-argument form.
  IRECT GetPadded(float l, float t, float r, float b) const { return IRECT(L + l, T + t, R + r, B + b); }
  IRECT GetTranslated(float dx, float dy) const { return IRECT(L + dx, T + dy, R + dx, B + dy); }
  // Scales the coordinates about the origin, not about the centre.
  IRECT GetScaled(float s) const { return IRECT(L * s, T * s, R * s, B * s); }
  IRECT GetCentredInside(float w, float h) const
  {
    // The result may be larger than this rectangle and then spills over every side equally.
    const float l = MW() - w / 2.f, t = MH() - h / 2.f;
    return IRECT(l, t, l + w, t + h);
  }
  // Widened outwards to whole device pixels at the given logical-to-device scale.
  IRECT GetPixelAligned(float scale) const
  {
    // Example at scale 2: L 0.3 becomes floor(0.6) / 2 = 0 and R 10.2 becomes ceil(20.4) / 2 =
    // 10.5.
    return IRECT(std::floor(L * scale) / scale, std::floor(T * scale) / scale, std::ceil(R * scale) / scale,
                 std::ceil(B * scale) / scale);
  }
  void PixelAlign(float scale) { *this = GetPixelAligned(scale); }
};

class IRECTList
{
public:
  int Size() const { return static_cast<int>(mRects.size()); }
  void Add(const IRECT& r) { mRects.push_back(r); }
  // Unchecked index: i must lie in [0, Size()).
  const IRECT& Get(int i) const { return mRects[i]; }
  IRECT& Get(int i) { return mRects[i]; }
  void Clear() { mRects.clear(); }
  void Reserve(size_t n) { mRects.reserve(n); }
  IRECT Bounds() const
  {
    // An empty list gives the all-zero rectangle.
    IRECT u;
    for (const IRECT& r : mRects) u = u.Union(r);
    return u;
  }
  void PixelAlign(float scale)
  {
    for (IRECT& r : mRects) r.PixelAlign(scale);
  }
  // Drops rectangles that another one already contains (equal ones once).
  void Optimize()
  {
    // Quadratic in the list size. After an erase, i-- and the loop's i++ revisit the same index;
    // at index 0 the size_t wraps and comes back to 0. Of two equal rectangles the earlier is
    // erased, leaving the later with no container, so one is kept.
    for (size_t i = 0; i < mRects.size(); i++)
      for (size_t j = 0; j < mRects.size(); j++)
        if (i != j && mRects[j].Contains(mRects[i]))
        {
          mRects.erase(mRects.begin() + static_cast<long>(i));
          i--;
          break;
        }
  }
  std::vector<IRECT>::const_iterator begin() const { return mRects.begin(); }
  std::vector<IRECT>::const_iterator end() const { return mRects.end(); }

private:
  std::vector<IRECT> mRects;
};

struct IMouseMod
{
  bool L = false; // left button
  bool R = false; // right button
  bool S = false; // shift
  bool C = false; // control (command on macOS)
  bool A = false; // alt (option on macOS)

  constexpr IMouseMod() = default;
  // Only the left-button flag is required; the others default to false.
  constexpr IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
      : L(l), R(r), S(s), C(c), A(a)
  {}
};

// Virtual key codes (the Windows values) used by the text entry and key events.
enum EVirtualKey
{
  kVK_NONE = 0,
  kVK_BACK = 0x08,
  kVK_TAB = 0x09,
  kVK_RETURN = 0x0D,
  kVK_ESCAPE = 0x1B,
  kVK_SPACE = 0x20,
  kVK_END = 0x23,
  kVK_HOME = 0x24,
  kVK_LEFT = 0x25,
  kVK_UP = 0x26,
  kVK_RIGHT = 0x27,
  kVK_DOWN = 0x28,
  kVK_DELETE = 0x2E
};

struct IKeyPress
{
  // Room for one UTF-8 character of up to four bytes plus its terminating zero.
  char utf8[5] = {0}; // the typed character, or empty
  int VK = kVK_NONE;
  bool S = false, C = false, A = false;

  IKeyPress() = default;
  IKeyPress(const char* str, int vk, bool s = false, bool c = false, bool a = false) : VK(vk), S(s), C(c), A(a)
  {
    // A null string leaves the array empty. Longer strings are cut to four bytes, and the
    // zero-initialised array keeps them terminated.
    const size_t n = str ? std::min(std::strlen(str), sizeof(utf8) - 1) : 0;
    if (n) std::memcpy(utf8, str, n);
  }
};
