// Knob strips: a dark machined knob whose pointer and blue value arc turn
// through 270 degrees over the frames. The lowest 12 logical pixels of each
// 65 x 70 frame stay clear for the value text the control draws there.

#include <algorithm>
#include <cmath>

#include "Painters.h"

namespace art
{
namespace
{
constexpr double kFrameW = 65.0;
constexpr double kCx = kFrameW / 2.0;
constexpr double kCy = 30.0;
constexpr double kArcR = 22.5;
constexpr double kBodyR = 16.5;

// Cairo angle (0 = +x, clockwise) of normalised value v: 0 at lower left,
// 0.5 straight up, 1 at lower right.
double Angle(double v) { return (-225.0 + 270.0 * v) * M_PI / 180.0; }

void Polar(double r, double a, double& x, double& y)
{
  x = kCx + r * std::cos(a);
  y = kCy + r * std::sin(a);
}

void Scale(cairo_t* cr, double arcOrigin)
{
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int j = 0; j <= 10; ++j)
  {
    const double v = j / 10.0;
    const bool major = j == 0 || j == 10 || std::fabs(v - arcOrigin) < 0.02;
    const double a = Angle(v);
    double x0, y0, x1, y1;
    Polar(kArcR + 3.0, a, x0, y0);
    Polar(kArcR + (major ? 5.5 : 4.6), a, x1, y1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, major ? Hex(0xA7ADB5) : Hex(0x6C7179));
    cairo_set_line_width(cr, major ? 1.0 : 0.8);
    cairo_stroke(cr);
  }
  // A dot marks where the arc starts when it does not start at an end.
  if (arcOrigin > 0.0 && arcOrigin < 1.0)
  {
    double x, y;
    Polar(kArcR + 6.6, Angle(arcOrigin), x, y);
    cairo_arc(cr, x, y, 0.9, 0, 2 * M_PI);
    SetColour(cr, pal::kBlueLight);
    cairo_fill(cr);
  }
}

void Arcs(cairo_t* cr, double v, double arcOrigin)
{
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, 3.0);
  cairo_arc(cr, kCx, kCy, kArcR, Angle(0.0), Angle(1.0));
  SetColour(cr, Hex(0x121316));
  cairo_stroke(cr);

  const double lo = std::min(v, arcOrigin), hi = std::max(v, arcOrigin);
  if (hi - lo > 1e-9)
  {
    cairo_arc(cr, kCx, kCy, kArcR, Angle(lo), Angle(hi));
    SetColour(cr, pal::kBlue);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    // Brighter core line.
    cairo_arc(cr, kCx, kCy, kArcR, Angle(lo), Angle(hi));
    SetColour(cr, Hex(0x9FD3FF, 0.55));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
}

void Body(cairo_t* cr, double a)
{
  // Shadow beneath the knob.
  cairo_pattern_t* sh = cairo_pattern_create_radial(kCx, kCy + 1.8, kBodyR - 1.0, kCx, kCy + 1.8, kBodyR + 3.5);
  cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0, 0.75);
  cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0.0);
  cairo_arc(cr, kCx, kCy + 1.8, kBodyR + 3.5, 0, 2 * M_PI);
  cairo_set_source(cr, sh);
  cairo_fill(cr);
  cairo_pattern_destroy(sh);

  // Skirt with grip notches that turn with the knob.
  cairo_pattern_t* skirt = cairo_pattern_create_linear(kCx - kBodyR, kCy - kBodyR, kCx + kBodyR, kCy + kBodyR);
  cairo_pattern_add_color_stop_rgb(skirt, 0, 0.40, 0.42, 0.46);
  cairo_pattern_add_color_stop_rgb(skirt, 1, 0.11, 0.12, 0.13);
  cairo_arc(cr, kCx, kCy, kBodyR, 0, 2 * M_PI);
  cairo_set_source(cr, skirt);
  cairo_fill(cr);
  cairo_pattern_destroy(skirt);
  cairo_set_line_width(cr, 0.6);
  for (int n = 0; n < 40; ++n)
  {
    const double g = a + n * 2 * M_PI / 40;
    double x0, y0, x1, y1;
    Polar(kBodyR - 2.2, g, x0, y0);
    Polar(kBodyR - 0.3, g, x1, y1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
  }
  SetColour(cr, Hex(0x000000, 0.35));
  cairo_stroke(cr);
  cairo_arc(cr, kCx, kCy, kBodyR - 0.3, 0, 2 * M_PI);
  SetColour(cr, Hex(0x08090A));
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);

  // Face: a slightly concave cap with a light rim at the top.
  const double faceR = kBodyR - 3.0;
  cairo_pattern_t* face = cairo_pattern_create_linear(0, kCy - faceR, 0, kCy + faceR);
  cairo_pattern_add_color_stop_rgb(face, 0, 0.20, 0.21, 0.23);
  cairo_pattern_add_color_stop_rgb(face, 1, 0.30, 0.32, 0.35);
  cairo_arc(cr, kCx, kCy, faceR, 0, 2 * M_PI);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  cairo_arc(cr, kCx, kCy, faceR, 1.1 * M_PI, 1.9 * M_PI);
  SetColour(cr, Hex(0xFFFFFF, 0.22));
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
  cairo_arc(cr, kCx, kCy, faceR, 0.1 * M_PI, 0.9 * M_PI);
  SetColour(cr, Hex(0x000000, 0.45));
  cairo_stroke(cr);
  // Fine concentric machining rings.
  cairo_set_line_width(cr, 0.25);
  for (double r = 2.0; r < faceR - 0.5; r += 1.5)
  {
    cairo_arc(cr, kCx, kCy, r, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFFFFF, 0.035));
    cairo_stroke(cr);
  }
}

void Pointer(cairo_t* cr, double a)
{
  double x0, y0, x1, y1;
  Polar(4.5, a, x0, y0);
  Polar(kBodyR - 1.2, a, x1, y1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0 + 0.3, y0 + 0.5);
  cairo_line_to(cr, x1 + 0.3, y1 + 0.5);
  SetColour(cr, Hex(0x000000, 0.55));
  cairo_set_line_width(cr, 2.8);
  cairo_stroke(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  SetColour(cr, Hex(0xF4F7FA));
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
}
} // namespace

void PaintKnob(Canvas& c, int frames, double arcOrigin)
{
  ForEachFrame(c, frames, [&](cairo_t* cr, int i) {
    const double v = frames > 1 ? static_cast<double>(i) / (frames - 1) : 0.0;
    Scale(cr, arcOrigin);
    Arcs(cr, v, arcOrigin);
    Body(cr, Angle(v));
    Pointer(cr, Angle(v));
  });
}

} // namespace art
