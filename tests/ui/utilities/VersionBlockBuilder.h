#pragma once
// Version blocks built node by node for tests: a 16-bit total length, a 16-bit value
// length, a 16-bit type, a NUL-terminated UTF-16 key, the value and the children, each
// part starting on a 4-byte boundary.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ui::test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Align(Bytes& bytes) {
  while (bytes.size() % 4 != 0) bytes.push_back(0);
}

inline Bytes VersionNode(const std::u16string& key, const Bytes& value, std::initializer_list<Bytes> children,
                         uint16_t type = 0) {
  Bytes node;
  PutU16(node, 0);
  PutU16(node, static_cast<uint16_t>(value.size()));
  PutU16(node, type);
  for (char16_t c : key) PutU16(node, c);
  PutU16(node, 0);
  Align(node);
  node.insert(node.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    Align(node);
    node.insert(node.end(), child.begin(), child.end());
  }
  node[0] = static_cast<uint8_t>(node.size());
  node[1] = static_cast<uint8_t>(node.size() >> 8);
  return node;
}

// A whole block whose translation list holds the {language, code page} pairs.
inline Bytes BlockWithTranslations(std::initializer_list<std::pair<uint16_t, uint16_t>> pairs) {
  Bytes translations;
  for (const auto& [language, codePage] : pairs) {
    PutU16(translations, language);
    PutU16(translations, codePage);
  }
  return VersionNode(u"VS_VERSION_INFO", Bytes(52, 0),
                     {VersionNode(u"VarFileInfo", {}, {VersionNode(u"Translation", translations, {})}, 1)});
}

}  // namespace ui::test
