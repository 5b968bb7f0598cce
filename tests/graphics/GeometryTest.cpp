/*
 * Checks IRECT and IRECTList arithmetic on literal coordinates: point containment, centring,
 * padding, intersection and union, widening to whole device pixels, and trimming of a
 * dirty-rectangle list. It also checks the named colours and the text-entry colours an IText gets
 * by default.
 */
#include <gtest/gtest.h>

#include "IGraphicsStructs.h"

// Left and top edges count as inside, right and bottom edges don't, so 150 and 62 are already
// outside.
TEST(GraphicsGeometry, ContainsIsHalfOpen)
{
  const IRECT r(20.f, 46.f, 150.f, 62.f);
  struct Case
  {
    float x, y;
    bool inside;
  } cases[] = {
    {20.f, 46.f, true},  {149.99f, 61.99f, true}, {150.f, 50.f, false},
    {30.f, 62.f, false}, {19.99f, 50.f, false},   {30.f, 45.99f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(GraphicsGeometry, CentringPaddingAndSetOperations)
{
  const IRECT r(324.f, 298.f, 389.f, 368.f);
  // The centre is (356.5, 333), so a 40 x 16 box around it spans 336.5..376.5 by 325..341.
  EXPECT_EQ(r.GetCentredInside(40.f, 16.f), IRECT(336.5f, 325.f, 376.5f, 341.f));
  EXPECT_EQ(r.GetPadded(0.75f), IRECT(323.25f, 297.25f, 389.75f, 368.75f));
  EXPECT_EQ(r.Intersect(IRECT(0.f, 0.f, 330.f, 300.f)), IRECT(324.f, 298.f, 330.f, 300.f));
  EXPECT_TRUE(r.Intersect(IRECT(0.f, 0.f, 10.f, 10.f)).Empty());
  EXPECT_EQ(r.Union(IRECT(0.f, 0.f, 10.f, 10.f)), IRECT(0.f, 0.f, 389.f, 368.f));
  // A default IRECT is empty, so a union with it gives back the other rectangle unchanged.
  EXPECT_EQ(IRECT().Union(r), r);
}

TEST(GraphicsGeometry, PixelAlignWidensToWholeDevicePixels)
{
  // 0.75 padding at scale 1.5: 323.25 * 1.5 = 484.875 -> 484 -> 322.666..
  const IRECT a = IRECT(324.f, 298.f, 389.f, 368.f).GetPadded(0.75f).GetPixelAligned(1.5f);
  // Left and top round down and right and bottom round up: 297.25 x 1.5 = 445.875 gives 445,
  // 389.75 x 1.5 = 584.625 gives 585, and 368.75 x 1.5 = 553.125 gives 554.
  EXPECT_FLOAT_EQ(a.L * 1.5f, 484.f);
  EXPECT_FLOAT_EQ(a.T * 1.5f, 445.f);
  EXPECT_FLOAT_EQ(a.R * 1.5f, 585.f);
  EXPECT_FLOAT_EQ(a.B * 1.5f, 554.f);
  EXPECT_EQ(IRECT(1.f, 2.f, 3.f, 4.f).GetPixelAligned(1.f), IRECT(1.f, 2.f, 3.f, 4.f));
}

TEST(GraphicsGeometry, RectListOptimizeDropsContainedAndDuplicates)
{
  IRECTList list;
  list.Add(IRECT(169.f, 50.f, 425.f, 58.f));
  list.Add(IRECT(169.f, 50.f, 425.f, 58.f)); // marker over its bar
  list.Add(IRECT(170.f, 51.f, 180.f, 55.f));
  list.Add(IRECT(430.f, 48.f, 441.f, 59.f));
  // The duplicate and the small rectangle inside the first are removed, and the rectangles that
  // remain keep their order.
  list.Optimize();
  ASSERT_EQ(list.Size(), 2);
  EXPECT_EQ(list.Get(0), IRECT(169.f, 50.f, 425.f, 58.f));
  EXPECT_EQ(list.Get(1), IRECT(430.f, 48.f, 441.f, 59.f));
}

TEST(GraphicsGeometry, NamedColoursAndTextDefaults)
{
  // IColor takes alpha first, then red, green and blue, as PixelAt builds it.
  EXPECT_EQ(COLOR_LIGHT_GRAY, IColor(255, 240, 240, 240));
  EXPECT_EQ(DEFAULT_TEXTENTRY_BGCOLOR, COLOR_WHITE);
  EXPECT_EQ(DEFAULT_TEXTENTRY_FGCOLOR, COLOR_BLACK);
  const IText t(17.f, COLOR_WHITE, "Poppins-Medium", EAlign::Far, EVAlign::Middle);
  EXPECT_EQ(t.mTextEntryBGColor, COLOR_WHITE);
  EXPECT_EQ(t.mTextEntryFGColor, COLOR_BLACK);
  EXPECT_EQ(t.mFont, "Poppins-Medium");
}
