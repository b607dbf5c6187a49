#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A full Windows path taken apart: its root, a drive ("C:") or a share
// ("\\server\share"), and the names below it. "." and ".." are resolved lexically, so a
// path never climbs above its root. Backslashes and forward slashes both separate.
class WindowsPath {
 public:
  WindowsPath(std::u16string root, std::vector<std::u16string> components);

  // A full path, or one relative to `currentDirectory` (relative names, "\dir" on the
  // current root, "D:name" on a drive). Null for empty text, a share without server or
  // share name, or a relative path without a current directory.
  static std::optional<WindowsPath> Parse(std::u16string_view text,
                                          const WindowsPath* currentDirectory = nullptr);

  const std::u16string& Root() const { return root_; }
  const std::vector<std::u16string>& Components() const { return components_; }
  bool IsUnc() const { return root_.size() > 2; }

  // "C:\dir\file"; a root alone keeps its backslash ("C:\").
  std::u16string ToString() const;
  // The last name, empty for a root.
  std::u16string FileName() const;
  WindowsPath Parent() const;

  // Case-insensitive comparisons.
  bool SameAs(const WindowsPath& other) const;
  bool StartsWith(const WindowsPath& prefix) const;

  // True when a name holds a character Windows forbids in file names (control
  // characters, < > : " |, and * ? unless wildcards are allowed in the last name).
  bool HasInvalidCharacters(bool wildcardsInLastName) const;

 private:
  std::u16string root_;
  std::vector<std::u16string> components_;
};

}  // namespace plat
