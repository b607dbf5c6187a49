/*
 * Decides what a simulated printer says to a question asked by value name. AnswerFor tries the
 * name against a table of patterns, and the first that fits passes its indices to an answerer,
 * which looks them up in the InstalledOptions. A lookup that finds nothing travels back as an
 * empty optional, so the caller can tell no answer from an answer of zero. Values are built as
 * registry types with raw bytes, and IsPlaceholder and GarbageAnswer work on that same form.
 */
#include "AgentAnswers.h"

#include <functional>
#include <string_view>

namespace agentsim {

namespace {

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kNoAnswer = 6400;

// The indices a name carries in the places of a pattern's "%d" fields, or none when the
// name does not fit the pattern. Indices may be negative.
std::optional<std::vector<int32_t>> Match(std::u16string_view name, std::string_view pattern) {
  std::vector<int32_t> indices;
  size_t at = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    if (pattern.substr(p, 2) == "%d") {
      ++p;
      const bool negative = at < name.size() && name[at] == u'-';
      if (negative) ++at;
      int64_t value = 0;
      const size_t start = at;
      // Nine digits at most keep the value within int32_t. A tenth digit is left unread and then
      // fails against the rest of the pattern or the length check at the end.
      while (at < name.size() && name[at] >= u'0' && name[at] <= u'9' && at - start < 9) {
        value = value * 10 + (name[at++] - u'0');
      }
      // A field needs at least one digit, so "MEDIA-NAME" does not fit "MEDIA%d-NAME"; there the
      // '-' is taken as a sign with no number after it.
      if (at == start) return std::nullopt;
      indices.push_back(static_cast<int32_t>(negative ? -value : value));
      continue;
    }
    if (at >= name.size() || name[at] != static_cast<char16_t>(pattern[p])) return std::nullopt;
    ++at;
  }
  // The whole name must be used up: "MOPY_MODE2" does not fit "MOPY_MODE".
  if (at != name.size()) return std::nullopt;
  return indices;
}

// The pointer leads into the map itself, so it is good only while the options live unchanged. Null
// stands for a missing key, which TextOf and NumberOf turn into no answer.
template <class Map>
const typename Map::mapped_type* Find(const Map& map, int32_t key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

std::optional<AgentValue> TextOf(const std::string* text) {
  return text == nullptr ? std::nullopt : std::optional(AgentValue::Text(*text));
}

std::optional<AgentValue> NumberOf(const uint32_t* number) {
  return number == nullptr ? std::nullopt : std::optional(AgentValue::Number(*number));
}

std::optional<AgentValue> NumberOf(const std::optional<uint32_t>& number) {
  return number ? std::optional(AgentValue::Number(*number)) : std::nullopt;
}

const ReportedDevice* DeviceAt(const InstalledOptions& options, int32_t index) {
  return Find(options.devices, index);
}

const std::string* OptionModel(const InstalledOptions& options, int32_t device, int32_t option) {
  const ReportedDevice* reported = DeviceAt(options, device);
  // Options count from 1, so option 2 is element 1. Testing for values below 1 first keeps a
  // negative index from becoming a huge size_t.
  if (reported == nullptr || option < 1 || static_cast<size_t>(option) > reported->optionModels.size()) return nullptr;
  return &reported->optionModels[static_cast<size_t>(option) - 1];
}

using Answerer = std::function<std::optional<AgentValue>(const InstalledOptions&, const std::vector<int32_t>&)>;

// An answerer reads i[0] and i[1] without a check, so its pattern must hold at least as many "%d"
// fields as the answerer reads.
struct Question {
  std::string_view pattern;
  Answerer answer;
};

const std::vector<Question>& Questions() {
  // Built once, on the first call. The string_view patterns point at literals, which outlast the
  // table.
  static const std::vector<Question> questions = {
      {"MODEL_NAME", [](auto& o, auto&) { return o.modelName ? TextOf(&*o.modelName) : std::nullopt; }},
      {"HOST-APPLICATION-AVAILABLE-MEMORY", [](auto& o, auto&) { return NumberOf(o.availableMemoryBytes); }},
      {"prtMediaPathType2",
       [](auto& o, auto&) { return o.duplexUnit ? std::optional(AgentValue::Number(1)) : std::nullopt; }},
      {"hrMemorySize", [](auto& o, auto&) { return NumberOf(o.memoryKilobytes); }},
      {"MOPY_MODE", [](auto& o, auto&) { return NumberOf(o.mopierMode); }},
      {"NOT-READY-SOURCE-SCANNER",
       [](auto& o, auto&) { return o.scannerState ? TextOf(&*o.scannerState) : std::nullopt; }},
      {"hrDiskStorageMedia%d", [](auto& o, auto& i) { return NumberOf(Find(o.diskMedia, i[0])); }},
      {"HELD-JOB-ENABLE", [](auto& o, auto&) { return NumberOf(o.heldJobEnable); }},
      {"MEDIA%d-NAME", [](auto& o, auto& i) { return TextOf(Find(o.mediaNames, i[0])); }},
      {"Media-Names-Available", [](auto& o, auto&) { return NumberOf(o.mediaNamesMask); }},
      {"prtOutputName%d", [](auto& o, auto& i) { return TextOf(Find(o.outputBinNames, i[0])); }},
      {"prtInputModel%d", [](auto& o, auto& i) { return TextOf(Find(o.inputModels, i[0])); }},
      {"prtInputMaxCapacity%d", [](auto& o, auto& i) { return NumberOf(Find(o.inputCapacities, i[0])); }},
      {"PHD%d-MODEL",
       [](auto& o, auto& i) {
         const ReportedDevice* device = DeviceAt(o, i[0]);
         return device == nullptr ? std::nullopt : TextOf(&device->model);
       }},
      {"PHD%d-DEVICE-MEMORY",
       [](auto& o, auto& i) {
         const ReportedDevice* device = DeviceAt(o, i[0]);
         return device == nullptr ? std::nullopt : std::optional(AgentValue::Binary(device->memory));
       }},
      {"PHD%d-NUMBER-OF-OPTIONS",
       [](auto& o, auto& i) {
         const ReportedDevice* device = DeviceAt(o, i[0]);
         if (device == nullptr) return std::optional<AgentValue>();
         // A known device without options answers 0; only an unknown device gives no answer.
         return std::optional(AgentValue::Number(static_cast<uint32_t>(device->optionModels.size())));
       }},
      {"PHD%d-OPTION%d-DESCRIPTION",
       [](auto& o, auto& i) -> std::optional<AgentValue> {
         // The model is looked up just to learn whether the option exists; the text itself is made
         // from the option's number.
         if (OptionModel(o, i[0], i[1]) == nullptr) return std::nullopt;
         return AgentValue::Text("Option " + std::to_string(i[1]));
       }},
      {"PHD%d-OPTION%d-OPTION_MODEL", [](auto& o, auto& i) { return TextOf(OptionModel(o, i[0], i[1])); }},
  };
  return questions;
}

}  // namespace

AgentValue AgentValue::Number(uint32_t value) {
  // The low byte goes first: 6400 is 0x1900 and is stored as 00 19 00 00.
  return {kRegDword,
          {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
           static_cast<uint8_t>(value >> 24)}};
}

AgentValue AgentValue::Text(const std::string& text) {
  AgentValue value{kRegSz, {}};
  // Each char becomes one UTF-16 unit with a zero high byte, so "A1" gives 41 00 31 00 and then
  // the terminator 00 00. Text outside ASCII is not converted from any encoding.
  for (char c : text) {
    value.bytes.push_back(static_cast<uint8_t>(c));
    value.bytes.push_back(0);
  }
  value.bytes.insert(value.bytes.end(), {0, 0});
  return value;
}

AgentValue AgentValue::Binary(std::vector<uint8_t> bytes) { return {kRegBinary, std::move(bytes)}; }

bool IsPlaceholder(const AgentValue& value) {
  switch (value.type) {
    case kRegDword:
      // Equality covers type and bytes, so a number stored in other than four bytes is not taken
      // for the placeholder.
      return value == AgentValue::Number(kNoAnswer);
    case kRegSz:
      // The single space counts with or without its terminating NUL, as registry text may be
      // stored either way.
      return value.bytes == std::vector<uint8_t>{' ', 0} || value.bytes == std::vector<uint8_t>{' ', 0, 0, 0};
    case kRegBinary:
      return value.bytes.empty();
    default:
      return false;
  }
}

std::optional<AgentValue> AnswerFor(const std::u16string& name, const InstalledOptions& options) {
  for (const Question& question : Questions()) {
    if (std::optional<std::vector<int32_t>> indices = Match(name, question.pattern)) {
      // The first fitting pattern settles the matter, even when its answerer has nothing to give.
      return question.answer(options, *indices);
    }
  }
  return std::nullopt;
}

// All choices are drawn from the caller's generator, so the same generator state gives the same
// damage. Drawing more or fewer numbers in one case changes the answers that come after it.
AgentValue GarbageAnswer(std::minstd_rand& random) {
  auto bytes = [&](size_t count) {
    std::vector<uint8_t> out(count);
    for (uint8_t& byte : out) byte = static_cast<uint8_t>(random());
    return out;
  };
  // The generator stays below 2^31; the wrapping multiplication spreads its values over all 32
  // bits.
  auto number = [&]() { return static_cast<uint32_t>(random()) * 2654435761u; };
  switch (random() % 9) {
    case 0:
      return {kRegDword, bytes(3)};
    case 1:
      return {kRegDword, bytes(8)};
    case 2:
      // With random() % 8 at 3 this makes 7 bytes, which leaves half a UTF-16 unit at the end.
      return {kRegSz, bytes(1 + 2 * (random() % 8))};  // odd length, no terminator
    case 3:
      return {kRegSz, bytes(9000)};  // far too long
    case 4:
      return {kRegBinary, bytes(4)};  // a number of the wrong type
    case 5:
      return AgentValue::Number(0xFFFFFFFFu);
    case 6:
      return AgentValue::Number(number());
    case 7:
      return {kRegSz, bytes(2 * (1 + random() % 40))};  // any units, NULs among them
    default: {
      // The length runs from 0 to 5. An empty result equals the binary placeholder, so the
      // question then still looks unanswered.
      std::vector<uint8_t> memory = bytes(random() % 6);
      if (!memory.empty()) memory[0] = 1;
      return {kRegBinary, memory};
    }
  }
}

}  // namespace agentsim
