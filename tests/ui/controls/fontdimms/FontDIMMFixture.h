#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "winnt40/UIDriverFixture.h"

namespace winnt40test {

// The Z410 printer's UI driver object over the Windows NT services, with a folder of font
// files the user picks from and the module directory the DIMM files are kept in.
class FontDIMMTest : public UIDriverTest {
 protected:
  static constexpr const char16_t* kFontFolder = u"C:\\Fonts";

  void SetUp() override;

  // Writes the bytes as a file of the font folder; its full path.
  std::u16string WriteFontFile(const std::u16string& name, const std::vector<uint8_t>& bytes);
  // Writes the bytes into the module directory; its full path.
  std::u16string WriteModuleFile(const std::u16string& name, const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> ReadFile(const std::u16string& path);
  static bool Exists(const std::u16string& path);
  // The names of the module directory's files matching the pattern.
  std::vector<std::u16string> ModuleFiles(const std::u16string& pattern) const;
  std::u16string SetFile(int set) const;
  uint32_t SetState(int set) const;

  std::unique_ptr<GNTUIDriver> driver_;
  std::u16string moduleDirectory_;
};

}  // namespace winnt40test
