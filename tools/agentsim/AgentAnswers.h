#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "InstalledOptions.h"

namespace agentsim {

// A printer-data value as the agent writes it: its registry type and bytes.
struct AgentValue {
  uint32_t type = 0;
  std::vector<uint8_t> bytes;

  static AgentValue Number(uint32_t value);
  // UTF-16 with its terminating NUL, as the system's own tools write text.
  static AgentValue Text(const std::string& text);
  static AgentValue Binary(std::vector<uint8_t> bytes);
  bool operator==(const AgentValue&) const = default;
};

// Whether a value still holds the placeholder of an unanswered question: the number
// 6400, a single space, or no bytes.
bool IsPlaceholder(const AgentValue& value);

// The printer's answer to the question named, or none when the printer does not answer
// it (or the name is no question the agent knows).
std::optional<AgentValue> AnswerFor(const std::u16string& name, const InstalledOptions& options);

// A damaged answer of some kind: wrong type, wrong size, odd text, no terminator, far too
// long, absurd numbers.
AgentValue GarbageAnswer(std::minstd_rand& random);

}  // namespace agentsim
