#pragma once
// Process-wide registry of TrueType fonts (FreeType faces for Cairo), by name.

#include <cstddef>
#include <string>

#include "IGraphicsResources.h"

typedef struct _cairo_font_face cairo_font_face_t;

namespace IGraphicsFonts
{
// Registers the font found under fileName (see IGraphicsResources) as fontID.
// A name already registered is kept. False, with a message on stderr, when the
// file is missing or not a font; text in that font then uses a default face.
bool LoadFont(const char* fontID, const char* fileName,
              const IGraphicsResources::Scope& scope = IGraphicsResources::Scope());
// The same from bytes in memory (copied).
bool LoadFont(const char* fontID, const void* pData, size_t size);
// The face registered as fontID, or nullptr.
cairo_font_face_t* GetFace(const std::string& fontID);
// For a window that must hand a registered font to the system's own text
// drawing (a native text field): the font file's bytes, which stay valid for
// the life of the process, and its family name as the system's font tables
// know it (the font's name record 1). False when fontID is not registered.
bool GetFontData(const std::string& fontID, const unsigned char*& pData, size_t& size, std::string& familyName);
// The first font registered, used for text in a font that is missing; when
// none was, Cairo's default sans-serif face.
cairo_font_face_t* GetFallbackFace();
} // namespace IGraphicsFonts
