/*
 * Takes typed members out of one JSON node, reports bad input to the diagnostics and goes on with
 * a fallback. The reads go through Find, which notes the key in taken_; the typed ones then check
 * type and range and report at the member's own location. Finish compares the node with taken_, so
 * it has to come after the last read. The reader holds the node and the diagnostics by reference,
 * so both must outlive it.
 */
#include "NodeReader.h"

#include "DescriptionLimits.h"
#include "model/attributes/AttributeIdCatalogue.h"

NodeReader::NodeReader(const nlohmann::json& node, Location location, Diagnostics& diagnostics)
    : node_(node), location_(std::move(location)), diagnostics_(diagnostics) {}

const nlohmann::json* NodeReader::Find(const char* key, bool required) {
  // Noted before the value is checked, so a member of the wrong type is not reported a second time
  // as unknown.
  taken_.insert(key);
  auto found = node_.find(key);
  if (found == node_.end()) {
    if (required) diagnostics_.Report(location_, std::string("missing member \"") + key + "\"");
    return nullptr;
  }
  return &*found;
}

std::string NodeReader::Shown(const nlohmann::json& value) {
  constexpr size_t kMostShown = DescriptionLimits::kMostShownBytes;
  constexpr auto kReplaced = nlohmann::json::error_handler_t::replace;  // a character cut in two
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  if (value.is_string() && value.get_ref<const std::string&>().size() > kMostShown) {
    const nlohmann::json start = value.get_ref<const std::string&>().substr(0, kMostShown);
    // The cut counts bytes and can leave broken UTF-8, on which dump would throw with its default
    // handler.
    return start.dump(-1, ' ', false, kReplaced) + "...";
  }
  return value.dump(-1, ' ', false, kReplaced);
}

const nlohmann::json* NodeReader::Member(const char* key) { return Find(key, false); }

std::optional<int64_t> NodeReader::IntegerIn(const char* key, int64_t minimum, int64_t maximum, bool required) {
  const nlohmann::json* value = Find(key, required);
  if (value == nullptr) return std::nullopt;
  const Location at = location_.Below(key);
  // Signed and unsigned integers both pass; 1.0 is stored as a floating-point number and is
  // refused.
  if (!value->is_number_integer()) {
    diagnostics_.Report(at, "expected an integer, found " + Shown(*value));
    return std::nullopt;
  }
  // Unsigned members above the signed range are out of every range used here.
  if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(maximum)) {
    diagnostics_.Report(at, "value " + value->dump() + " is out of range " + std::to_string(minimum) + ".." +
                                std::to_string(maximum));
    return std::nullopt;
  }
  const int64_t number = value->get<int64_t>();
  if (number < minimum || number > maximum) {
    diagnostics_.Report(at, "value " + std::to_string(number) + " is out of range " + std::to_string(minimum) +
                                ".." + std::to_string(maximum));
    return std::nullopt;
  }
  return number;
}

std::string NodeReader::Text(const char* key, const std::string& fallback, bool required) {
  const nlohmann::json* value = Find(key, required);
  if (value == nullptr) return fallback;
  if (!value->is_string()) {
    diagnostics_.Report(location_.Below(key), "expected a string, found " + Shown(*value));
    return fallback;
  }
  return value->get<std::string>();
}

GPoint NodeReader::Pair(const char* key, bool required) {
  const nlohmann::json* value = Find(key, required);
  if (value == nullptr) return {};
  const Location at = location_.Below(key);
  // The size is tested before the elements are indexed, so a shorter list is reported and not read
  // past its end.
  if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number_integer() ||
      !(*value)[1].is_number_integer()) {
    diagnostics_.Report(at, "expected a pair of integers [x, y], found " + Shown(*value));
    return {};
  }
  int16_t parts[2] = {0, 0};
  for (size_t i = 0; i < 2; ++i) {
    const int64_t number = (*value)[i].get<int64_t>();
    // The last test catches unsigned values that wrapped in the conversion: 18446744073709551615
    // reads as -1, which the range alone would let through.
    if (number < INT16_MIN || number > INT16_MAX || ((*value)[i].is_number_unsigned() && number < 0)) {
      diagnostics_.Report(at.Below(i), "value " + (*value)[i].dump() + " is out of range -32768..32767");
      return {};
    }
    parts[i] = static_cast<int16_t>(number);
  }
  return {parts[0], parts[1]};
}

int32_t NodeReader::AttributeId() {
  const nlohmann::json* value = Find("id", false);
  // An absent id, a wrong type and an unknown name all answer 0; only the diagnostics tell them
  // apart.
  if (value == nullptr) return 0;
  if (!value->is_string()) {
    diagnostics_.Report(location_.Below("id"), "an id is given by its catalogue name, found " + Shown(*value));
    return 0;
  }
  const std::string name = value->get<std::string>();
  const std::optional<int32_t> id = AttributeIdCatalogue::IdOf(name);
  if (!id) {
    diagnostics_.Report(location_.Below("id"), "unknown attribute name \"" + name + "\"");
    return 0;
  }
  return *id;
}

void NodeReader::Finish() {
  for (const auto& [name, value] : node_.items()) {
    // A key only asked about with Has does not count as taken. Nested nodes are not entered, so
    // each needs a reader and a Finish of its own.
    if (!taken_.contains(name)) diagnostics_.Report(location_.Below(name), "unknown member \"" + name + "\"");
  }
}
