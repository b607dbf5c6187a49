// The handler of the media type list: the names of the media the printer knows.

#include <optional>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/values/TextConversion.h"
#include "settings/agent/GNRASession.h"
#include "settings/agent/NRAHandlers.h"

namespace nra {

namespace {

constexpr const char* kMediaName = "MEDIA%d-NAME";
const OLWString kNamesAvailable(u"Media-Names-Available");
constexpr int32_t kMaskBits = 32;

// Whether the mask says name `index` is valid: bit index - 1; an index the mask has no
// bit for is not.
bool IsAvailable(uint32_t mask, int32_t index) {
  if (mask == NRAPrinterData::kNoAnswer) return true;
  return index >= 1 && index <= kMaskBits && (mask >> (index - 1) & 1u) != 0;
}

}  // namespace

uint16_t MediaNamesHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  const std::vector<int32_t> indices = IndicesOf(session, attr::kMediaNameIndexRange);
  if (pass == Pass::kQuestions) {
    bool written = AskTexts(session, kMediaName, indices);
    written = session.PrinterData().WriteDword(kNamesAvailable, NRAPrinterData::kNoAnswer) && written;
    return written ? GNRASession::kDone : GNRASession::kValueFailed;
  }
  attribute.RemoveAll();
  const std::optional<uint32_t> mask = session.PrinterData().ReadDword(kNamesAvailable);
  if (!mask) return GNRASession::kValueFailed;
  for (int32_t index : indices) {
    if (!IsAvailable(*mask, index)) continue;
    const std::optional<OLWString> name = session.PrinterData().ReadText(NRAPrinterData::Name(kMediaName, index));
    if (!name || IsNoAnswer(*name)) continue;
    OLCString narrow;
    static_cast<void>(WideToNarrow(*name, narrow));  // always 1
    attribute.Add(new GStringAttribute(narrow, 0));
  }
  return GNRASession::kDone;
}

}  // namespace nra
