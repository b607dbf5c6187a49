/*
 * Keeps one DIMM's fonts in a plain vector and finds them by exact name with a linear search.
 * Every lookup goes through one search, whose answer for a missing name is the font count.
 */
#include "ui/controls/fontdimms/GFontDIMM.h"

#include <algorithm>

size_t GFontDIMM::IndexOf(const std::u16string& name) const {
  const auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const Font& font) { return font.name == name; });
  return static_cast<size_t>(found - fonts_.begin());
}

void GFontDIMM::AddFont(const std::u16string& name, bool enabled) {
  if (HasFont(name)) return;
  fonts_.push_back({name, enabled});
  changed_ = true;
}

int GFontDIMM::SetFontEnabled(const std::u16string& name, bool enabled) {
  const size_t index = IndexOf(name);
  if (index == fonts_.size()) return 0;
  fonts_[index].enabled = enabled;
  changed_ = true;
  return 1;
}

bool GFontDIMM::FontState(const std::u16string& name) const {
  const size_t index = IndexOf(name);
  return index == fonts_.size() || fonts_[index].enabled;
}

bool GFontDIMM::HasFont(const std::u16string& name) const { return IndexOf(name) != fonts_.size(); }

const std::u16string& GFontDIMM::FontAt(size_t index, bool& enabled) const {
  // at() throws for an index past the end, so the unchecked access below sees only valid ones.
  enabled = fonts_.at(index).enabled;
  return fonts_[index].name;
}
