// Editors of several plug-in instances share the process-wide image cache and
// its pre-scaled frames; each may draw on its own thread in some hosts.

#include <gtest/gtest.h>

#include <thread>

#include "GraphicsTestUtil.h"
#include "IControls.h"

TEST(GraphicsConcurrency, EditorsOnTwoThreadsShareImagesAtDifferentScales)
{
  RegisterTestImage("SharedStrip@2x.png", MakeStripPNG(40, 16, 101, FrameColor));
  APIBitmap* seen[2] = {nullptr, nullptr};

  auto editor = [&seen](int which, float scale) {
    TestDelegate delegate(1);
    IGraphics g(delegate, 700, 470);
    g.Resize(700, 470, scale);
    IBitmap bmp = g.LoadBitmap("SharedStrip.png", 101);
    seen[which] = bmp.GetAPIBitmap();
    std::vector<IControl*> meters;
    for (int k = 0; k < 12; k++) meters.push_back(g.AttachControl(new IBitmapControl(169.f, 50.f + 20.f * k, bmp), k));
    for (int frame = 0; frame < 200; frame++)
    {
      for (int k = 0; k < 12; k++) meters[k]->SetValueFromDelegate(((frame * 3 + k * 7 + which) % 101) / 100.0);
      g.OnFrame();
    }
    // The last values are on screen at the right frame.
    const int k = 0, lastFrame = (199 * 3 + which) % 101;
    const int x = int(180 * scale), y = int((52 + 20 * k) * scale);
    EXPECT_EQ(PixelAt(g, x, y), FrameColor(lastFrame)) << scale;
  };

  std::thread a(editor, 0, 1.f);
  std::thread b(editor, 1, 1.5f);
  a.join();
  b.join();
  EXPECT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]); // one decoded image for both
}
