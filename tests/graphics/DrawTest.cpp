// Drawing: frame selection and placement checked on pixels of the off-screen
// image, dirty-only redraw, clipping, draw-scale limits and PNG output.

#include <gtest/gtest.h>

#include <cstdio>

#include "GraphicsTestUtil.h"
#include "ICornerResizerControl.h"
#include "IControls.h"

namespace
{
// An opaque red TestControl, attached first in SetUp, covers the whole editor, so any pixel no
// other control paints reads as this colour.
const IColor kBackColor(255, 0, 0, 255);

class GraphicsDraw : public ::testing::Test
{
protected:
  TestDelegate mDelegate{4};
  // Built directly on the delegate at 700 x 470 logical pixels; PixelAt reads this editor's
  // backing surface.
  IGraphics mGraphics{mDelegate, 700, 470};

  void SetUp() override { mGraphics.AttachControl(new TestControl(mGraphics.GetBounds(), -1, kBackColor)); }
  // Redraws every control by passing Draw a list that holds the full bounds, whatever each
  // control's dirty state.
  void DrawAll()
  {
    IRECTList all;
    all.Add(mGraphics.GetBounds());
    mGraphics.Draw(all);
  }
};
} // namespace

TEST_F(GraphicsDraw, FrameSelectionFor2And100And101Frames)
{
  // The cases fit the nearest frame to value x (N - 1), clamped to 0..N-1. With two frames 0.49
  // gives frame 0 and 0.5 gives frame 1. Values below 0 or above 1 fall on the first or last
  // frame.
  struct Case
  {
    int n;
    double value;
    int frame; // zero-based
  } cases[] = {
    {2, 0.0, 0},    {2, 0.49, 0},     {2, 0.5, 1},       {2, 1.0, 1},     {2, 1.5, 1},     {2, -0.3, 0},
    {100, 0.0, 0},  {100, 0.5, 50},   {100, 1.0, 99},    {101, 0.0, 0},   {101, 0.1, 10},  {101, 0.3, 30},
    {101, 0.5, 50}, {101, 0.994, 99}, {101, 0.995, 100}, {101, 1.0, 100}, {101, 1.2, 100},
  };
  // Strips are registered under the @2x name only and loaded by the plain name, so each 8 x 8
  // stored frame is 4 x 4 logical. The control at 10,10 then covers 10..14, which includes pixel
  // 12,12.
  for (int n : {2, 100, 101})
    RegisterTestImage("Frames" + std::to_string(n) + "@2x.png", MakeStripPNG(8, 8, n, FrameColor));

  for (const Case& c : cases)
  {
    IBitmap bmp = mGraphics.LoadBitmap(("Frames" + std::to_string(c.n) + ".png").c_str(), c.n);
    ASSERT_TRUE(bmp.IsValid());
    IControl* pControl = mGraphics.AttachControl(new IBitmapControl(10.f, 10.f, bmp));
    pControl->SetValue(c.value); // unclamped on purpose: drawing limits the frame
    DrawAll();
    EXPECT_EQ(PixelAt(mGraphics, 12, 12), FrameColor(c.frame)) << "N=" << c.n << " v=" << c.value;
    // Everything is removed and the backdrop put back, so each case draws a single bitmap control
    // over the red fill.
    mGraphics.RemoveAllControls();
    mGraphics.AttachControl(new TestControl(mGraphics.GetBounds(), -1, kBackColor));
  }
}

TEST_F(GraphicsDraw, StripFrameLandsOnItsRectangleAtScale1And1_5)
{
  RegisterTestImage("Place@2x.png", MakeStripPNG(20, 16, 3, FrameColor));
  IBitmap bmp = mGraphics.LoadBitmap("Place.png", 3);
  // 20 x 16 stored pixels per frame at double resolution make 10 x 8 logical.
  ASSERT_EQ(bmp.FW(), 10);
  ASSERT_EQ(bmp.FH(), 8);
  IControl* pControl = mGraphics.AttachControl(new IBitmapControl(20.f, 30.f, bmp));
  pControl->SetValue(0.5); // frame 1

  // The same frame addressed by its source position (resampled on the spot
  // rather than copied from the pre-scaled frame).
  struct SourceControl : IControl
  {
    IBitmap mBitmap;
    SourceControl(const IRECT& r, const IBitmap& b) : IControl(r), mBitmap(b) {}
    void Draw(IGraphics& g) override { g.DrawBitmap(mBitmap, mRECT, 0, 8, nullptr); }
  };
  // Placed at 60..70 by 30..38, beside the first control, so both copies of frame 1 are checked in
  // the same pass.
  mGraphics.AttachControl(new SourceControl(IRECT(60.f, 30.f, 70.f, 38.f), bmp));

  for (float scale : {1.f, 1.5f})
  {
    mGraphics.Resize(700, 470, scale);
    DrawAll();
    for (float left : {20.f, 60.f})
    {
      // These are the logical edges in device pixels. At scale 1.5 the left copy spans x 30..45
      // and y 45..57.
      const int l = int(left * scale), t = int(30 * scale), r = int((left + 10) * scale), b = int(38 * scale);
      // The pixels just inside two opposite corners, and the centre, must show frame 1.
      for (auto [x, y] : {std::pair{l, t}, std::pair{r - 1, b - 1}, std::pair{(l + r) / 2, (t + b) / 2}})
        EXPECT_EQ(PixelAt(mGraphics, x, y), FrameColor(1)) << scale << " at " << x << "," << y;
      // One pixel past the left, right, top and bottom edges must still show the backdrop, so the
      // frame neither spills over nor falls short.
      for (auto [x, y] : {std::pair{l - 1, t}, std::pair{r, t}, std::pair{l, t - 1}, std::pair{l, b}})
        EXPECT_EQ(PixelAt(mGraphics, x, y), kBackColor) << scale << " at " << x << "," << y;
    }
  }
}

TEST_F(GraphicsDraw, OnlyDirtyControlsAreRedrawn)
{
  auto* pA = static_cast<TestControl*>(mGraphics.AttachControl(new TestControl(IRECT(10.f, 10.f, 50.f, 50.f))));
  auto* pB = static_cast<TestControl*>(mGraphics.AttachControl(new TestControl(IRECT(100.f, 10.f, 140.f, 50.f))));
  // Attaching marks controls dirty, so the first frame draws. With nothing changed, the next frame
  // reports no drawing and leaves the list empty.
  EXPECT_TRUE(mGraphics.OnFrame()); // everything starts dirty
  IRECTList drawn;
  EXPECT_FALSE(mGraphics.OnFrame(drawn)); // values stand still: nothing drawn
  EXPECT_EQ(drawn.Size(), 0);

  const int drawsA = pA->mDraws;
  // Changing the colour alone doesn't mark the control, so pA still shows red and its draw count
  // stays the same.
  pA->mColor = COLOR_GREEN; // changed without marking: must not show
  pB->mColor = COLOR_WHITE;
  pB->SetDirty(false);
  EXPECT_TRUE(mGraphics.OnFrame(drawn));
  ASSERT_EQ(drawn.Size(), 1);
  // Only pB was marked, so exactly one dirty rectangle is drawn, and it covers pB.
  EXPECT_TRUE(drawn.Get(0).Contains(pB->GetRECT()));
  EXPECT_EQ(pA->mDraws, drawsA);
  EXPECT_EQ(PixelAt(mGraphics, 30, 30), COLOR_RED);
  EXPECT_EQ(PixelAt(mGraphics, 120, 30), COLOR_WHITE);
  EXPECT_EQ(PixelAt(mGraphics, 200, 30), kBackColor);
}

TEST_F(GraphicsDraw, ControlsAreClippedToTheirRectangleGrownByThreeQuartersOfAPixel)
{
  auto* pC = static_cast<TestControl*>(mGraphics.AttachControl(new TestControl(IRECT(20.f, 20.f, 40.f, 40.f))));
  pC->mDrawOutside = true; // paints 10 px beyond its rectangle
  struct Case
  {
    float scale;
    int painted, clear; // device x just inside and just outside the clip on the left
  } cases[] = {{1.f, 19, 18}, {1.5f, 28, 27}, {2.f, 38, 37}};
  for (const Case& c : cases)
  {
    mGraphics.Resize(700, 470, c.scale);
    DrawAll();
    const int y = int(30 * c.scale);
    EXPECT_EQ(PixelAt(mGraphics, c.painted, y), COLOR_RED) << c.scale;
    EXPECT_EQ(PixelAt(mGraphics, c.clear, y), kBackColor) << c.scale;
  }
}

TEST_F(GraphicsDraw, DrawScaleIsClampedAndTheHostIsAskedForTheScaledSize)
{
  mGraphics.Resize(700, 470, 3.f); // initial limits 0.5 .. 2.0
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 2.f);
  // A NaN scale leaves the already clamped 2.0 in place.
  mGraphics.Resize(700, 470, std::nanf(""));
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 2.f);

  mGraphics.SetScaleConstraints(0.67f, 1.5f);
  mGraphics.Resize(700, 470, 1.f);
  mGraphics.AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY,
                                17.f);
  // Resizes recorded during setup are dropped, so only those from the drag are counted.
  mDelegate.mResizes.clear();

  // 690,460 lies inside the 17-pixel corner resizer at 683..700 by 453..470, so the drag changes
  // the scale.
  mGraphics.OnMouseDown(690.f, 460.f, IMouseMod(true));
  mGraphics.OnMouseDrag(2000.f, 1500.f, 1310.f, 1040.f, IMouseMod(true)); // far outwards
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 1.5f);
  mGraphics.OnMouseDrag(100.f, 100.f, -1900.f, -1400.f, IMouseMod(true)); // far inwards
  EXPECT_FLOAT_EQ(mGraphics.GetDrawScale(), 0.67f);
  // Pointer over press point is 920 / 690 = 1.333 in x and 700 / 460 = 1.522 in y. The smaller
  // ratio, from x, times the current 0.67 gives about 0.893.
  mGraphics.OnMouseDrag(920.f, 700.f, 820.f, 600.f, IMouseMod(true)); // x decides: 920 * 0.67 / 690
  EXPECT_NEAR(mGraphics.GetDrawScale(), 920.f * 0.67f / 690.f, 1e-5);
  mGraphics.OnMouseUp(920.f, 700.f, IMouseMod(true));

  // Dragging changes only the draw scale: the logical size stays 700 x 470 and the resizer stays
  // in its corner.
  EXPECT_EQ(mGraphics.Width(), 700);
  EXPECT_EQ(mGraphics.Height(), 470);
  EXPECT_EQ(mGraphics.GetCornerResizer()->GetRECT(), IRECT(683.f, 453.f, 700.f, 470.f));
  // Each drag asks the host for the logical size times the new scale: 700 x 1.5 = 1050 by 470 x
  // 1.5 = 705, then 700 x 0.67 = 469 by 470 x 0.67 = 314.9, which becomes 315.
  ASSERT_EQ(mDelegate.mResizes.size(), 3u);
  EXPECT_EQ(mDelegate.mResizes[0], std::make_pair(1050, 705));
  EXPECT_EQ(mDelegate.mResizes[1], std::make_pair(469, 315));
}

TEST_F(GraphicsDraw, PNGOutputHasTheScaledSize)
{
  mGraphics.Resize(700, 470, 1.5f);
  const std::string path = ::testing::TempDir() + "halvorine_draw_test.png";
  // The file is written at device resolution, 700 x 1.5 by 470 x 1.5.
  ASSERT_TRUE(mGraphics.DrawToPNG(path.c_str()));
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 1050);
  EXPECT_EQ(cairo_image_surface_get_height(s), 705);
  cairo_surface_destroy(s);
  std::remove(path.c_str());
}

TEST_F(GraphicsDraw, TextIsAlignedInItsRectangle)
{
  struct TextControl : IControl
  {
    IText mStyle;
    TextControl(const IRECT& r, const IText& t) : IControl(r), mStyle(t) {}
    void Draw(IGraphics& g) override { g.DrawText(mStyle, "8888", mRECT); }
  };
  const IRECT box(100.f, 100.f, 300.f, 140.f);
  struct Case
  {
    EAlign align;
    int minL, maxL, minR, maxR; // where the lit columns must start and end
  } cases[] = {
    {EAlign::Near, 100, 106, 110, 220}, {EAlign::Far, 180, 290, 294, 300}, {EAlign::Center, 140, 190, 210, 260}};
  for (const Case& c : cases)
  {
    mGraphics.RemoveAllControls();
    mGraphics.AttachControl(new TestControl(mGraphics.GetBounds(), -1, COLOR_BLACK));
    // The bounds in the cases are wide, so the check holds whatever glyph widths the face that
    // draws the text has.
    mGraphics.AttachControl(new TextControl(box, IText(17.f, COLOR_WHITE, "NoSuchFont", c.align)));
    DrawAll();
    int left = -1, right = -1;
    // Scans a band 10 pixels beyond the box on each side for white text on the black backdrop,
    // keeping the first and last columns with a pixel whose red is above 128.
    for (int x = 90; x < 310; x++)
      for (int y = 95; y < 145; y++)
        if (PixelAt(mGraphics, x, y).R > 128)
        {
          if (left < 0) left = x;
          right = x;
        }
    EXPECT_GE(left, c.minL);
    EXPECT_LE(left, c.maxL);
    EXPECT_GE(right, c.minR);
    EXPECT_LE(right, c.maxR);
  }
}
