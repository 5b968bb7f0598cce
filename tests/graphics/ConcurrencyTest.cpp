// Editors of several plug-in instances share the process-wide image cache and
// its pre-scaled frames; each may draw on its own thread in some hosts.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "GraphicsTestUtil.h"
#include "IControls.h"
#include "PNGDecode.h"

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

// The whole of a double-resolution image may be asked for in the background
// (after a first picture) and urgently (a resize) at once, from several
// threads: one whole image results, the same for every caller and equal to a
// plain decode, and nothing is left behind.
TEST(GraphicsConcurrency, WholeImageDecodedOnceWhicheverRequestComesFirst)
{
  // A strip large enough to take a while (a megabyte and more of pixels).
  const std::vector<unsigned char> bytes = MakeStripPNG(130, 140, 20, FrameColor);
  RegisterTestImage("BigStrip@2x.png", bytes);
  std::shared_ptr<APIBitmap> pImage = BitmapCache::Load("BigStrip.png", 1);
  ASSERT_NE(pImage, nullptr);

  cairo_surface_t* seen[3] = {nullptr, nullptr, nullptr};
  std::thread background([&] {
    pImage->PrefetchWhole(EDecodePriority::Background);
    pImage->WaitForDecoding();
    seen[0] = pImage->GetSurface();
  });
  std::thread resize([&] {
    pImage->PrefetchWhole(EDecodePriority::Urgent);
    seen[1] = pImage->GetSurface();
  });
  std::thread draw([&] {
    cairo_surface_t* pFrame = pImage->GetScaledFrame(20, false, 7, 1.5f);
    EXPECT_NE(pFrame, nullptr);
    if (pFrame) cairo_surface_destroy(pFrame);
    seen[2] = pImage->GetSurface();
  });
  background.join();
  resize.join();
  draw.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], seen[2]);

  cairo_surface_t* pPlain = PNGDecode::Decode(bytes.data(), bytes.size());
  ASSERT_NE(pPlain, nullptr);
  const int h = cairo_image_surface_get_height(pPlain), stride = cairo_image_surface_get_stride(pPlain);
  ASSERT_EQ(cairo_image_surface_get_stride(seen[0]), stride);
  ASSERT_EQ(cairo_image_surface_get_height(seen[0]), h);
  EXPECT_EQ(
    std::memcmp(cairo_image_surface_get_data(seen[0]), cairo_image_surface_get_data(pPlain), size_t(stride) * h), 0);
  cairo_surface_destroy(pPlain);
}

// An image may go while its whole is still being decoded in the background
// (the cache is cleared, the library unloads): the worker stops and is waited for.
TEST(GraphicsConcurrency, ImageReleasedWhileItsWholeDecodes)
{
  RegisterTestImage("GoingStrip@2x.png", MakeStripPNG(130, 140, 20, FrameColor));
  for (int i = 0; i < 3; ++i)
  {
    std::shared_ptr<APIBitmap> pImage = BitmapCache::Load("GoingStrip.png", 1);
    ASSERT_NE(pImage, nullptr);
    pImage->PrefetchWhole(EDecodePriority::Background);
    if (i == 1) pImage->PrefetchWhole(EDecodePriority::Urgent);
    BitmapCache::Clear();
  }
}
