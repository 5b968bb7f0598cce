// The built editor images: stored sizes, PNG format and what their frames show.
// They are stored at double resolution only, under "Name@2x.png".

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The directory comes from a macro defined outside these files.
const std::string kDir = HALVORINE_RESOURCE_DIR;

struct Header
{
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
};

uint32_t BE32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Reads the first 29 bytes: the 8-byte PNG signature, the IHDR chunk's length and type, its
// big-endian width and height, then one byte each for bit depth, colour type, compression, filter
// and interlace at offsets 24 to 28. A short file, a wrong signature or a first chunk other than
// IHDR returns false.
bool ReadHeader(const std::string& path, Header& h)
{
  std::ifstream f(path, std::ios::binary);
  unsigned char b[29] = {};
  if (!f.read(reinterpret_cast<char*>(b), sizeof b)) return false;
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(b, kSig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  h.width = BE32(b + 16);
  h.height = BE32(b + 20);
  h.bitDepth = b[24];
  h.colourType = b[25];
  h.interlace = b[28];
  return true;
}

// Straight (not premultiplied) RGBA pixels.
struct Pixels
{
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  struct Px
  {
    int r, g, b, a;
  };
  // Row-major with four bytes per pixel; x and y are not checked against w and h.
  Px At(int x, int y) const
  {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

std::string Stored(const std::string& name) { return kDir + "/" + name.substr(0, name.rfind('.')) + "@2x.png"; }

// Reads with libpng's simplified API, converting to 8-bit RGBA. On any failure it returns w = h =
// 0 and no pixels, which the tests' width asserts catch before any At call.
Pixels Load(const std::string& name)
{
  Pixels px;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, Stored(name).c_str())) return px;
  img.format = PNG_FORMAT_RGBA;
  px.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.rgba.data(), 0, nullptr))
  {
    px.rgba.clear();
    return px;
  }
  px.w = static_cast<int>(img.width);
  px.h = static_cast<int>(img.height);
  return px;
}

// Every class needs alpha above 200. Blue and red need their channel above 150 and 60 more than
// the other. Grey needs red and green each within 25 of blue.
bool IsBlue(const Pixels::Px& p) { return p.a > 200 && p.b > p.r + 60 && p.b > 150; }
bool IsRed(const Pixels::Px& p) { return p.a > 200 && p.r > p.b + 60 && p.r > 150; }
bool IsGrey(const Pixels::Px& p) { return p.a > 200 && std::abs(p.r - p.b) < 25 && std::abs(p.g - p.b) < 25; }

struct ImageSpec
{
  const char* name;
  uint32_t w, h;
  int frames;
};

// Sizes are in stored pixels, twice the logical ones. Heights split evenly into frames, e.g. 1616
// / 101 = 16 rows and 14140 / 101 = 140 rows per frame.
const ImageSpec kImages[] = {
  {"Background.png", 1400, 940, 1}, {"AttnMeter.png", 512, 1616, 101}, {"PeakMeter.png", 512, 1616, 101},
  {"BlueLED.png", 22, 44, 2},       {"SmallBtn.png", 36, 72, 2},       {"SmallRedBtn.png", 36, 72, 2},
  {"Knob.png", 130, 14000, 100},    {"BDKnob.png", 130, 14140, 101},   {"BDKnob1020.png", 130, 14000, 100},
  {"RevKnob.png", 130, 14000, 100}, {"Btn.png", 50, 100, 2},           {"Slider.png", 72, 32, 1},
  {"SliderBkg.png", 280, 32, 1},    {"ABBtn.png", 34, 68, 2},
};
} // namespace

TEST(ResourcesTest, EveryImageIsAnRgba8NonInterlacedPngOfItsStoredSize)
{
  for (const ImageSpec& s : kImages)
  {
    SCOPED_TRACE(s.name);
    Header h;
    ASSERT_TRUE(ReadHeader(Stored(s.name), h));
    EXPECT_EQ(h.width, s.w);
    EXPECT_EQ(h.height, s.h);
    // Frames are stacked vertically, so the stored height must be a whole multiple of the frame
    // count.
    EXPECT_EQ(h.height % s.frames, 0u);
    EXPECT_EQ(h.bitDepth, 8);
    EXPECT_EQ(h.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(h.interlace, PNG_INTERLACE_NONE);
  }
}

TEST(ResourcesTest, AttenuationBarGrowsFromTheRightByOnePercentAFrame)
{
  const Pixels px = Load("AttnMeter.png");
  ASSERT_EQ(px.w, 512);
  const int frameH = 16, mid = 8;
  for (int i : {0, 1, 30, 50, 99, 100})
  {
    SCOPED_TRACE(i);
    // The middle row of frame i. Its bar edge sits at 512 x (1 - i / 100), e.g. 358.4 for frame
    // 30.
    const int y = i * frameH + mid;
    const double left = 512.0 * (1.0 - i / 100.0); // stored pixels
    for (int x = 4; x < 508; x += 2)
    {
      // Two pixels either side of the edge go unchecked for antialiasing. For frame 30, even x up
      // to 356 must be grey and even x from 362 on must be blue.
      if (x + 2 < left)
      {
        EXPECT_TRUE(IsGrey(px.At(x, y))) << "x " << x;
      }
      if (x - 2 > left)
      {
        EXPECT_TRUE(IsBlue(px.At(x, y))) << "x " << x;
      }
    }
  }
}

TEST(ResourcesTest, HeldMarkerIsTwoPixelsAtTheBarsLeftEndAndFrameZeroIsEmpty)
{
  const Pixels px = Load("PeakMeter.png");
  ASSERT_EQ(px.w, 512);
  // The whole first frame, rows 0 to 15, must be fully transparent.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 512; ++x) ASSERT_EQ(px.At(x, y).a, 0) << x << "," << y;
  for (int i : {1, 25, 60, 100})
  {
    SCOPED_TRACE(i);
    const int y = i * 16 + 8;
    const double left = 512.0 * (1.0 - i / 100.0);
    int lit = 0;
    for (int x = 0; x < 512; ++x)
    {
      const auto p = px.At(x, y);
      if (p.a == 0) continue;
      ++lit;
      // Lit pixels run from one before floor(left) to just under left + 5. For frame 25 left is
      // 384, so x runs 383..388.
      EXPECT_GE(x, std::floor(left) - 1) << x;
      EXPECT_LT(x, left + 4 + 1) << x; // 2 logical = 4 stored pixels
    }
    EXPECT_GE(lit, 4);
    // The pixel just right of the edge must pass IsBlue or have blue above 200.
    EXPECT_TRUE(IsBlue(px.At(static_cast<int>(left) + 1, y)) || px.At(static_cast<int>(left) + 1, y).b > 200);
  }
}

TEST(ResourcesTest, SliderHandleIsACapOfSixteenPixelsAndTheTrackAOnePixelLine)
{
  const Pixels handle = Load("Slider.png");
  ASSERT_EQ(handle.w, 72);
  int opaqueInCap = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 72; ++x)
    {
      // Columns from 32 on are transparent, so the cap fits in the first 32 stored columns, 16
      // logical.
      if (x >= 32)
        ASSERT_EQ(handle.At(x, y).a, 0) << x << "," << y;
      else if (handle.At(x, y).a == 255)
        ++opaqueInCap;
    }
  EXPECT_GT(opaqueInCap, 300); // a solid round cap, not a hairline
  EXPECT_EQ(handle.At(16, 16).a, 255);

  const Pixels track = Load("SliderBkg.png");
  ASSERT_EQ(track.w, 280);
  // Only rows 15 and 16, up to stored column 233, are opaque white; every other pixel is fully
  // transparent.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 280; ++x)
    {
      const auto p = track.At(x, y);
      const bool onLine = (y == 15 || y == 16) && x < 234; // mid-height, to x = 117 logical
      if (onLine)
        ASSERT_TRUE(p.a == 255 && p.r == 255 && p.g == 255 && p.b == 255) << x << "," << y;
      else
        ASSERT_EQ(p.a, 0) << x << "," << y;
    }
}

TEST(ResourcesTest, TwoFrameSwitchesShowGreyThenTheirColour)
{
  struct Case
  {
    const char* name;
    bool red;
  };
  for (const Case c : {Case{"SmallBtn.png", false}, Case{"SmallRedBtn.png", true}, Case{"Btn.png", true},
                       Case{"ABBtn.png", false}, Case{"BlueLED.png", false}})
  {
    SCOPED_TRACE(c.name);
    const Pixels px = Load(c.name);
    ASSERT_GT(px.w, 0);
    // Two frames stacked, each half the stored height.
    const int fh = px.h / 2;
    // Sample a ring off-centre, away from any letter on the cap.
    int coloured[2] = {0, 0}, grey[2] = {0, 0};
    // For each frame it samples two rows, about a quarter and three quarters down, across the
    // middle two fifths of the width. Pixels with blue below 120 count as grey as well.
    for (int f = 0; f < 2; ++f)
      for (int d = -px.w / 5; d <= px.w / 5; ++d)
        for (const auto& p : {px.At(px.w / 2 + d, f * fh + fh / 4 + 1), px.At(px.w / 2 + d, f * fh + fh * 3 / 4)})
        {
          coloured[f] += c.red ? IsRed(p) : IsBlue(p);
          grey[f] += IsGrey(p) || p.b < 120;
        }
    // Frame 0 has no pixel of the switch's colour and some grey; frame 1 has some of that colour.
    EXPECT_EQ(coloured[0], 0);
    EXPECT_GT(grey[0], 0);
    EXPECT_GT(coloured[1], 0);
  }
}

TEST(ResourcesTest, KnobFramesTurnFromLowerLeftToLowerRightAndLeaveRoomForText)
{
  // Only images whose name contains "Knob" are checked, and each must have 140 stored rows per
  // frame.
  for (const ImageSpec& s : kImages)
  {
    const std::string name = s.name;
    if (name.find("Knob") == std::string::npos) continue;
    SCOPED_TRACE(name);
    const Pixels px = Load(name);
    ASSERT_EQ(px.w, 130);
    // The text-room loop below checks the bottom 24 stored rows (12 logical) of every 11th frame,
    // at every third column.
    const int fh = px.h / s.frames;
    ASSERT_EQ(fh, 140);
    // Brightest pixel at pointer radius for the first, middle and last frame.
    auto pointerAngle = [&](int frame) {
      // Samples a circle of radius 20 stored pixels around (65, 60) every 2 degrees and keeps the
      // angle with the largest r + g + b. On a tie the first angle found stays.
      double best = -1, angle = 0;
      for (int deg = 0; deg < 360; deg += 2)
      {
        const double a = deg * M_PI / 180.0;
        const int x = static_cast<int>(std::lround(65 + 20 * std::cos(a)));
        const int y = static_cast<int>(std::lround(60 + 20 * std::sin(a)));
        const auto p = px.At(x, frame * fh + y);
        const double l = p.r + p.g + p.b;
        if (l > best) best = l, angle = deg;
      }
      return angle; // Cairo convention: 0 = right, 90 = down
    };
    // With y pointing down, 135 degrees is lower left, 45 lower right and 270 straight up.
    EXPECT_NEAR(pointerAngle(0), 135, 8);           // lower left: lowest value
    EXPECT_NEAR(pointerAngle(s.frames - 1), 45, 8); // lower right: highest value
    // Only knobs with 101 frames have an exact middle frame, 50.
    if (s.frames == 101)
    {
      EXPECT_NEAR(pointerAngle(50), 270, 8); // the middle frame points up
    }

    // The bottom 12 logical pixels of every frame stay clear for the value text.
    for (int f = 0; f < s.frames; f += 11)
      for (int y = fh - 24; y < fh; ++y)
        for (int x = 0; x < 130; x += 3) ASSERT_EQ(px.At(x, f * fh + y).a, 0) << f << ":" << x << "," << y;
  }
}

TEST(ResourcesTest, FontIsThePinnedPoppinsMedium)
{
#ifdef HALVORINE_FONT_MISSING
  GTEST_SKIP() << "the font was not fetched (scripts/fetch-font); the editor falls back to a plain face";
#else
  // Opened at the end, so tellg gives the byte size, which must match exactly.
  std::ifstream f(kDir + "/Poppins-Medium.ttf", std::ios::binary | std::ios::ate);
  ASSERT_TRUE(f.good());
  EXPECT_EQ(static_cast<long>(f.tellg()), 156520L);
  std::ifstream lic(kDir + "/Poppins-OFL.txt");
  std::string first;
  // The first line of the licence file must name the font.
  std::getline(lic, first);
  EXPECT_NE(first.find("Poppins"), std::string::npos);
#endif
}
