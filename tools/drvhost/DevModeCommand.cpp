/*
 * Gets a printer's DEVMODE from its driver by calling the driver's own DrvDocumentProperties, and
 * reports it field by field. Make asks for the size, then for the default, and when there are
 * changes it edits that default and has the driver merge it. Run wraps Make and writes the bytes
 * when a path is given. A failed call raises HostFailure, so no file is written for a DEVMODE the
 * driver did not deliver.
 */
#include "DevModeCommand.h"

#include <fstream>

#include "DevModeFields.h"
#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "PrinterConnection.h"
#include "WindowsErrors.h"
#include "platform/text/TextConversion.h"

namespace {

// One call of the module's DrvDocumentProperties on the printer; an answer other than the
// one expected is a HostFailure.
class DocumentProperties {
 public:
  explicit DocumentProperties(const std::string& printer)
      : connection_(plat::FromUtf8(printer)),
        module_(connection_.DescribeDriver().configFile),
        call_(module_.Export<entry::DrvDocumentProperties>("DrvDocumentProperties")),
        name_(connection_.Name()) {}

  Report::Value Settings(const std::vector<uint8_t>& devMode) const {
    return DevModeFields::Settings(module_, name_, devMode);
  }

  LONG Call(const char* what, std::vector<uint8_t>* output, std::vector<uint8_t>* input, DWORD mode) {
    // Cleared first, so that the error told below is not one left over from an earlier call.
    SetLastError(ERROR_SUCCESS);
    const LONG answer = call_(nullptr, connection_.Handle(), name_.data(),
                              output != nullptr ? reinterpret_cast<PDEVMODEW>(output->data()) : nullptr,
                              input != nullptr ? reinterpret_cast<PDEVMODEW>(input->data()) : nullptr, mode);
    // Without an output buffer a positive answer is the size in bytes; with one only IDOK counts,
    // so a cancel is a failure too.
    if (answer <= 0 || (output != nullptr && answer != IDOK)) {
      throw HostFailure(std::string(what) + " (DrvDocumentProperties)", plat::ToUtf8(name_),
                        "answer " + std::to_string(answer) + ", last error " + WindowsErrors::Describe(GetLastError()));
    }
    return answer;
  }

 private:
  // Declaration order matters: the members are built in this order, module_ from connection_'s
  // driver and call_ from module_, and destroyed in reverse.
  PrinterConnection connection_;
  DriverModule module_;
  entry::DrvDocumentProperties call_;
  std::u16string name_;
};

// The changes whose field the merged DEVMODE does not hold as asked.
Report::Value NotTaken(const std::vector<uint8_t>& asked, const std::vector<uint8_t>& merged,
                       const std::vector<std::string>& changes) {
  Report::Value refused = Report::Value::array();
  for (const std::string& change : changes) {
    // With dmCopies=500 asked and 99 in the merged record, the values differ and the whole text
    // "dmCopies=500" is listed.
    const std::string field = change.substr(0, change.find('='));
    if (DevModeFields::ValueOf(asked, field) != DevModeFields::ValueOf(merged, field)) refused.push_back(change);
  }
  return refused;
}

}  // namespace

std::vector<uint8_t> DevModeCommand::Make(const std::string& printer, const std::vector<std::string>& changes,
                                          Report::Value& report) {
  DocumentProperties properties(printer);
  const LONG size = properties.Call("asking the DEVMODE's size", nullptr, nullptr, 0);
  std::vector<uint8_t> devMode(static_cast<size_t>(size));
  (void)properties.Call("asking the printer's default DEVMODE", &devMode, nullptr, DM_OUT_BUFFER);
  report = {{"printer", printer}, {"size", size}};
  if (!changes.empty()) {
    for (const std::string& change : changes) DevModeFields::Set(devMode, change);
    // A second buffer keeps the record as asked, which NotTaken needs to compare with the driver's
    // answer.
    std::vector<uint8_t> merged(devMode.size());
    (void)properties.Call("merging the changes", &merged, &devMode, DM_IN_BUFFER | DM_OUT_BUFFER);
    report["changes"] = changes;
    report["changes not taken"] = NotTaken(devMode, merged, changes);
    devMode = std::move(merged);
  }
  report.update(DevModeFields::Describe(devMode));
  report["settings"] = properties.Settings(devMode);
  return devMode;
}

Report::Value DevModeCommand::Run(const std::string& printer, const std::vector<std::string>& changes,
                                  const std::string& out) {
  Report::Value report;
  const std::vector<uint8_t> devMode = Make(printer, changes, report);
  if (!out.empty()) {
    DevModeFields::WriteFile(out, devMode);
    report["written to"] = out;
  }
  return report;
}
