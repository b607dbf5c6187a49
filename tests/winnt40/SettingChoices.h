#pragma once
// Choices a test puts into a settings tree before a sheet opens: set where the tree holds
// the attribute (the printer model's own place for it), else added at the tree's top.

#include <cstdint>
#include <string_view>

class MPersistentObject;

void SetChoice(MPersistentObject& settings, int32_t id, int16_t value);
void SetChoice(MPersistentObject& settings, int32_t id, std::string_view text);
