#pragma once
// Shared fixtures of the graphics tests: a recording editor delegate, a
// recording control, and images painted with Cairo in memory.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "IControl.h"
#include "IGEditorDelegate.h"
#include "IGraphics.h"
#include "IGraphicsResources.h"
#include "IParam.h"
#include "PngBytes.h"

// Records what the graphics layer tells the plug-in side, in order.
class TestDelegate : public IGEditorDelegate
{
public:
  explicit TestDelegate(int nParams = 4) : IGEditorDelegate(nParams)
  {
    for (int i = 0; i < nParams; i++)
      GetParam(i)->InitDouble(("P" + std::to_string(i)).c_str(), 0.0, -10.0, 10.0, 0.1, "dB");
  }
  int GetEditorWidth() const override { return 700; }
  int GetEditorHeight() const override { return 470; }

  void SendParameterValueFromUI(int paramIdx, double value) override
  {
    mLog.push_back("send " + std::to_string(paramIdx));
    mSent.push_back({paramIdx, value});
  }
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override
  {
    mLog.push_back("begin " + std::to_string(paramIdx));
  }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { mLog.push_back("end " + std::to_string(paramIdx)); }
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    mLog.push_back("ui " + std::to_string(paramIdx) + (source == kSourceDelegate ? " delegate" : " other"));
  }
  bool EditorResizeFromUI(int w, int h) override
  {
    mResizes.push_back({w, h});
    return true;
  }
  bool PopupHostContextMenuForParam(int paramIdx, float, float) override
  {
    mLog.push_back("menu " + std::to_string(paramIdx));
    return true;
  }

  struct Sent
  {
    int idx;
    double value;
  };
  std::vector<std::string> mLog;
  std::vector<Sent> mSent;
  std::vector<std::pair<int, int>> mResizes;
};

// Fills its rectangle with a colour and records the events it receives.
class TestControl : public IControl
{
public:
  explicit TestControl(const IRECT& r, int paramIdx = -1, IColor color = COLOR_RED)
      : IControl(r, paramIdx), mColor(color)
  {}
  void Draw(IGraphics& g) override
  {
    mDraws++;
    g.FillRect(mColor, mDrawOutside ? mRECT.GetPadded(10.f) : mRECT);
  }
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    Log("down", x, y);
    mLastMod = mod;
  }
  void OnMouseUp(float x, float y, const IMouseMod&) override { Log("up", x, y); }
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override
  {
    Log("drag", x, y);
    mLastMod = mod;
    mDX = dX;
    mDY = dY;
  }
  void OnMouseDblClick(float x, float y, const IMouseMod&) override { Log("dbl", x, y); }
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override
  {
    Log("wheel", x, y);
    mLastMod = mod;
    mWheel = d;
  }
  void OnMouseOver(float x, float y, const IMouseMod& mod) override
  {
    Log("over", x, y);
    IControl::OnMouseOver(x, y, mod);
  }
  void OnMouseOut() override
  {
    mEvents.push_back("out");
    IControl::OnMouseOut();
  }

  void Log(const char* what, float, float) { mEvents.push_back(what); }

  IColor mColor;
  bool mDrawOutside = false;
  int mDraws = 0;
  std::vector<std::string> mEvents;
  IMouseMod mLastMod;
  float mDX = 0.f, mDY = 0.f, mWheel = 0.f;
};

// PNG bytes of a strip of n frames, each frameW x frameH stored pixels,
// stacked vertically (or side by side), frame i filled with color(i).
inline std::vector<unsigned char> MakeStripPNG(int frameW, int frameH, int n, const std::function<IColor(int)>& color,
                                               bool horizontal = false)
{
  const int w = horizontal ? frameW * n : frameW, h = horizontal ? frameH : frameH * n;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (int i = 0; i < n; i++)
  {
    const IColor c = color(i);
    cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
    if (horizontal)
      cairo_rectangle(cr, i * frameW, 0, frameW, frameH);
    else
      cairo_rectangle(cr, 0, i * frameH, frameW, frameH);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  std::vector<unsigned char> bytes = SurfacePNGBytes(s);
  cairo_surface_destroy(s);
  return bytes;
}

// Keeps PNG bytes alive for the process and registers them as an embedded
// resource. Never destroyed, as embedded bytes must not be: images still
// decoding when the process exits read them until the image cache goes.
inline void RegisterTestImage(const std::string& name, std::vector<unsigned char> bytes)
{
  static auto* sKeep = new std::vector<std::vector<unsigned char>>;
  sKeep->push_back(std::move(bytes));
  RegisterEmbeddedResource(name, sKeep->back().data(), sKeep->back().size());
}

// Colour of frame i in the test strips: red encodes the index.
inline IColor FrameColor(int i) { return IColor(255, i, 255 - i, 40); }

// Pixel of the off-screen image at device coordinates (opaque pixels).
inline IColor PixelAt(IGraphics& g, int x, int y)
{
  cairo_surface_t* s = g.GetBackingSurface();
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  return IColor(int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
}
