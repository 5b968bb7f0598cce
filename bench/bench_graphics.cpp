// Drawing cost of the editor's indicators: 36 bitmap controls laid out like
// the editor (12 bars 256 x 8, 12 markers over them, 12 LEDs 11 x 11) over a
// 700 x 470 background, with generated @2x images. Target: a frame in which
// all 36 change costs at most 1 ms at draw scale 1.0 and 1.5, and a frame in
// which nothing changes draws nothing.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "IControls.h"
#include "IGEditorDelegate.h"
#include "IGraphics.h"
#include "IGraphicsResources.h"
#include "PngBytes.h"

namespace
{
class BenchDelegate : public IGEditorDelegate
{
public:
  BenchDelegate() : IGEditorDelegate(0) {}
  int GetEditorWidth() const override { return 700; }
  int GetEditorHeight() const override { return 470; }
  void SendParameterValueFromUI(int, double) override {}
  void BeginInformHostOfParamChangeFromUI(int) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
};

// PNG bytes painted by a function of (surface, context).
std::vector<unsigned char> Paint(int w, int h, void (*paint)(cairo_t*, int, int))
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  paint(cr, w, h);
  cairo_destroy(cr);
  std::vector<unsigned char> bytes = SurfacePNGBytes(s);
  cairo_surface_destroy(s);
  return bytes;
}

void RegisterImages()
{
  static std::vector<std::vector<unsigned char>> sImages;
  if (!sImages.empty()) return;
  sImages.push_back(Paint(1400, 940, [](cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.15, 0.16, 0.18);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.06, 0.07);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  }));
  // 101 frames of 512 x 16: frame i a bar covering i/100 from the right.
  sImages.push_back(Paint(512, 1616, [](cairo_t* cr, int, int) {
    for (int i = 0; i < 101; i++)
    {
      cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
      cairo_rectangle(cr, 0, i * 16, 512, 16);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.2, 0.5, 1.0);
      cairo_rectangle(cr, 512 - 512 * i / 100.0, i * 16, 512 * i / 100.0, 16);
      cairo_fill(cr);
    }
  }));
  // Markers: transparent but for a 4 px mark.
  sImages.push_back(Paint(512, 1616, [](cairo_t* cr, int, int) {
    cairo_set_source_rgb(cr, 0.4, 0.7, 1.0);
    for (int i = 1; i < 101; i++)
    {
      cairo_rectangle(cr, 512 - 512 * i / 100.0, i * 16, 4, 16);
      cairo_fill(cr);
    }
  }));
  sImages.push_back(Paint(22, 44, [](cairo_t* cr, int, int) {
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.3);
    cairo_arc(cr, 11, 11, 10, 0, 6.2832);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.3, 0.6, 1.0);
    cairo_arc(cr, 11, 33, 10, 0, 6.2832);
    cairo_fill(cr);
  }));
  const char* names[] = {"BenchBackground@2x.png", "BenchAttnMeter@2x.png", "BenchPeakMeter@2x.png",
                         "BenchBlueLED@2x.png"};
  for (size_t i = 0; i < sImages.size(); i++) RegisterEmbeddedResource(names[i], sImages[i].data(), sImages[i].size());
}

struct Editor
{
  BenchDelegate delegate;
  std::unique_ptr<IGraphics> graphics;

  explicit Editor(float scale)
  {
    RegisterImages();
    graphics = std::make_unique<IGraphics>(delegate, 700, 470, 60, 1.f);
    graphics->Resize(700, 470, scale);
    IGraphics& g = *graphics;
    g.AttachBackground("BenchBackground.png");
    IBitmap bars = g.LoadBitmap("BenchAttnMeter.png", 101);
    for (int k = 0; k < 12; k++) g.AttachControl(new IBitmapControl(169.f, 50.f + 20.f * k, bars), k);
    IBitmap marks = g.LoadBitmap("BenchPeakMeter.png", 101);
    for (int k = 0; k < 12; k++) g.AttachControl(new IBitmapControl(169.f, 50.f + 20.f * k, marks), 12 + k);
    IBitmap leds = g.LoadBitmap("BenchBlueLED.png", 2);
    for (int k = 0; k < 12; k++) g.AttachControl(new IBitmapControl(430.f, 48.f + 20.f * k, leds), 24 + k);
    g.OnFrame(); // the first picture
  }
};

void BM_IdleFrame(benchmark::State& state)
{
  Editor editor(1.f);
  IRECTList drawn;
  int64_t rects = 0;
  for (auto _ : state)
  {
    for (int tag = 0; tag < 36; tag++) editor.graphics->GetControlWithTag(tag)->SetValueFromDelegate(0.0);
    editor.graphics->OnFrame(drawn);
    rects += drawn.Size();
  }
  state.counters["dirty_rects"] = benchmark::Counter(double(rects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrame);

void BM_AllIndicatorsChange(benchmark::State& state)
{
  const float scale = float(state.range(0)) / 100.f;
  Editor editor(scale);
  IRECTList drawn;
  int64_t rects = 0;
  int frame = 0;
  for (auto _ : state)
  {
    // A new value for every indicator, as a refresh under changing attenuation gives.
    frame++;
    for (int k = 0; k < 12; k++)
    {
      const double v = ((frame * 7 + k * 13) % 100) / 100.0;
      editor.graphics->GetControlWithTag(k)->SetValueFromDelegate(v);
      editor.graphics->GetControlWithTag(12 + k)->SetValueFromDelegate(std::min(1.0, v + 0.05));
      editor.graphics->GetControlWithTag(24 + k)->SetValueFromDelegate(double((frame + k) % 2));
    }
    editor.graphics->OnFrame(drawn);
    rects += drawn.Size();
  }
  state.counters["dirty_rects"] = benchmark::Counter(double(rects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AllIndicatorsChange)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

// The whole editor, for comparison (an expose or a rescale).
void BM_FullRedraw(benchmark::State& state)
{
  const float scale = float(state.range(0)) / 100.f;
  Editor editor(scale);
  for (auto _ : state)
  {
    editor.graphics->SetAllControlsDirty();
    editor.graphics->OnFrame();
  }
}
BENCHMARK(BM_FullRedraw)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
