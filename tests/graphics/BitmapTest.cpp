// Images and fonts: @2x look-up through embedded resources and search
// directories, logical and frame sizes, the shared cache, and what a missing
// image or font does.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "GraphicsTestUtil.h"
#include "IControls.h"
#include "IGraphicsFonts.h"
#include "PixelMemory.h"

namespace
{
// Fixture for the image and font tests: each test gets its own delegate and a 700 x 470 surface
// built on it.
class GraphicsBitmap : public ::testing::Test
{
protected:
  TestDelegate mDelegate{2};
  // Declared after mDelegate on purpose, since members are built in declaration order and this one
  // takes mDelegate by reference.
  IGraphics mGraphics{mDelegate, 700, 470};

  // Writes in binary mode so the PNG bytes reach disk unchanged, replacing any file of that name.
  static void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};
} // namespace

// Stored sizes are halved by resolution 2, then split into frames: Meter101 is 20 x 1616 stored,
// so 10 x 808 logical and 10 x 8 per frame; Wide's five 14 x 10 frames side by side give 35 x 5
// and 7 x 5.
TEST_F(GraphicsBitmap, LogicalAndFrameSizesOfDoubleResolutionStrips)
{
  RegisterTestImage("Meter101@2x.png", MakeStripPNG(20, 16, 101, FrameColor));
  RegisterTestImage("Uneven@2x.png", MakeStripPNG(20, 1000, 1, FrameColor));
  RegisterTestImage("Wide@2x.png", MakeStripPNG(14, 10, 5, FrameColor, true));

  // w and h are the logical size of the whole strip, fw and fh one frame's size.
  struct Case
  {
    const char* name;
    int n;
    bool horizontal;
    int w, h, fw, fh;
  } cases[] = {
    {"Meter101.png", 101, false, 10, 808, 10, 8},
    {"Uneven.png", 3, false, 10, 500, 10, 166}, // integer division
    {"Wide.png", 5, true, 35, 5, 7, 5},
  };
  for (const Case& c : cases)
  {
    // Asking for the plain name finds the registered @2x image, which is why the resolution must
    // be 2.
    IBitmap bmp = mGraphics.LoadBitmap(c.name, c.n, c.horizontal);
    ASSERT_TRUE(bmp.IsValid()) << c.name;
    EXPECT_EQ(bmp.GetResolution(), 2);
    EXPECT_EQ(bmp.N(), c.n);
    EXPECT_EQ(bmp.W(), c.w) << c.name;
    EXPECT_EQ(bmp.H(), c.h) << c.name;
    EXPECT_EQ(bmp.FW(), c.fw) << c.name;
    EXPECT_EQ(bmp.FH(), c.fh) << c.name;
  }
}

// DiskImage is 22 x 44 stored, 11 x 22 logical, so its two frames are 11 x 11 each.
TEST_F(GraphicsBitmap, SearchDirectoriesAndTheCacheAreSharedByName)
{
  const std::string dir = ::testing::TempDir();
  WriteFile(dir + "DiskImage@2x.png", MakeStripPNG(22, 22, 2, FrameColor)); // 22 x 44 stored
  WriteFile(dir + "PlainImage.png", MakeStripPNG(6, 6, 1, FrameColor));
  // Kept so the global search paths can be put back at the end; the missing first directory shows
  // that look-up moves on to the next one.
  const auto savedPaths = IGraphicsResources::GetSearchPaths();
  SetResourceSearchPaths({"/nonexistent/dir", dir});

  IBitmap a = mGraphics.LoadBitmap("DiskImage.png", 2);
  ASSERT_TRUE(a.IsValid());
  EXPECT_EQ(a.FW(), 11);
  EXPECT_EQ(a.FH(), 11);

  // A second surface (another editor, another instance) reuses the pixels.
  IGraphics other(mDelegate, 700, 470);
  IBitmap b = other.LoadBitmap("DiskImage.png", 2);
  // The same underlying bitmap from two surfaces shows the cache is keyed by name, not by surface.
  EXPECT_EQ(a.GetAPIBitmap(), b.GetAPIBitmap());

  // Without an @2x file the plain one is used at resolution 1.
  IBitmap plain = mGraphics.LoadBitmap("PlainImage.png");
  ASSERT_TRUE(plain.IsValid());
  EXPECT_EQ(plain.GetResolution(), 1);
  EXPECT_EQ(plain.W(), 6);

  // Search paths are global, so they are restored before the files are removed, leaving later
  // tests unaffected.
  SetResourceSearchPaths(savedPaths);
  std::remove((dir + "DiskImage@2x.png").c_str());
  std::remove((dir + "PlainImage.png").c_str());
}

// Both the name and the @2X suffix match regardless of case.
TEST_F(GraphicsBitmap, EmbeddedNamesMatchWithoutRegardToCase)
{
  RegisterTestImage("UPPERCASE@2X.PNG", MakeStripPNG(4, 4, 1, FrameColor));
  EXPECT_TRUE(mGraphics.LoadBitmap("UpperCase.png").IsValid());
}

TEST_F(GraphicsBitmap, MissingOrCorruptImageGivesAPlaceholderNotACrash)
{
  // sizeof counts the terminating zero, so the resource is the text plus one byte.
  static const unsigned char kGarbage[] = "not a png at all";
  RegisterEmbeddedResource("Corrupt@2x.png", kGarbage, sizeof(kGarbage));

  ::testing::internal::CaptureStderr();
  IBitmap missing = mGraphics.LoadBitmap("NoSuchImage.png", 101);
  IBitmap corrupt = mGraphics.LoadBitmap("Corrupt.png");
  // The captured log must name each image that failed, whether it was missing or unreadable.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(missing.IsValid());
  EXPECT_FALSE(corrupt.IsValid());
  EXPECT_NE(err.find("NoSuchImage"), std::string::npos);
  EXPECT_NE(err.find("Corrupt"), std::string::npos);

  ::testing::internal::CaptureStderr();
  // Even without its image, the background control spans the whole surface.
  IControl* pBG = mGraphics.AttachBackground("NoSuchBackground.png");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(pBG->GetRECT(), mGraphics.GetBounds());
  mGraphics.AttachControl(new IBitmapControl(IRECT(10.f, 10.f, 50.f, 50.f), missing));
  mGraphics.AttachControl(new IBSliderControl(20.f, 46.f, 130.f, missing, missing, 0, EDirection::Horizontal));
  EXPECT_TRUE(mGraphics.OnFrame());
  // The point (30, 20) lies inside the bitmap control's rectangle, so full alpha there means
  // something opaque was drawn for the missing image.
  EXPECT_EQ(PixelAt(mGraphics, 30, 20).A, 255); // the placeholder is painted
}

TEST_F(GraphicsBitmap, FontsLoadOnceAndFailCleanly)
{
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(mGraphics.LoadFont("Missing", "NoSuchFont.ttf"));
  static const unsigned char kGarbage[] = "not a font";
  EXPECT_FALSE(mGraphics.LoadFont("Garbage", kGarbage, sizeof(kGarbage)));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("NoSuchFont.ttf"), std::string::npos);
  EXPECT_EQ(IGraphicsFonts::GetFace("Missing"), nullptr);

  // This path depends on the machine; the test skips when the file is absent.
  const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::ifstream(kSystemFont)) GTEST_SKIP() << "no TrueType font on this machine";
  EXPECT_TRUE(mGraphics.LoadFont("TestSans", kSystemFont));
  cairo_font_face_t* pFace = IGraphicsFonts::GetFace("TestSans");
  ASSERT_NE(pFace, nullptr);
  // A name already registered counts as loaded, even from a missing file, and keeps its first
  // face.
  EXPECT_TRUE(mGraphics.LoadFont("TestSans", "NoSuchFont.ttf")); // the name is already registered
  EXPECT_EQ(IGraphicsFonts::GetFace("TestSans"), pFace);
}

// Pixel memory: big surfaces come in whole huge pages, small ones from the
// heap; both start transparent, and the memory they hold is what is reported.
TEST(GraphicsPixelMemory, SurfacesStartTransparentAndReportWhatTheyHold)
{
  struct Case
  {
    int w, h;
  } cases[] = {{17, 5}, {130, 14000}, {700, 470}};
  for (const Case& c : cases)
  {
    cairo_surface_t* s = PixelMemory::CreateSurface(c.w, c.h);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), c.w);
    EXPECT_EQ(cairo_image_surface_get_height(s), c.h);
    // Stride times height counts the row padding as well, so this is the memory the pixels
    // actually span.
    const size_t used = size_t(cairo_image_surface_get_stride(s)) * size_t(c.h);
    const unsigned char* p = cairo_image_surface_get_data(s);
    size_t nonZero = 0;
    for (size_t i = 0; i < used; ++i) nonZero += p[i] != 0;
    EXPECT_EQ(nonZero, 0u) << c.w << " x " << c.h;
    const size_t held = PixelMemory::SurfaceBytes(s);
    EXPECT_GE(held, used);
    // From 1 MiB upward the memory held must be whole 2 MiB pages; 130 x 14000 is well past that,
    // while 17 x 5 stays on the heap at exactly its size.
    if (used >= (size_t(1) << 20))
      EXPECT_EQ(held % (size_t(2) << 20), 0u);
    else
      EXPECT_EQ(held, used);
    // Usable as any image surface.
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  // A null surface holds nothing.
  EXPECT_EQ(PixelMemory::SurfaceBytes(nullptr), 0u);
  // A zero width succeeds, as Cairo's own surface creation does.
  cairo_surface_t* pEmpty = PixelMemory::CreateSurface(0, 10); // as Cairo's own
  EXPECT_EQ(cairo_surface_status(pEmpty), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(pEmpty);
}
