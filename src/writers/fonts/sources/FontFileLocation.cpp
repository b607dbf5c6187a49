#include "writers/fonts/sources/FontFileLocation.h"

#include <map>
#include <mutex>
#include <string>
#include <optional>

#include "platform/gdi/FaceMap.h"
#include "platform/gdi/GdiControl.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/GlyphRenderer.h"
#include "writers/fonts/GFontDescriptor.h"

namespace {

constexpr uint32_t kHashBasis = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;
constexpr uint32_t kBoldWeight = 600;

uint32_t HashBytes(uint32_t hash, const void* bytes, size_t count) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i) hash = (hash ^ at[i]) * kHashPrime;
  return hash;
}

// The character set of text in a far-east encoding, ANSI for every other.
BYTE CharSetOf(int32_t encoding) {
  switch (encoding) {
    case 17: return SHIFTJIS_CHARSET;
    case 18:
    case 19: return GB2312_CHARSET;
    case 20:
    case 21:
    case 22: return HANGEUL_CHARSET;
    case 23: return CHINESEBIG5_CHARSET;
    default: return ANSI_CHARSET;
  }
}

// The face of a family in a collection, found once per font directory, file and family: a
// collection is opened face by face to find it. A face not found is looked for again.
uint32_t FaceOf(const std::string& path, const std::string& family) {
  static std::mutex guard;
  static std::map<std::string, uint32_t> faces;
  const std::lock_guard<std::mutex> held(guard);
  const std::string key = plat::FontDirectory() + '\0' + path + '\0' + family;
  if (auto found = faces.find(key); found != faces.end()) return found->second;
  const std::optional<uint32_t> face = plat::GlyphRenderer::FindFace(path, family);
  if (face) faces.emplace(key, *face);
  return face.value_or(0);
}

}  // namespace

uint32_t FontFileLocation::Key() const {
  const uint8_t faceBytes[4] = {static_cast<uint8_t>(face), static_cast<uint8_t>(face >> 8),
                                static_cast<uint8_t>(face >> 16), static_cast<uint8_t>(face >> 24)};
  return HashBytes(HashBytes(kHashBasis, path.data(), path.size()), faceBytes, sizeof(faceBytes));
}

FontFileLocation FontFileLocation::Of(const GFontDescriptor& descriptor) {
  std::u16string face;
  for (uint32_t i = 0; i < descriptor.name.Length(); ++i) {
    face.push_back(static_cast<char16_t>(static_cast<unsigned char>(descriptor.name.Data()[i])));
  }
  // A vertical face ("@" before the face name) is drawn from the face's own file.
  if (!face.empty() && face.front() == u'@') face.erase(0, 1);
  const plat::FontFile file = plat::FaceMap::Resolve(face, CharSetOf(descriptor.glyphSelector),
                                                     descriptor.weight >= kBoldWeight, descriptor.italic != 0);
  FontFileLocation location{file.path, 0};
  if (!file.collectionFamily.empty()) {
    location.face = FaceOf(file.path, file.collectionFamily);
  }
  return location;
}
