// Paints the editor's images into a directory. They exist at double
// resolution only, so each is written under its @2x name ("Knob.png" becomes
// "Knob@2x.png"), which is how the plug-in's loader looks them up.
//   halvorine-artwork --font Poppins-Medium.ttf --out DIR [NAME.png ...]
// Without names it writes all of them. Exits non-zero if any image fails.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Painters.h"

namespace
{
struct ImageSpec
{
  const char* name;
  int width, height, frames; // stored pixels
  std::function<void(art::Canvas&)> paint;
};

const char* const kABLabels[2] = {"A", "B"};

std::vector<ImageSpec> Images()
{
  using namespace art;
  return {
    {"Background.png", 1400, 940, 1, PaintBackground},
    {"AttnMeter.png", 512, 1616, 101, PaintAttnMeter},
    {"PeakMeter.png", 512, 1616, 101, PaintPeakMeter},
    {"BlueLED.png", 22, 44, 2, PaintBlueLED},
    {"SmallBtn.png", 36, 72, 2, [](Canvas& c) { PaintSquareButton(c, pal::kBlue); }},
    {"SmallRedBtn.png", 36, 72, 2, [](Canvas& c) { PaintSquareButton(c, pal::kRed); }},
    {"Knob.png", 130, 14000, 100, [](Canvas& c) { PaintKnob(c, 100, 0.0); }},
    {"BDKnob.png", 130, 14140, 101, [](Canvas& c) { PaintKnob(c, 101, 0.5); }},
    // -10..+20 dB: the arc starts at 0 dB, a third of the way round.
    {"BDKnob1020.png", 130, 14000, 100, [](Canvas& c) { PaintKnob(c, 100, 1.0 / 3.0); }},
    {"RevKnob.png", 130, 14000, 100, [](Canvas& c) { PaintKnob(c, 100, 1.0); }},
    {"Btn.png", 50, 100, 2, [](Canvas& c) { PaintRoundButton(c, pal::kRed); }},
    {"Slider.png", 72, 32, 1, PaintSliderHandle},
    {"SliderBkg.png", 280, 32, 1, PaintSliderTrack},
    {"ABBtn.png", 34, 68, 2, [](Canvas& c) { PaintSquareButton(c, pal::kBlue, kABLabels); }},
  };
}

std::string StoredName(const std::string& name)
{
  const size_t dot = name.rfind('.');
  return name.substr(0, dot) + "@2x" + name.substr(dot);
}

int Usage()
{
  std::fprintf(stderr, "usage: halvorine-artwork --font FILE.ttf --out DIR [NAME.png ...]\n");
  return 2;
}
} // namespace

int main(int argc, char** argv)
{
  std::string font, out;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i)
  {
    if (!std::strcmp(argv[i], "--font") && i + 1 < argc)
      font = argv[++i];
    else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
      out = argv[++i];
    else if (argv[i][0] == '-')
      return Usage();
    else
      only.emplace_back(argv[i]);
  }
  if (out.empty()) return Usage();

  if (font.empty() || !art::LoadFont(font))
    std::fprintf(stderr,
                 "halvorine-artwork: WARNING: cannot load the font '%s' (run scripts/fetch-font); "
                 "the labels fall back to a plain sans face\n",
                 font.c_str());

  int failures = 0;
  for (const ImageSpec& spec : Images())
  {
    if (!only.empty())
    {
      bool wanted = false;
      for (const auto& n : only) wanted = wanted || n == spec.name;
      if (!wanted) continue;
    }
    if (spec.height % spec.frames != 0)
    {
      std::fprintf(stderr, "halvorine-artwork: %s: height %d is not a multiple of %d frames\n", spec.name, spec.height,
                   spec.frames);
      ++failures;
      continue;
    }
    art::Canvas canvas(spec.width, spec.height);
    spec.paint(canvas);
    if (!canvas.WritePNG(out + "/" + StoredName(spec.name))) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
