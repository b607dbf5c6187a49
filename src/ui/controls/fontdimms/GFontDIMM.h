#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One font DIMM as the Configure Font DIMMs dialog shows it: its name, the set it lives on
// and that set's file, and its fonts (names with their style suffixes) each enabled or
// disabled. The changed flag says whether the enabled flags must be written back.
class GFontDIMM {
 public:
  GFontDIMM(std::u16string name, std::u16string path, int set)
      : name_(std::move(name)), path_(std::move(path)), set_(set) {}
  virtual ~GFontDIMM() = default;

  // Adds the font unless one of that name is held; sets the changed flag.
  virtual void AddFont(const std::u16string& name, bool enabled);
  // 1 (and changed) when the font is held, else 0.
  virtual int SetFontEnabled(const std::u16string& name, bool enabled);
  // The font's enabled flag; true for a font not held.
  [[nodiscard]] virtual bool FontState(const std::u16string& name) const;
  virtual void SetChanged(bool changed) { changed_ = changed; }

  [[nodiscard]] bool HasFont(const std::u16string& name) const;
  [[nodiscard]] bool IsChanged() const { return changed_; }
  [[nodiscard]] int Set() const { return set_; }
  // The font at `index`, in the order they were added.
  [[nodiscard]] const std::u16string& FontAt(size_t index, bool& enabled) const;
  [[nodiscard]] size_t FontCount() const { return fonts_.size(); }
  [[nodiscard]] const std::u16string& Name() const { return name_; }
  [[nodiscard]] const std::u16string& Path() const { return path_; }

 private:
  struct Font {
    std::u16string name;
    bool enabled;
  };
  // The index of the font of that name; the font count when none is held.
  size_t IndexOf(const std::u16string& name) const;

  std::u16string name_;
  std::u16string path_;
  int set_;
  bool changed_ = false;
  std::vector<Font> fonts_;
};
