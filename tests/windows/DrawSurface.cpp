// Draws one fixed editor surface (background, knob strips at several frames,
// meter strips, sliders, text in the editor's font at 17 and 21.25 points,
// the corner resizer) at draw scales 1.0, 0.67 and 1.5 into
// OUT_DIR/PREFIX-<scale>.png. Built for Linux and for Windows: the Windows
// tests compare the two builds' pictures, since both draw with the same
// renderer (Cairo, FreeType, pixman), cross-built from the same sources.
//   draw-surface RESOURCE_DIR OUT_DIR PREFIX

#include <cstdio>
#include <string>

#include "IGEditorDelegate.h"
#include "IControls.h"
#include "IGraphics.h"
#include "IGraphicsResources.h"

namespace
{
struct Delegate : IGEditorDelegate
{
  Delegate() : IGEditorDelegate(0) {}
  void SendParameterValueFromUI(int, double) override {}
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
  int GetEditorWidth() const override { return 700; }
  int GetEditorHeight() const override { return 470; }
};

class TextControl : public IControl
{
public:
  TextControl(const IRECT& r, float size, EAlign align) : IControl(r)
  {
    SetText(IText(size, COLOR_WHITE, "Poppins-Medium", align, EVAlign::Middle));
  }
  void Draw(IGraphics& g) override { g.DrawText(mText, "-12.5 dB 0123456789", mRECT); }
};
} // namespace

int main(int argc, char** argv)
{
  if (argc != 4)
  {
    std::fprintf(stderr, "usage: draw-surface RESOURCE_DIR OUT_DIR PREFIX\n");
    return 2;
  }
  IGraphicsResources::AddSearchPath(argv[1]);
  for (const float scale : {1.f, 0.67f, 1.5f})
  {
    Delegate dlg;
    IGraphics g(dlg, 700, 470);
    g.AttachBackground("Background.png");
    g.LoadFont("Poppins-Medium", "Poppins-Medium.ttf");
    const char* const knobs[] = {"Knob.png", "BDKnob.png", "BDKnob1020.png", "RevKnob.png"};
    for (int i = 0; i < 4; ++i)
    {
      const int frames = i == 1 ? 101 : 100;
      g.AttachControl(new IBKnobControl(132.f + 96 * i, 298.f, g.LoadBitmap(knobs[i], frames)))
        ->SetValue(0.13 + 0.21 * i);
    }
    for (int k = 0; k < 12; ++k)
    {
      g.AttachControl(new IBitmapControl(169.f, 50.f + 20 * k, g.LoadBitmap("AttnMeter.png", 101)))->SetValue(k / 11.0);
      g.AttachControl(new IBSliderControl(20.f, 46.f + 20 * k, 130.f, g.LoadBitmap("Slider.png"),
                                          g.LoadBitmap("SliderBkg.png"), -1, EDirection::Horizontal, 1.0))
        ->SetValue(k / 11.0);
    }
    g.AttachControl(new TextControl(IRECT(400, 300, 690, 330), 17.f, EAlign::Far));
    g.AttachControl(new TextControl(IRECT(400, 340, 690, 380), 21.25f, EAlign::Center));
    g.AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, 17.f);
    g.Resize(700, 470, scale);
    char name[32];
    std::snprintf(name, sizeof name, "-%.2f.png", scale);
    const std::string path = std::string(argv[2]) + "/" + argv[3] + name;
    if (!g.DrawToPNG(path.c_str()))
    {
      std::fprintf(stderr, "draw-surface: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
