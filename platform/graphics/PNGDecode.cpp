#include "PNGDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <cairo.h>
#include <png.h>

#include "PixelMemory.h"

namespace
{
// Bytes in memory, or a file read through a buffer of its own.
struct Reader
{
  const uint8_t* data;
  size_t size;
  size_t pos;
  std::FILE* file;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length)
{
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->file)
  {
    if (std::fread(out, 1, length, r->file) != length) png_error(png, "truncated");
    return;
  }
  if (r->size - r->pos < length) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
}

// Opens a source's file for reading with a buffer large enough that libpng's
// small reads cost no system call each; closes it again on destruction.
class SourceFile
{
public:
  explicit SourceFile(const std::string& path) : mFile(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"))
  {
    if (mFile) std::setvbuf(mFile, nullptr, _IOFBF, kBufferBytes);
  }
  ~SourceFile()
  {
    if (mFile) std::fclose(mFile);
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  std::FILE* Get() const { return mFile; }

private:
  static constexpr size_t kBufferBytes = 64 * 1024;
  std::FILE* mFile;
};

void Quiet(png_structp, png_const_charp) {}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Cairo's own rounding of c * a / 255.
inline uint8_t Premultiply(unsigned c, unsigned a)
{
  const unsigned t = c * a + 0x80;
  return static_cast<uint8_t>(((t >> 8) + t) >> 8);
}

bool LittleEndian()
{
  const uint16_t probe = 1;
  uint8_t first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

// Premultiplies a row of native-endian ARGB words in place.
void PremultiplyRow(uint32_t* px, int width)
{
  for (int x = 0; x < width; ++x)
  {
    const uint32_t p = px[x];
    const unsigned alpha = p >> 24;
    if (alpha == 255) continue;
    if (alpha == 0)
    {
      px[x] = 0;
      continue;
    }
    px[x] = alpha << 24 | uint32_t(Premultiply(p >> 16 & 0xFF, alpha)) << 16 |
            uint32_t(Premultiply(p >> 8 & 0xFF, alpha)) << 8 | Premultiply(p & 0xFF, alpha);
  }
}

// out[x] := the average of the 2 x 2 pixels of rows a and b at 2x (each of the
// four bytes, rounded): the exact box filter for halving.
void AverageRows(const uint32_t* a, const uint32_t* b, uint32_t* out, int outWidth)
{
  for (int x = 0; x < outWidth; ++x)
  {
    const uint32_t p[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
    uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
      const uint32_t sum =
        (p[0] >> shift & 0xFF) + (p[1] >> shift & 0xFF) + (p[2] >> shift & 0xFF) + (p[3] >> shift & 0xFF) + 2;
      v |= (sum >> 2) << shift;
    }
    out[x] = v;
  }
}

// Decodes the whole image, or (halved) each 2 x 2 block of it averaged into
// one pixel, row pair by row pair, so the full image never exists in memory.
cairo_surface_t* DecodeScaled(Reader reader, bool halved, const std::function<bool()>& stop)
{
  int width = 0, height = 0;
  uint8_t header[24];
  if (reader.file)
  {
    if (std::fread(header, 1, sizeof header, reader.file) != sizeof header || std::fseek(reader.file, 0, SEEK_SET) != 0)
      return nullptr;
    if (!PNGDecode::ReadSize(header, sizeof header, width, height)) return nullptr;
  }
  else if (!PNGDecode::ReadSize(reader.data, reader.size, width, height))
    return nullptr;
  const int outW = halved ? std::max(1, width / 2) : width, outH = halved ? std::max(1, height / 2) : height;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info)
  {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  cairo_surface_t* volatile surface = nullptr;
  // Sized before the jump point, so a failure leaves them as they were.
  std::vector<uint32_t> pairs(halved ? 2 * static_cast<size_t>(width) : 0); // the rows of one output row
  std::vector<png_bytep> rows(halved ? 0 : static_cast<size_t>(height));
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_read_struct(&png, &info, nullptr);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  png_set_read_fn(png, &reader, ReadBytes);
  // The images travel inside the deliverable; their checksums cost a sixth
  // of the decoding and guard against nothing a damaged install would not break.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);
  // Whatever the file holds becomes 8-bit RGBA ...
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // ... in the byte order of Cairo's native-endian ARGB words.
  if (LittleEndian())
    png_set_bgr(png);
  else
    png_set_swap_alpha(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (halved && passes > 1) png_longjmp(png, 1); // row pairs need rows in order

  surface = PixelMemory::CreateSurface(outW, outH);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) png_longjmp(png, 1);
  cairo_surface_flush(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  if (!halved)
  {
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = pixels + static_cast<size_t>(y) * stride;
    constexpr int kRowsBetweenStopChecks = 64;
    for (int pass = 0; pass < passes; ++pass)
      for (int y = 0; y < height; ++y)
      {
        if (stop && y % kRowsBetweenStopChecks == 0 && stop()) png_longjmp(png, 1);
        png_read_row(png, rows[static_cast<size_t>(y)], nullptr);
      }
    for (int y = 0; y < height; ++y) PremultiplyRow(reinterpret_cast<uint32_t*>(rows[static_cast<size_t>(y)]), width);
  }
  else
  {
    uint32_t* a = pairs.data();
    uint32_t* b = a + width;
    for (int y = 0; y < height; ++y)
    {
      uint32_t* row = (y % 2 == 0) ? a : b;
      png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
      if (y % 2 == 0 || y / 2 >= outH) continue;
      PremultiplyRow(a, width);
      PremultiplyRow(b, width);
      AverageRows(a, b, reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y / 2) * stride), outW);
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  cairo_surface_mark_dirty(surface);
  return surface;
}
} // namespace

namespace PNGDecode
{
bool ReadSize(const uint8_t* data, size_t size, int& width, int& height)
{
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return false;
  const uint32_t w = Big32(data + 16), h = Big32(data + 20);
  if (w == 0 || h == 0 || w > 32767 || h > 32767) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

cairo_surface_t* Decode(const uint8_t* data, size_t size, const std::function<bool()>& stop)
{
  return DecodeScaled(Reader{data, size, 0, nullptr}, false, stop);
}

cairo_surface_t* DecodeHalved(const uint8_t* data, size_t size)
{
  return DecodeScaled(Reader{data, size, 0, nullptr}, true, {});
}

cairo_surface_t* Decode(const Source& source, const std::function<bool()>& stop)
{
  if (source.path.empty()) return Decode(source.data, source.size, stop);
  const SourceFile file(source.path);
  return file.Get() ? DecodeScaled(Reader{nullptr, 0, 0, file.Get()}, false, stop) : nullptr;
}

cairo_surface_t* DecodeHalved(const Source& source)
{
  if (source.path.empty()) return DecodeHalved(source.data, source.size);
  const SourceFile file(source.path);
  return file.Get() ? DecodeScaled(Reader{nullptr, 0, 0, file.Get()}, true, {}) : nullptr;
}

} // namespace PNGDecode
