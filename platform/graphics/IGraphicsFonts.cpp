/*
 * Keeps a process-wide table of fonts by ID. Each entry holds the font file's bytes, a FreeType
 * face read from those bytes, the Cairo face built on it, and the family name from the font's name
 * table. LoadFont gets the bytes through IGraphicsResources, as embedded data or a whole file, or
 * copies them from memory, then hands them to Register, which builds the faces and stores the
 * entry. GetFace and GetFontData read entries back. One mutex guards the table, the FreeType
 * library and the first face, and a registered ID is never replaced or removed.
 */
#include "IGraphicsFonts.h"

#include <fstream>
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include "../core/IPlugLogger.h"
#include "IGraphicsResources.h"

namespace
{
// Faces live as long as the process: Cairo may keep using a face after the
// editor that loaded it has closed, and a second editor reuses it.
struct Font
{
  // FreeType reads a memory face in place, so these bytes must stay alive and unmoved while ftFace
  // exists. Keeping each Font behind a unique_ptr means rehashing the map never moves it.
  std::vector<unsigned char> bytes;
  FT_Face ftFace = nullptr;
  cairo_font_face_t* face = nullptr;
  std::string familyName;
};

// Name record 1 (font family) in the Windows table's UTF-16, read as ASCII;
// FreeType's own family name prefers the typographic family (record 16).
std::string FamilyNameRecord(FT_Face face)
{
  // Treats the record as big-endian UTF-16 and keeps only code units whose high byte is 0 and
  // whose low byte is below 0x80. Bytes 00 41 00 62 give "Ab", and other characters are dropped.
  // The first Microsoft family record that yields any text wins; otherwise FreeType's family name
  // is used, or an empty string.
  const FT_UInt n = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < n; ++i)
  {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY ||
        name.platform_id != TT_PLATFORM_MICROSOFT)
      continue;
    std::string out;
    for (FT_UInt b = 0; b + 1 < name.string_len; b += 2)
      if (name.string[b] == 0 && name.string[b + 1] < 0x80) out += static_cast<char>(name.string[b + 1]);
    if (!out.empty()) return out;
  }
  return face->family_name ? face->family_name : "";
}

std::mutex sMutex;
FT_Library sLibrary = nullptr;
std::unordered_map<std::string, std::unique_ptr<Font>> sFonts;
cairo_font_face_t* sFirstFace = nullptr; // stands in for fonts that were never registered

bool Register(const std::string& id, std::vector<unsigned char> bytes, const char* what)
{
  std::lock_guard<std::mutex> lock(sMutex);
  // An ID already present returns true and the new bytes are discarded. The check is repeated here
  // under the lock because LoadFont released the lock before reading the file.
  if (sFonts.count(id)) return true;
  // The FreeType library starts on first use and is shared by every face. A failed start is
  // retried on the next call.
  if (!sLibrary && FT_Init_FreeType(&sLibrary) != 0)
  {
    sLibrary = nullptr;
    PlatformLog("FreeType failed to start; text uses a default face");
    return false;
  }
  auto pFont = std::make_unique<Font>();
  pFont->bytes = std::move(bytes);
  // Empty bytes, from a missing file or a failed read, count as not a font.
  if (pFont->bytes.empty() || FT_New_Memory_Face(sLibrary, pFont->bytes.data(),
                                                 static_cast<FT_Long>(pFont->bytes.size()), 0, &pFont->ftFace) != 0)
  {
    PlatformLog("font \"%s\" (%s) is not a readable font; text uses a default face", id.c_str(), what);
    return false;
  }
  pFont->face = cairo_ft_font_face_create_for_ft_face(pFont->ftFace, 0);
  if (cairo_font_face_status(pFont->face) != CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(pFont->face);
    FT_Done_Face(pFont->ftFace);
    PlatformLog("font \"%s\" (%s) cannot be used; text uses a default face", id.c_str(), what);
    return false;
  }
  pFont->familyName = FamilyNameRecord(pFont->ftFace);
  // The first face to register successfully becomes the fallback for unknown IDs.
  if (!sFirstFace) sFirstFace = pFont->face;
  sFonts[id] = std::move(pFont);
  return true;
}
} // namespace

namespace IGraphicsFonts
{
bool LoadFont(const char* fontID, const char* fileName, const IGraphicsResources::Scope& scope)
{
  if (!fontID || !fileName) return false;
  {
    std::lock_guard<std::mutex> lock(sMutex);
    if (sFonts.count(fontID)) return true;
  }
  const IGraphicsResources::Location loc = IGraphicsResources::Find(fileName, scope);
  if (loc.data) return Register(fontID, std::vector<unsigned char>(loc.data, loc.data + loc.size), fileName);
  if (!loc.path.empty())
  {
    // Opening at the end makes tellg return the file size. A file that fails to open gets size -1
    // and an empty buffer.
    std::ifstream in(loc.path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max<std::streamoff>(size, 0)));
    in.seekg(0);
    // A short read empties the buffer, so Register rejects it instead of parsing part of a font.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    return Register(fontID, std::move(bytes), loc.path.c_str());
  }
  PlatformLog("font file \"%s\" not found; text uses a default face", fileName);
  return false;
}

bool LoadFont(const char* fontID, const void* pData, size_t size)
{
  // The bytes are copied, so the caller's buffer may be freed right after the call. A size of 0
  // gives an empty copy, which Register rejects.
  if (!fontID || !pData) return false;
  const auto* p = static_cast<const unsigned char*>(pData);
  return Register(fontID, std::vector<unsigned char>(p, p + size), "memory");
}

cairo_font_face_t* GetFace(const std::string& fontID)
{
  std::lock_guard<std::mutex> lock(sMutex);
  auto it = sFonts.find(fontID);
  return it == sFonts.end() ? nullptr : it->second->face;
}

bool GetFontData(const std::string& fontID, const unsigned char*& pData, size_t& size, std::string& familyName)
{
  std::lock_guard<std::mutex> lock(sMutex);
  auto it = sFonts.find(fontID);
  if (it == sFonts.end()) return false;
  // The pointer stays valid because entries are never removed or replaced.
  pData = it->second->bytes.data();
  size = it->second->bytes.size();
  familyName = it->second->familyName;
  return true;
}
} // namespace IGraphicsFonts

cairo_font_face_t* IGraphicsFonts::GetFallbackFace()
{
  std::lock_guard<std::mutex> lock(sMutex);
  if (sFirstFace) return sFirstFace;
  // Cairo's default face, created once and kept, like the registered ones.
  static cairo_font_face_t* sDefaultFace =
    cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  return sDefaultFace;
}
