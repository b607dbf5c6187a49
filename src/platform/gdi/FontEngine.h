#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/gdi/GdiTypes.h"

namespace plat {

class SizedFont;

// Opens the font files that logical fonts map to (FaceMap) with FreeType, sized in
// device pixels. An area of the world; tests may point it at another font directory.
// A font whose file cannot be opened is an error the caller reports: the text call
// fails, and Problem() says which file was missing.
class FontEngine {
 public:
  static constexpr const char* kDefaultDirectory = "/usr/share/fonts";
  // Sized faces kept open for reuse; beyond this many the cache starts again.
  static constexpr size_t kCachedFonts = 32;

  FontEngine();
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  void SetDirectory(std::string directory);
  const std::string& Directory() const { return directory_; }
  const std::string& Problem() const { return problem_; }

  // The font for a logical font whose em height (and width, 0 for the design's own) in
  // device pixels are given; null when its file cannot be opened.
  std::shared_ptr<SizedFont> Open(const LOGFONTW& font, int emHeight, int emWidth);

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  std::string directory_ = kDefaultDirectory;
  std::string problem_;
  std::map<std::tuple<std::string, std::string, int, int>, std::shared_ptr<SizedFont>> cache_;
};

}  // namespace plat
