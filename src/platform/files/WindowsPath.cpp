/*
 * Turns Windows path text into a root plus a list of names, and answers questions about the
 * result. Parse picks one of three forms, in this order: share, drive, then relative to the
 * current directory. Each form sends the names below the root through AppendNames, which resolves
 * dots, so the other methods work on resolved names and need no dot handling of their own.
 * Comparisons ignore case, while the text keeps the case it was given.
 */
#include "platform/files/WindowsPath.h"

#include "platform/text/NameCase.h"

namespace plat {

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Runs one step past the end so that the last name is closed too. Empty names from doubled or
// trailing separators are dropped. The views point into `text` and must not outlive it.
std::vector<std::u16string_view> SplitNames(std::u16string_view text) {
  std::vector<std::u16string_view> names;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) names.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

// A ".." with nothing left to remove is ignored: on {x}, "a\..\..\..\b" leaves {b}.
void AppendNames(std::vector<std::u16string>& components, std::u16string_view text) {
  for (std::u16string_view name : SplitNames(text)) {
    if (name == u".") continue;
    if (name == u"..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.emplace_back(name);
  }
}

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Upper case here lets Parse compare drive roots with a plain ==.
std::u16string DriveRoot(char16_t letter) {
  char16_t upper = letter >= u'a' ? static_cast<char16_t>(letter - 0x20) : letter;
  return std::u16string{upper, u':'};
}

bool IsForbidden(char16_t c, bool wildcards) {
  if (c < 0x20) return true;
  if (c == u'*' || c == u'?') return !wildcards;
  return std::u16string_view(u"<>:\"|").find(c) != std::u16string_view::npos;
}

bool HasForbidden(std::u16string_view name, bool wildcards) {
  for (char16_t c : name) {
    if (IsForbidden(c, wildcards)) return true;
  }
  return false;
}

}  // namespace

WindowsPath::WindowsPath(std::u16string root, std::vector<std::u16string> components)
    : root_(std::move(root)), components_(std::move(components)) {}

std::optional<WindowsPath> WindowsPath::Parse(std::u16string_view text,
                                              const WindowsPath* currentDirectory) {
  if (text.starts_with(u"\\\\?\\")) text.remove_prefix(4);
  if (text.empty()) return std::nullopt;

  if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    std::vector<std::u16string_view> names = SplitNames(text);
    if (names.size() < 2) return std::nullopt;
    // Server and share go into the root without AppendNames, so a later ".." cannot remove them.
    std::u16string root = u"\\\\" + std::u16string(names[0]) + u"\\" + std::u16string(names[1]);
    WindowsPath path(std::move(root), {});
    for (size_t i = 2; i < names.size(); ++i) AppendNames(path.components_, names[i]);
    return path;
  }

  if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':') {
    std::u16string root = DriveRoot(text[0]);
    std::u16string_view rest = text.substr(2);
    bool onCurrentDrive = currentDirectory && currentDirectory->root_ == root;
    // Only one current directory is known, so another drive starts at its root: from C:\dir, "C:x"
    // gives C:\dir\x but "D:x" gives D:\x.
    bool fromRoot = !onCurrentDrive || (!rest.empty() && IsSeparator(rest[0]));
    WindowsPath path = fromRoot ? WindowsPath(std::move(root), {}) : *currentDirectory;
    AppendNames(path.components_, rest);
    return path;
  }

  if (!currentDirectory) return std::nullopt;
  WindowsPath path = IsSeparator(text[0]) ? WindowsPath(currentDirectory->root_, {})
                                          : *currentDirectory;
  AppendNames(path.components_, text);
  return path;
}

std::u16string WindowsPath::ToString() const {
  std::u16string text = root_;
  if (components_.empty()) return text + u'\\';
  for (const std::u16string& name : components_) text += u'\\' + name;
  return text;
}

std::u16string WindowsPath::FileName() const {
  return components_.empty() ? std::u16string() : components_.back();
}

WindowsPath WindowsPath::Parent() const {
  WindowsPath parent = *this;
  if (!parent.components_.empty()) parent.components_.pop_back();
  return parent;
}

bool WindowsPath::SameAs(const WindowsPath& other) const {
  return components_.size() == other.components_.size() && StartsWith(other);
}

// Compares whole names, so C:\ab does not start with C:\a.
bool WindowsPath::StartsWith(const WindowsPath& prefix) const {
  if (!EqualsNoCase(root_, prefix.root_)) return false;
  if (prefix.components_.size() > components_.size()) return false;
  for (size_t i = 0; i < prefix.components_.size(); ++i) {
    if (!EqualsNoCase(components_[i], prefix.components_[i])) return false;
  }
  return true;
}

bool WindowsPath::HasInvalidCharacters(bool wildcardsInLastName) const {
  // Skips the two leading backslashes. A drive root is not checked, since its own colon would
  // count as forbidden.
  if (IsUnc() && HasForbidden(root_.substr(2), false)) return true;
  for (size_t i = 0; i < components_.size(); ++i) {
    bool last = i + 1 == components_.size();
    if (HasForbidden(components_[i], wildcardsInLastName && last)) return true;
  }
  return false;
}

}  // namespace plat
