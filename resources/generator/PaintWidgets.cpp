// Meters, LED, switches and the trim slider's pieces.

#include <cmath>

#include "Painters.h"

namespace art
{
namespace
{
// The meter image is 256 × 8 logical pixels; BarLeft and all frames use these sizes.
constexpr double kMeterW = 256.0;
constexpr double kMeterH = 8.0;

void MeterTrack(cairo_t* cr)
{
  RoundedRect(cr, 0, 0, kMeterW, kMeterH, 1.5);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kMeterH);
  cairo_pattern_add_color_stop_rgb(g, 0.0, 0.13, 0.14, 0.155);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 0.21, 0.225, 0.245);
  cairo_pattern_add_color_stop_rgb(g, 1.0, 0.24, 0.255, 0.275);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Faint 1 dB divisions so the bar can be read without the heading.
  cairo_set_line_width(cr, 0.5);
  SetColour(cr, Hex(0x0E0F11, 0.55));
  // The nine interior lines fall at tenths of the width (25.6, 51.2 and so on) and are stroked
  // together as one path.
  for (int j = 1; j < 10; ++j)
  {
    const double x = kMeterW * j / 10.0;
    cairo_move_to(cr, x, 1.0);
    cairo_line_to(cr, x, kMeterH - 1.0);
  }
  cairo_stroke(cr);
}

// Left edge of the attenuation bar of frame i (the bar runs to the right end).
double BarLeft(int i) { return kMeterW * (1.0 - i / 100.0); }

// The bezel covers the full w × h area. The cap sits 1.5 px inside it: its lit colours are
// litColour mixed 10% toward white at the top and 30% toward black at the bottom, and its unlit
// colours are fixed greys. Lit caps also get a centre glow and a brighter sheen.
void Cap(cairo_t* cr, double x, double y, double w, double h, double r, bool lit, const Rgba& litColour)
{
  // Bezel: a dark recess with a light lower lip.
  RoundedRect(cr, x, y, w, h, r + 1);
  SetColour(cr, Hex(0x0B0C0E));
  cairo_fill(cr);
  RoundedRect(cr, x + 0.5, y + 1.0, w - 1.0, h - 1.0, r + 0.5);
  SetColour(cr, Hex(0xFFFFFF, 0.06));
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);

  const double inset = 1.5;
  const double cx = x + inset, cy = y + inset, cw = w - 2 * inset, ch = h - 2 * inset;
  const Rgba top = lit ? Mix(litColour, Hex(0xFFFFFF), 0.10) : Hex(0x666B73);
  const Rgba bottom = lit ? Mix(litColour, Hex(0x000000), 0.30) : Hex(0x3E4248);
  RoundedRect(cr, cx, cy, cw, ch, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, cy, 0, cy + ch);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  if (lit)
  {
    // Inner glow from the centre.
    cairo_pattern_t* glow =
      cairo_pattern_create_radial(cx + cw / 2, cy + ch / 2, 0, cx + cw / 2, cy + ch / 2, cw * 0.6);
    const Rgba hot = Mix(litColour, Hex(0xFFFFFF), 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 0, hot.r, hot.g, hot.b, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, hot.r, hot.g, hot.b, 0.0);
    RoundedRect(cr, cx, cy, cw, ch, r);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
  // Sheen along the top edge.
  RoundedRect(cr, cx + 0.5, cy + 0.4, cw - 1.0, ch * 0.45, r * 0.8);
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, cy, 0, cy + ch * 0.45);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, lit ? 0.30 : 0.16);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, sheen);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
  RoundedRect(cr, cx + 0.25, cy + 0.25, cw - 0.5, ch - 0.5, r);
  SetColour(cr, Hex(0x000000, 0.5));
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
}
} // namespace

// Uses 101 frames, 0..100. Frame 0 shows only the empty track. Frame i fills from BarLeft(i) to
// the right end: frame 50 starts at 128 and fills the right half, and frame 100 fills everything.
void PaintAttnMeter(Canvas& c)
{
  ForEachFrame(c, 101, [](cairo_t* cr, int i) {
    MeterTrack(cr);
    if (i == 0) return;
    const double left = BarLeft(i);
    cairo_save(cr);
    RoundedRect(cr, 0, 0, kMeterW, kMeterH, 1.5);
    // The clip rounds the bar's ends to the track's corners. The restore removes the clip again so
    // it does not stay on the context.
    cairo_clip(cr);
    cairo_rectangle(cr, left, 0, kMeterW - left, kMeterH);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kMeterH);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 0.45, 0.74, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 0.20, 0.58, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.10, 0.40, 0.80);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  });
}

// Uses the same 101-frame scale as PaintAttnMeter, so peak frame i marks the left edge of
// attenuation frame i. The marker is 2 px wide, from 253.44 to 255.44 at i = 1 and from 0 to 2 at
// i = 100, with a brighter 1 px core.
void PaintPeakMeter(Canvas& c)
{
  ForEachFrame(c, 101, [](cairo_t* cr, int i) {
    if (i == 0) return; // nothing held: fully transparent
    const double left = BarLeft(i);
    cairo_rectangle(cr, left, 0, 2.0, kMeterH);
    SetColour(cr, Hex(0xB8E2FF));
    cairo_fill(cr);
    cairo_rectangle(cr, left + 0.5, 0, 1.0, kMeterH);
    SetColour(cr, Hex(0xFFFFFF, 0.85));
    cairo_fill(cr);
  });
}

// Frame 0 is off and frame 1 is lit. The bezel has radius 5.3 around (5.5, 5.5), and the lens has
// radius 3.9 with its gradient focus offset up and left.
void PaintBlueLED(Canvas& c)
{
  ForEachFrame(c, 2, [](cairo_t* cr, int i) {
    const double cx = 5.5, cy = 5.5;
    cairo_arc(cr, cx, cy, 5.3, 0, 2 * M_PI);
    SetColour(cr, Hex(0x0A0B0D));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + 0.3, 5.0, 0.1 * M_PI, 0.9 * M_PI);
    SetColour(cr, Hex(0xFFFFFF, 0.10));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);

    cairo_pattern_t* lens = cairo_pattern_create_radial(cx - 0.8, cy - 0.8, 0.2, cx, cy, 3.9);
    if (i == 1)
    {
      cairo_pattern_add_color_stop_rgb(lens, 0.0, 0.92, 0.97, 1.0);
      cairo_pattern_add_color_stop_rgb(lens, 0.35, 0.45, 0.78, 1.0);
      cairo_pattern_add_color_stop_rgb(lens, 1.0, 0.10, 0.42, 0.85);
    }
    else
    {
      cairo_pattern_add_color_stop_rgb(lens, 0.0, 0.20, 0.27, 0.35);
      cairo_pattern_add_color_stop_rgb(lens, 1.0, 0.07, 0.10, 0.14);
    }
    cairo_arc(cr, cx, cy, 3.9, 0, 2 * M_PI);
    cairo_set_source(cr, lens);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);
    if (i == 1)
    {
      // Halo inside the bezel.
      cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 3.6, cx, cy, 5.3);
      cairo_pattern_add_color_stop_rgba(halo, 0, 0.35, 0.70, 1.0, 0.55);
      cairo_pattern_add_color_stop_rgba(halo, 1, 0.35, 0.70, 1.0, 0.0);
      cairo_arc(cr, cx, cy, 5.3, 0, 2 * M_PI);
      cairo_set_source(cr, halo);
      cairo_fill(cr);
      cairo_pattern_destroy(halo);
    }
    // Specular dot.
    cairo_arc(cr, cx - 1.3, cy - 1.4, 0.9, 0, 2 * M_PI);
    SetColour(cr, Hex(0xFFFFFF, i == 1 ? 0.8 : 0.25));
    cairo_fill(cr);
  });
}

// The square side comes from the canvas width, and both frames are drawn w × w inset by half a
// pixel. labels may be null for blank caps; otherwise frame i shows labels[i], so the off and on
// states can carry different text.
void PaintSquareButton(Canvas& c, const Rgba& lit, const char* const labels[2])
{
  const double w = c.Width();
  ForEachFrame(c, 2, [&](cairo_t* cr, int i) {
    Cap(cr, 0.5, 0.5, w - 1.0, w - 1.0, 2.5, i == 1, lit);
    if (labels)
    {
      // Text size is 0.55 of the width, and the baseline sits 0.36 of that size below the middle.
      // For w = 18, the size is 9.9 and the baseline is at 12.56.
      const double size = w * 0.55;
      Text(cr, labels[i], w / 2, w / 2 + size * 0.36, size, EAlign::Centre, i == 1 ? Hex(0xFFFFFF) : Hex(0xD0D4DA));
    }
  });
}

void PaintRoundButton(Canvas& c, const Rgba& lit)
{
  // The diameter comes from the canvas width. For w = 25, the cap radius is 25/2 − 2.6 = 9.9,
  // inside a dark bezel of radius 12.2.
  const double w = c.Width();
  ForEachFrame(c, 2, [&](cairo_t* cr, int i) {
    const double cx = w / 2, cy = w / 2;
    cairo_arc(cr, cx, cy, w / 2 - 0.3, 0, 2 * M_PI);
    SetColour(cr, Hex(0x0A0B0D));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + 0.4, w / 2 - 0.8, 0.1 * M_PI, 0.9 * M_PI);
    SetColour(cr, Hex(0xFFFFFF, 0.08));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);

    const double r = w / 2 - 2.6;
    // The lit frame is mixed more strongly than Cap's, 30% toward white and 35% toward black.
    const Rgba top = i == 1 ? Mix(lit, Hex(0xFFFFFF), 0.30) : Hex(0x6A6F77);
    const Rgba bottom = i == 1 ? Mix(lit, Hex(0x000000), 0.35) : Hex(0x393C42);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Concave centre.
    cairo_pattern_t* dish = cairo_pattern_create_linear(0, cy - r * 0.6, 0, cy + r * 0.6);
    cairo_pattern_add_color_stop_rgba(dish, 0, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(dish, 1, 1, 1, 1, 0.10);
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * M_PI);
    cairo_set_source(cr, dish);
    cairo_fill(cr);
    cairo_pattern_destroy(dish);
    if (i == 1)
    {
      cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
      const Rgba hot = Mix(lit, Hex(0xFFFFFF), 0.5);
      cairo_pattern_add_color_stop_rgba(glow, 0, hot.r, hot.g, hot.b, 0.55);
      cairo_pattern_add_color_stop_rgba(glow, 1, hot.r, hot.g, hot.b, 0.0);
      cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
      cairo_set_source(cr, glow);
      cairo_fill(cr);
      cairo_pattern_destroy(glow);
    }
    cairo_arc(cr, cx, cy, r - 0.25, 0, 2 * M_PI);
    SetColour(cr, Hex(0x000000, 0.55));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - 0.9, 1.15 * M_PI, 1.85 * M_PI);
    SetColour(cr, Hex(0xFFFFFF, i == 1 ? 0.45 : 0.22));
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
  });
}

// Draws a single image straight onto the canvas, not a frame strip. Everything is centred on (8,
// 8), and the shadow's outer radius of 8 reaches the edge of a 16-pixel area.
void PaintSliderHandle(Canvas& c)
{
  cairo_t* cr = c.Cr();
  const double cx = 8.0, cy = 8.0;
  // Soft drop shadow, kept inside the 16-pixel cap.
  cairo_pattern_t* sh = cairo_pattern_create_radial(cx, cy + 0.8, 5.0, cx, cy + 0.8, 8.0);
  cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0, 0.6);
  cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0.0);
  cairo_arc(cr, cx, cy, 8.0, 0, 2 * M_PI);
  cairo_set_source(cr, sh);
  cairo_fill(cr);
  cairo_pattern_destroy(sh);

  cairo_pattern_t* body = cairo_pattern_create_linear(0, cy - 6, 0, cy + 6);
  cairo_pattern_add_color_stop_rgb(body, 0, 0.95, 0.96, 0.97);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.62, 0.65, 0.69);
  cairo_arc(cr, cx, cy, 6.0, 0, 2 * M_PI);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  cairo_arc(cr, cx, cy, 5.75, 0, 2 * M_PI);
  SetColour(cr, Hex(0x000000, 0.45));
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
  // Blue centre marks the value position.
  cairo_arc(cr, cx, cy, 2.4, 0, 2 * M_PI);
  SetColour(cr, pal::kBlue);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 2.4, 0, 2 * M_PI);
  SetColour(cr, Hex(0x0B3E78, 0.8));
  cairo_set_line_width(cr, 0.4);
  cairo_stroke(cr);
}

void PaintSliderTrack(Canvas& c)
{
  // Only the line: the right end stays free for the value text.
  cairo_t* cr = c.Cr();
  // A 1-pixel line from 0 to 117, centred on y = 8.
  cairo_rectangle(cr, 0, 7.5, 117.0, 1.0);
  SetColour(cr, Hex(0xFFFFFF));
  cairo_fill(cr);
}

} // namespace art
