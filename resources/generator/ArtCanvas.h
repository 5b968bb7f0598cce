#pragma once
// Drawing helpers of the artwork generator. Every image is painted in logical
// pixels on a Cairo surface of twice that size (the images ship at double
// resolution only) and written as 8-bit RGBA, non-interlaced PNG.

#include <cairo.h>

#include <string>

namespace art
{

struct Rgba
{
  double r, g, b, a;
};

// 0xRRGGBB plus alpha.
Rgba Hex(unsigned rgb, double alpha = 1.0);
Rgba Mix(const Rgba& a, const Rgba& b, double t);

// The palette shared by all images.
namespace pal
{
extern const Rgba kText;    // headings and labels
extern const Rgba kTextDim; // scale marks
extern const Rgba kBlue;    // the accent: meters, lit switches, knob arcs
extern const Rgba kBlueLight;
extern const Rgba kRed;
extern const Rgba kGreyCap; // unlit switch caps
} // namespace pal

class Canvas
{
public:
  // storedW x storedH device pixels, painted in logical units (half of them).
  Canvas(int storedW, int storedH);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* Cr() const { return mCr; }
  cairo_surface_t* Surface() const { return mSurface; }
  int StoredWidth() const { return mW; }
  int StoredHeight() const { return mH; }
  double Width() const { return mW / 2.0; }
  double Height() const { return mH / 2.0; }

  // Writes the whole surface as an RGBA PNG; false with a message on failure.
  bool WritePNG(const std::string& path) const;

private:
  int mW, mH;
  cairo_surface_t* mSurface;
  cairo_t* mCr;
};

void SetColour(cairo_t* cr, const Rgba& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Adds deterministic per-device-pixel luminance noise of +/- amount (0..1)
// inside the clip (used for the panel texture).
void AddNoise(cairo_surface_t* surface, double amount, unsigned seed, int x0, int y0, int x1, int y1);

// Text in the Poppins face (or a plain sans face when the font file could
// not be loaded). Set once before painting.
bool LoadFont(const std::string& path);
bool FontIsPoppins();

enum class EAlign
{
  Left,
  Centre,
  Right
};

// Draws text with its baseline at y; tracking adds space between letters
// (logical pixels). Returns the width drawn.
double Text(cairo_t* cr, const std::string& utf8, double x, double y, double size, EAlign align, const Rgba& colour,
            double tracking = 0.0);
double TextWidth(cairo_t* cr, const std::string& utf8, double size, double tracking = 0.0);
// U+2212 where the font has it, else '-'.
std::string Minus();

} // namespace art
