/*
 * Implements the generator's drawing primitives: colour helpers, the Canvas that owns a
 * double-size ARGB32 Cairo surface and writes it as straight-alpha RGBA PNG, path and noise
 * helpers, and text drawing. Painters draw through Cr() in logical units, while AddNoise and
 * WritePNG work on the raw surface bytes, so both flush Cairo first and AddNoise marks the surface
 * dirty afterwards. Text state is process-wide: LoadFont installs a FreeType-backed face, and
 * every Text or TextWidth call uses whatever face is current, or a toy sans-serif face that Face()
 * creates when none has been set.
 */
#include "ArtCanvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace art
{

Rgba Hex(unsigned rgb, double alpha)
{
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Linear interpolation of all four channels, alpha included: t = 0 yields a, t = 1 yields b, and t
// = 0.3 moves 30% of the way toward b.
Rgba Mix(const Rgba& a, const Rgba& b, double t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace pal
{
const Rgba kText = Hex(0xD9DDE3);
const Rgba kTextDim = Hex(0x8E949C);
const Rgba kBlue = Hex(0x2F8FEA);
const Rgba kBlueLight = Hex(0x7CC4FF);
const Rgba kRed = Hex(0xE0403A);
const Rgba kGreyCap = Hex(0x5A5F66);
} // namespace pal

// The members are declared in the order mW, mH, mSurface, mCr, so the surface already exists when
// cairo_create receives it.
Canvas::Canvas(int storedW, int storedH)
    : mW(storedW), mH(storedH), mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, storedW, storedH)),
      mCr(cairo_create(mSurface))
{
  // With the scale in place, one logical unit covers two device pixels, so painters use the
  // logical sizes that Width() and Height() report.
  cairo_scale(mCr, 2.0, 2.0);
}

// The context is released before the surface it draws on.
Canvas::~Canvas()
{
  cairo_destroy(mCr);
  cairo_surface_destroy(mSurface);
}

bool Canvas::WritePNG(const std::string& path) const
{
  // The flush makes pending Cairo drawing reach the pixel buffer before it is read below.
  cairo_surface_flush(mSurface);
  if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS)
  {
    std::fprintf(stderr, "artwork: cairo error for %s: %s\n", path.c_str(),
                 cairo_status_to_string(cairo_surface_status(mSurface)));
    return false;
  }
  // Cairo's own writer drops the alpha channel of fully opaque images; the
  // plug-in's loader expects RGBA throughout, so write with libpng directly.
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp)
  {
    std::perror(path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error long-jumps back to this setjmp with a nonzero result, and that path frees the
  // structs and closes the file.
  if (!png || !info || setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    std::fprintf(stderr, "artwork: libpng failed writing %s\n", path.c_str());
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, mW, mH, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Fast to inflate (the editor decodes the strips as it opens) and barely
  // larger: most rows repeat their neighbours exactly.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Level 1 is zlib's fastest setting, which pairs with the unfiltered rows above.
  png_set_compression_level(png, 1);
  png_write_info(png, info);

  const unsigned char* data = cairo_image_surface_get_data(mSurface);
  const int stride = cairo_image_surface_get_stride(mSurface);
  // One reused RGBA row buffer, four bytes per pixel.
  std::vector<png_byte> row(static_cast<size_t>(mW) * 4);
  for (int y = 0; y < mH; ++y)
  {
    // Rows are addressed through Cairo's stride, which can exceed width × 4.
    const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < mW; ++x)
    {
      // Cairo stores premultiplied ARGB in native-endian words.
      const uint32_t p = px[x];
      // Reading whole 32-bit words and shifting gives the same channel order on any byte order.
      const unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Alpha 0 keeps the stored zero channels, and alpha 255 needs no division. Otherwise each
      // channel is divided by alpha with rounding: a = 128, r = 64 gives (16320 + 64) / 128 = 128.
      // The min guards against rounding past 255.
      if (a != 0 && a != 255)
      {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      png_byte* o = &row[static_cast<size_t>(x) * 4];
      o[0] = static_cast<png_byte>(r);
      o[1] = static_cast<png_byte>(g);
      o[2] = static_cast<png_byte>(b);
      o[3] = static_cast<png_byte>(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The result also reports a failure to flush or close the file.
  return std::fclose(fp) == 0;
}

void SetColour(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
  // The radius is clamped to half the shorter side so the corner arcs never overlap. With w = 10,
  // h = 4 and r = 3 it becomes 2, which gives a pill shape.
  r = std::min({r, w / 2, h / 2});
  // A new sub-path prevents a line from any current point to the first arc. The arcs then run
  // clockwise from the top-right corner.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void AddNoise(cairo_surface_t* surface, double amount, unsigned seed, int x0, int y0, int x1, int y1)
{
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  // A zero xorshift state would stay zero forever, so seed 0 is replaced by 1.
  uint32_t state = seed ? seed : 1u;
  // With amount 0.025 the span is lround(6.375) = 6, so d ranges over −6..6. A span of 0 makes the
  // modulus 1 and d always 0.
  const int span = static_cast<int>(std::lround(amount * 255.0));
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
  {
    auto* px = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
    {
      // xorshift32: fixed sequence, so the artwork is the same on every build.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // The offset is scaled by a/255 because channels are premultiplied. Clamping to 0..a keeps
      // each channel no larger than its alpha, and the alpha byte itself is left unchanged.
      const int d = static_cast<int>(state % static_cast<uint32_t>(2 * span + 1)) - span;
      const uint32_t p = px[x];
      const int a = static_cast<int>(p >> 24);
      auto ch = [&](int shift) {
        const int v = static_cast<int>((p >> shift) & 0xFF) + d * a / 255;
        return static_cast<uint32_t>(std::clamp(v, 0, a)) << shift;
      };
      px[x] = (p & 0xFF000000u) | ch(16) | ch(8) | ch(0);
    }
  }
  // Required after direct writes so Cairo does not reuse stale cached data.
  cairo_surface_mark_dirty(surface);
}

namespace
{
FT_Library gFT = nullptr;
FT_Face gFace = nullptr;
cairo_font_face_t* gCairoFace = nullptr;

// Falls back to a toy sans-serif face, created on first use and kept, whenever no face has been
// set.
cairo_font_face_t* Face()
{
  if (!gCairoFace)
    gCairoFace = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  return gCairoFace;
}

// Splits UTF-8 into whole code points so that tracking never cuts one apart.
std::vector<std::string> CodePoints(const std::string& s)
{
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();)
  {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length: below 0x80 is 1, 110xxxxx is 2, 1110xxxx is 3, and
    // anything else is 4. For "−5", 0xE2 takes three bytes, then '5' takes one. substr stops at
    // the string's end if a sequence is cut short.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

double Advance(cairo_t* cr, const std::string& s)
{
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance;
}
} // namespace

bool LoadFont(const std::string& path)
{
  // The FreeType library is initialised only on the first call.
  if (!gFT && FT_Init_FreeType(&gFT) != 0) return false;
  // When the face fails to load, gFace stays null, so FontIsPoppins and Minus treat the font as
  // absent.
  if (FT_New_Face(gFT, path.c_str(), 0, &gFace) != 0)
  {
    gFace = nullptr;
    return false;
  }
  // Replaces the current Cairo face, so later text uses the loaded file.
  gCairoFace = cairo_ft_font_face_create_for_ft_face(gFace, 0);
  return cairo_font_face_status(gCairoFace) == CAIRO_STATUS_SUCCESS;
}

bool FontIsPoppins() { return gFace != nullptr; }

// The glyph is looked up only in a loaded FreeType face, so the toy face always gets '-'.
std::string Minus()
{
  if (gFace && FT_Get_Char_Index(gFace, 0x2212) != 0) return "\xE2\x88\x92";
  return "-";
}

// The font settings are wrapped in save and restore so the caller's font state is unchanged.
double TextWidth(cairo_t* cr, const std::string& utf8, double size, double tracking)
{
  cairo_save(cr);
  cairo_set_font_face(cr, Face());
  cairo_set_font_size(cr, size);
  double w = 0;
  const auto cps = CodePoints(utf8);
  for (const auto& cp : cps) w += Advance(cr, cp);
  // Tracked width is the sum of per-code-point advances plus one tracking gap between neighbours:
  // three letters with tracking 1 add 2. Untracked width is the advance of the whole string.
  if (tracking != 0.0)
    w += tracking * static_cast<double>(cps.size() > 0 ? cps.size() - 1 : 0);
  else
    w = Advance(cr, utf8);
  cairo_restore(cr);
  return w;
}

// Measures first so that centre and right alignment can shift the starting x by the full or half
// width.
double Text(cairo_t* cr, const std::string& utf8, double x, double y, double size, EAlign align, const Rgba& colour,
            double tracking)
{
  const double w = TextWidth(cr, utf8, size, tracking);
  double left = x;
  if (align == EAlign::Centre) left = x - w / 2;
  if (align == EAlign::Right) left = x - w;
  cairo_save(cr);
  cairo_set_font_face(cr, Face());
  cairo_set_font_size(cr, size);
  SetColour(cr, colour);
  if (tracking == 0.0)
  {
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, utf8.c_str());
  }
  else
  {
    // Each code point is drawn at its own pen position, advanced by its width plus tracking, which
    // matches how TextWidth counts.
    double pen = left;
    for (const auto& cp : CodePoints(utf8))
    {
      cairo_move_to(cr, pen, y);
      cairo_show_text(cr, cp.c_str());
      pen += Advance(cr, cp) + tracking;
    }
  }
  cairo_restore(cr);
  // Returns the measured width, which callers use to place what follows the text.
  return w;
}

} // namespace art
