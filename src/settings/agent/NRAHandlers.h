#pragma once
// The handlers that put the registry agent's questions for the attributes of a device
// configuration and apply its answers. A handler is chosen by the attribute's id and
// class id; an attribute without one gives GNRASession::kNoHandler. Pass kQuestions
// writes the placeholders, pass kAnswers reads the values back and applies them.
//
// The answers are outside data: every count of indices or options taken from them or
// from a range is capped, every number is checked before it is narrowed, and a value of
// the wrong type or size counts as unreadable.

#include <cstdint>
#include <vector>

#include "ol/strings/OLWString.h"

class GNRASession;
class MPersistentObject;

namespace nra {

enum class Pass { kQuestions = 0, kAnswers = 1 };

// Most indices of one numbered family asked (from the low end of its range), and most
// options asked of one paper-handling device.
inline constexpr int32_t kMaxIndices = 64;
inline constexpr uint32_t kMaxOptions = 64;

inline const OLWString kModelNameValue(u"MODEL_NAME");

using Handler = uint16_t (*)(GNRASession& session, MPersistentObject& attribute, Pass pass);

// The handler of the attribute, or null.
Handler FindHandler(const MPersistentObject& attribute);
// The attribute's handler in the pass, or kNoHandler.
uint16_t RunHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);

// The text a printer that gave no answer leaves.
bool IsNoAnswer(const OLWString& text);
// The indices of the range attribute of the device configuration with the id, lowest
// first, at most kMaxIndices; none when there is no such range.
std::vector<int32_t> IndicesOf(GNRASession& session, int32_t rangeId);
// Writes the text placeholder under every name of a numbered family; false when one
// could not be written.
[[nodiscard]] bool AskTexts(GNRASession& session, const char* pattern, const std::vector<int32_t>& indices);
[[nodiscard]] bool AskNumbers(GNRASession& session, const char* pattern, const std::vector<int32_t>& indices);

// The handlers, one per concern.
uint16_t DeviceConfigurationHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t BinPoolHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t MediaNamesHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t DeviceOptionsHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t WorkSpaceHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t MemoryHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t DuplexUnitHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t MopierHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t FirstInputHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t HardDiskHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t JobRetentionHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);
uint16_t ScannerHandler(GNRASession& session, MPersistentObject& attribute, Pass pass);

}  // namespace nra
