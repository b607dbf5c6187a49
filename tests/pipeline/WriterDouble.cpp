/*
 * Turns document, page and rectangle commands into device state changes, text markers and log
 * entries. Log both records a call and picks its status, while Emit writes to the channel the base
 * class holds, so markers need a document start that has provided one.
 */
#include "pipeline/WriterDouble.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/GOutputChannel.h"
#include "support/TestClassIds.h"

namespace pipeline::test {
namespace {

static_assert(plat::test::IsTestClassId(kWriterDoubleClassId));

const OLClassRegistration registration(&OLClassRegistration::Create<WriterDouble>, kWriterDoubleClassId,
                                       "WriterDouble");

}  // namespace

WriterDouble::WriterDouble(const char* name, std::vector<std::string>* log)
    : GPageDescriptionDevice(OLCString(name), nullptr, nullptr, attr::kPDLDevice, kDefaultAddOnListId, kNoAddOnType,
                             kNoAddOnProxies),
      log_(log) {}

uint16_t WriterDouble::Log(const std::string& call) {
  if (log_ != nullptr) log_->push_back("PDL " + call);
  // The whole text must match: failing an attribute with id 5 takes "SetValueAttribute:5".
  return call == failing ? failStatus : 0;
}

uint16_t WriterDouble::Emit(const std::string& text) {
  // Without a channel the marker is dropped and the call still succeeds.
  if (Channel() == nullptr) return 0;
  uint32_t written = 0;
  return Channel()->WriteText(OLCString(text.c_str()), written);
}

uint16_t WriterDouble::StartDocument(GDocumentStart* command) {
  if (const uint16_t status = GPageDescriptionDevice::StartDocument(command); status != 0) return status;
  SetInDocument();
  return Log("StartDocument");
}

uint16_t WriterDouble::EndDocument(GDocumentEnd*) {
  SetIdle();
  SetDocumentOpen(false);
  const uint16_t status = Log("EndDocument");
  // Runs even when a failure was chosen above; that failure then takes precedence over the
  // channel's status.
  const uint16_t closed = EndOwnedChannel(false);
  return status != 0 ? status : closed;
}

uint16_t WriterDouble::StartPage(GPageStart*) {
  SetInPage();
  // Neither status hides the other: 1 and 4 give 5.
  return Emit("<page>") | Log("StartPage");
}

uint16_t WriterDouble::EndPage(GPageEnd*) {
  SetInDocument();
  return Emit("</page>") | Log("EndPage");
}

uint16_t WriterDouble::AbortJob(GJobAbort*) {
  SetIdle();
  SetDocumentOpen(false);
  return Log("AbortJob");
}

uint16_t WriterDouble::DrawRectangle(GRectangleGraphic*) {
  // A chosen failure is logged but leaves no marker in the output.
  const uint16_t status = Log("DrawRectangle");
  return status != 0 ? status : Emit("<rect/>");
}

uint16_t WriterDouble::SetValueAttribute(GValueAttribute* attribute) {
  attribute->SetChanged(0);
  return Log("SetValueAttribute:" + std::to_string(attribute->Id()));
}

}  // namespace pipeline::test
