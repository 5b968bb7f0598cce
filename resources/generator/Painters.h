#pragma once
// One painter per image. Each paints the whole canvas it is given (all frames
// of a strip, stacked vertically) in logical pixels.

#include "ArtCanvas.h"

namespace art
{

// Runs paint(cr, i) for frame i of an n-frame vertical strip, translated and
// clipped to that frame.
template <typename F>
void ForEachFrame(Canvas& c, int frames, F paint)
{
  const double fh = c.Height() / frames;
  for (int i = 0; i < frames; ++i)
  {
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_translate(cr, 0, fh * i);
    cairo_rectangle(cr, 0, 0, c.Width(), fh);
    cairo_clip(cr);
    paint(cr, i);
    cairo_restore(cr);
  }
}

void PaintBackground(Canvas& c);

void PaintAttnMeter(Canvas& c);                                                            // 101 frames
void PaintPeakMeter(Canvas& c);                                                            // 101 frames
void PaintBlueLED(Canvas& c);                                                              // 2 frames
void PaintSquareButton(Canvas& c, const Rgba& lit, const char* const labels[2] = nullptr); // 2 frames
void PaintRoundButton(Canvas& c, const Rgba& lit);                                         // 2 frames
void PaintSliderHandle(Canvas& c);
void PaintSliderTrack(Canvas& c);

// A knob strip whose value arc starts at the normalised value arcOrigin (0 for
// a plain knob, 1 for one that grows from its top end, 0.5 for a centred one).
void PaintKnob(Canvas& c, int frames, double arcOrigin);

} // namespace art
