/*
 * Turns a logical font into an open, sized FreeType face. FaceMap picks the file, the cache is
 * searched, and only a miss opens the file. Fonts are shared with the callers, so emptying the
 * cache drops just the engine's own references. A failure overwrites problem_, and a later success
 * leaves the old message there.
 */
#include "platform/gdi/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "platform/gdi/FaceMap.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/SizedFont.h"

namespace plat {

struct FontEngine::Library {
  FT_Library handle = nullptr;
  Library() { FT_Init_FreeType(&handle); }
  ~Library() { FT_Done_FreeType(handle); }
};

namespace {

// Opens the face of a file; in a collection, the face of the named family.
FT_Face OpenFace(FT_Library library, const std::string& path, const std::string& family) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
  if (family.empty()) return face;
  // Read before the loop, because the loop releases face 0 when its name does not match.
  const FT_Long count = face->num_faces;
  for (FT_Long index = 0; index < count; ++index) {
    // Index 0 is already open from the call above, so only later faces are opened here.
    if (index > 0 && FT_New_Face(library, path.c_str(), index, &face) != 0) return nullptr;
    if (face->family_name != nullptr && family == face->family_name) return face;
    FT_Done_Face(face);
    face = nullptr;
  }
  return nullptr;
}

}  // namespace

FontEngine::FontEngine() : library_(std::make_unique<Library>()) {}

// The faces (cache_) are destroyed before the library that made them: members go in
// reverse order of declaration.
FontEngine::~FontEngine() = default;

void FontEngine::SetDirectory(std::string directory) {
  directory_ = std::move(directory);
  cache_.clear();
}

std::shared_ptr<SizedFont> FontEngine::Open(const LOGFONTW& logical, int emHeight, int emWidth) {
  const GdiFont font(logical);
  const FontFile file = FaceMap::Resolve(font.FaceName(), logical.lfCharSet, logical.lfWeight >= 600,
                                         logical.lfItalic != 0);
  const std::string path = directory_ + "/" + file.path;
  // Faces of one collection share a path, so the family must be part of the key.
  const auto key = std::make_tuple(path, file.collectionFamily, emHeight, emWidth);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  FT_Face face = library_->handle != nullptr ? OpenFace(library_->handle, path, file.collectionFamily)
                                             : nullptr;
  if (face == nullptr) {
    problem_ = "font file " + path + (file.collectionFamily.empty() ? "" : " (" + file.collectionFamily + ")") +
               " cannot be opened";
    return nullptr;
  }
  auto sized = std::make_shared<SizedFont>(face, emHeight, emWidth);
  // With 32 fonts held, the next new one empties the cache and becomes its only entry.
  if (cache_.size() >= kCachedFonts) cache_.clear();
  cache_.emplace(key, sized);
  return sized;
}

}  // namespace plat
