// The 700 x 470 panel behind every control. Positions follow the editor's
// control layout (logical pixels): channel rows 20 px apart from y = 44, the
// drive-trim sliders at x = 20, meters at 169..425, LEDs at 430, ceiling-trim
// sliders at 476, isolate / bypass switches at 624 / 662, the knobs at
// y = 298 and the bypass switch at (614, 406).

#include <cmath>
#include <string>

#include "Painters.h"

namespace art
{
namespace
{
constexpr double kW = 700.0, kH = 470.0;
constexpr int kRows = 12;
constexpr double kRowTop = 44.0, kRowPitch = 20.0;

// Column geometry from the control layout.
constexpr double kDriveX = 20.0, kCTrimX = 476.0; // slider origins
constexpr double kSliderTravel = 104.0;           // handle travel of a 130-px slider with a 36-px handle
constexpr double kCapHalf = 8.0;                  // centre of the handle's round cap
constexpr double kMeterL = 169.0, kMeterR = 425.0, kMeterT = 50.0;
constexpr double kLedX = 430.0;
constexpr double kIsoX = 624.0, kBypX = 662.0, kSwitchW = 18.0;

constexpr double kInsetT = 41.0, kInsetB = 287.0;
constexpr double kLowerT = 291.0, kLowerB = 397.0;

const Rgba kHeading = Hex(0xE4E8EE);
const Rgba kLabel = Hex(0xC9CED6);

// Engraved text: a dark line under light letters reads as cut into the panel.
void Engraved(cairo_t* cr, const std::string& s, double x, double y, double size, EAlign align, const Rgba& colour,
              double tracking)
{
  Text(cr, s, x, y + 0.6, size, align, Hex(0x000000, 0.55), tracking);
  Text(cr, s, x, y, size, align, colour, tracking);
}

void Base(Canvas& c)
{
  cairo_t* cr = c.Cr();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kH);
  cairo_pattern_add_color_stop_rgb(g, 0.0, 0.175, 0.185, 0.200);
  cairo_pattern_add_color_stop_rgb(g, 1.0, 0.105, 0.112, 0.122);
  cairo_rectangle(cr, 0, 0, kW, kH);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Fine horizontal brushing, then grain.
  for (int y = 0; y < static_cast<int>(kH * 2); ++y)
  {
    const double t = std::sin(y * 12.9898) * 43758.5453;
    const double a = (t - std::floor(t)) * 0.035;
    cairo_rectangle(cr, 0, y / 2.0, kW, 0.5);
    SetColour(cr, Hex(y % 3 ? 0xFFFFFF : 0x000000, a));
    cairo_fill(cr);
  }
  AddNoise(c.Surface(), 0.025, 0x9E3779B9u, 0, 0, c.StoredWidth(), c.StoredHeight());
  // Vignette.
  cairo_pattern_t* v = cairo_pattern_create_radial(kW / 2, kH * 0.45, kH * 0.3, kW / 2, kH * 0.45, kW * 0.75);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.35);
  cairo_rectangle(cr, 0, 0, kW, kH);
  cairo_set_source(cr, v);
  cairo_fill(cr);
  cairo_pattern_destroy(v);
}

void Recess(cairo_t* cr, double x, double y, double w, double h, double r, double depth)
{
  RoundedRect(cr, x, y, w, h, r);
  SetColour(cr, Hex(0x000000, depth));
  cairo_fill(cr);
  // Inner shadow along the top edge, light lip along the bottom.
  cairo_save(cr);
  RoundedRect(cr, x, y, w, h, r);
  cairo_clip(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 4);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.0);
  cairo_rectangle(cr, x, y, w, 4);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  cairo_move_to(cr, x + r, y + h + 0.5);
  cairo_line_to(cr, x + w - r, y + h + 0.5);
  SetColour(cr, Hex(0xFFFFFF, 0.07));
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
}

void ChannelArea(cairo_t* cr)
{
  Recess(cr, 10, kInsetT, kW - 20, kInsetB - kInsetT, 5, 0.28);
  for (int k = 0; k < kRows; ++k)
  {
    const double y = kRowTop - 1 + kRowPitch * k;
    if (k % 2 == 1)
    {
      cairo_rectangle(cr, 12, y, kW - 24, kRowPitch);
      SetColour(cr, Hex(0xFFFFFF, 0.025));
      cairo_fill(cr);
    }
    // Slot around each meter.
    RoundedRect(cr, kMeterL - 1.5, kMeterT - 1.5 + kRowPitch * k, kMeterR - kMeterL + 3, 11, 2.5);
    SetColour(cr, Hex(0x060708, 0.9));
    cairo_fill(cr);
    // Row label right of the LED.
    const double mid = kRowTop + 9.5 + kRowPitch * k;
    Text(cr, "C" + std::to_string(k + 1), kLedX + 15.0, mid + 2.9, 8.0, EAlign::Left, kLabel, 0.3);
    // Dim centre guides under the two slider columns.
    for (double x0 : {kDriveX, kCTrimX})
    {
      const double zero = x0 == kDriveX ? 0.5 : 1.0;
      const double gx = x0 + kCapHalf + kSliderTravel * zero;
      cairo_move_to(cr, gx, mid - 4.0);
      cairo_line_to(cr, gx, mid - 1.5);
      cairo_move_to(cr, gx, mid + 1.5);
      cairo_line_to(cr, gx, mid + 4.0);
      SetColour(cr, Hex(0xFFFFFF, 0.18));
      cairo_set_line_width(cr, 0.6);
      cairo_stroke(cr);
    }
  }
  // Column dividers.
  for (double x : {164.5, 472.5, 620.5})
  {
    cairo_move_to(cr, x, kInsetT + 4);
    cairo_line_to(cr, x, kInsetB - 4);
    SetColour(cr, Hex(0x000000, 0.45));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, x + 0.8, kInsetT + 4);
    cairo_line_to(cr, x + 0.8, kInsetB - 4);
    SetColour(cr, Hex(0xFFFFFF, 0.05));
    cairo_stroke(cr);
  }
}

void Mark(cairo_t* cr, const std::string& s, double x)
{
  Text(cr, s, x, 33.0, 7.5, EAlign::Centre, pal::kTextDim);
  cairo_move_to(cr, x, 35.5);
  cairo_line_to(cr, x, 39.0);
  SetColour(cr, Hex(0x8E949C, 0.8));
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
}

void Headings(cairo_t* cr)
{
  const std::string m = Minus();
  const double size = 8.5, track = 1.0, y = 19.0;
  Engraved(cr, "DRIVE TRIM (dB)", 90.0, y, size, EAlign::Centre, kHeading, track);
  Mark(cr, m + "5", kDriveX + kCapHalf);
  Mark(cr, "0", kDriveX + kCapHalf + kSliderTravel * 0.5);
  Mark(cr, "+5", kDriveX + kCapHalf + kSliderTravel);

  Engraved(cr, "ATTENUATION (dB)", (kMeterL + kMeterR) / 2, y, size, EAlign::Centre, kHeading, track);
  for (int j = 0; j <= 10; ++j) Mark(cr, std::to_string(10 - j), kMeterL + (kMeterR - kMeterL) * j / 10.0);

  Engraved(cr, "CEILING TRIM (dB)", kCTrimX + 70.0, y, size, EAlign::Centre, kHeading, track);
  Mark(cr, m + "10", kCTrimX + kCapHalf);
  Mark(cr, m + "5", kCTrimX + kCapHalf + kSliderTravel * 0.5);
  Mark(cr, "0", kCTrimX + kCapHalf + kSliderTravel);

  Engraved(cr, "CHANNEL", (kIsoX + kBypX + kSwitchW) / 2, y, size, EAlign::Centre, kHeading, track);
  Text(cr, "ISO", kIsoX + kSwitchW / 2, 34.5, 7.5, EAlign::Centre, kLabel, 0.5);
  Text(cr, "BYP", kBypX + kSwitchW / 2, 34.5, 7.5, EAlign::Centre, kLabel, 0.5);
}

void LowerPanel(cairo_t* cr)
{
  const double x = 8, w = kW - 16, h = kLowerB - kLowerT;
  // Drop shadow, then the raised plate with a lit top edge.
  for (int s = 4; s >= 1; --s)
  {
    RoundedRect(cr, x - s * 0.4, kLowerT + s * 0.8, w + s * 0.8, h, 6 + s);
    SetColour(cr, Hex(0x000000, 0.10));
    cairo_fill(cr);
  }
  cairo_pattern_t* g = cairo_pattern_create_linear(0, kLowerT, 0, kLowerB);
  cairo_pattern_add_color_stop_rgb(g, 0.0, 0.235, 0.248, 0.268);
  cairo_pattern_add_color_stop_rgb(g, 1.0, 0.170, 0.180, 0.195);
  RoundedRect(cr, x, kLowerT, w, h, 6);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  RoundedRect(cr, x + 0.4, kLowerT + 0.4, w - 0.8, h - 0.8, 5.6);
  cairo_pattern_t* edge = cairo_pattern_create_linear(0, kLowerT, 0, kLowerB);
  cairo_pattern_add_color_stop_rgba(edge, 0.0, 1, 1, 1, 0.22);
  cairo_pattern_add_color_stop_rgba(edge, 0.3, 1, 1, 1, 0.04);
  cairo_pattern_add_color_stop_rgba(edge, 1.0, 0, 0, 0, 0.5);
  cairo_set_source(cr, edge);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  cairo_pattern_destroy(edge);
}

void LowerLabels(cairo_t* cr)
{
  const double size = 8.0, track = 0.8, knobLabelY = 387.0;
  // Reset buttons at (36, 318) and (488, 318), 18 px square: labels to their right.
  Engraved(cr, "RESET", 60.0, 325.0, size, EAlign::Left, kLabel, track);
  Engraved(cr, "DRIVE TRIMS", 60.0, 335.0, size, EAlign::Left, kLabel, track);
  Engraved(cr, "RESET", 512.0, 325.0, size, EAlign::Left, kLabel, track);
  Engraved(cr, "CEILING TRIMS", 512.0, 335.0, size, EAlign::Left, kLabel, track);
  // Knob captions, centred under the 65-px knob frames at y = 298.
  Engraved(cr, "DRIVE", 132.0 + 32.5, knobLabelY, 9.0, EAlign::Centre, kHeading, track);
  Engraved(cr, "CEILING", 228.0 + 32.5, knobLabelY, 9.0, EAlign::Centre, kHeading, track);
  Engraved(cr, "RELEASE", 324.0 + 32.5, knobLabelY, 9.0, EAlign::Centre, kHeading, track);
  Engraved(cr, "OUTPUT", 594.0 + 32.5, knobLabelY, 9.0, EAlign::Centre, kHeading, track);
  // Release-shape switch at (420, 318), 17 px: A/B either side, caption below.
  Text(cr, "A", 414.0, 329.5, 7.0, EAlign::Right, pal::kTextDim);
  Text(cr, "B", 443.0, 329.5, 7.0, EAlign::Left, pal::kTextDim);
  Engraved(cr, "REL SHAPE", 428.5, 351.0, size, EAlign::Centre, kLabel, track);
}

void Footer(cairo_t* cr)
{
  // Title block, bottom left.
  const double tx = 22.0, ty = 438.0;
  const double w = Text(cr, "Halvorine", tx, ty + 0.8, 24.0, EAlign::Left, Hex(0x000000, 0.6), 0.6);
  Text(cr, "Halvorine", tx, ty, 24.0, EAlign::Left, kHeading, 0.6);
  cairo_rectangle(cr, tx + w + 8.0, ty - 17.0, 1.0, 18.0);
  SetColour(cr, pal::kBlue);
  cairo_fill(cr);
  Text(cr, "1.0.3", tx + w + 15.0, ty - 9.0, 8.5, EAlign::Left, pal::kBlueLight, 0.6);
  Text(cr, "MULTICHANNEL LIMITER", tx + w + 15.0, ty, 7.0, EAlign::Left, pal::kTextDim, 1.0);
  Text(cr, "LOOK-AHEAD \xC2\xB7 12 CHANNELS \xC2\xB7 UP TO 7.1.4", tx + 1.0, ty + 15.0, 6.5, EAlign::Left,
       Hex(0x6E747C), 1.0);

  // Bypass switch at (614, 406), 25 px: caption under it.
  Engraved(cr, "BYPASS", 614.0 + 12.5, 446.0, 8.5, EAlign::Centre, kHeading, 1.0);
}
} // namespace

void PaintBackground(Canvas& c)
{
  Base(c);
  cairo_t* cr = c.Cr();
  Headings(cr);
  ChannelArea(cr);
  LowerPanel(cr);
  LowerLabels(cr);
  Footer(cr);
}

} // namespace art
