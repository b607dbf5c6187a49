#include "ui/controls/GDeviceConfigUpdater.h"

#include <memory>
#include <string>

#include "driver/GDriver.h"
#include "driver/GHelperModule.h"
#include "driver/GOSFactory.h"
#include "driver/GOSVersionInfo.h"
#include "model/attributes/AttributeIds.h"
#include "platform/system/ProgramStarts.h"
#include "platform/windows/WindowTypes.h"
#include "settings/extensions/GUIData.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/CommandLineArgument.h"
#include "ui/controls/GModulePages.h"

namespace {

constexpr uint32_t kWin32sFamily = 2;
constexpr int32_t kUpdateFlag = 1;
const OLWString kUpdateRequest(u"KzrdbUpdateRequest");

uint32_t OSFamily(GOSFactory& factory) {
  GOSVersionInfo version;
  factory.GetOSVersion(version);
  return version.GetFamily();
}

OLWString ArgumentOf(const char16_t* text) { return ui::CommandLineArgument(OLWString(text != nullptr ? text : u"")); }

}  // namespace

// The program is named on its own, so the system never searches for it, and every
// argument is quoted for the program's run-time: printer and port names arrive as they
// are, whatever blanks, quotes or backslashes they hold.
void GDeviceConfigUpdater::StartStatusProgram() const {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || OSFamily(*factory) == kWin32sFamily) return;
  OLWString directory;
  factory->GetModuleDirectory(directory);
  const OLWString program = directory + OLWString(u"\\") + OLWString(kStatusProgram);
  const OLWString command = ui::CommandLineArgument(program) + OLWString(u"  /G /P ") + ArgumentOf(data_.printerName) +
                            OLWString(u" /D ") + ArgumentOf(data_.portName);
  std::u16string line(command.Data(), command.Length());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  (void)CreateProcessW(program.Data(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
}

uint16_t GDeviceConfigUpdater::UpdateThroughMiniInstaller() const {
  GOSFactory* factory = GOSFactory::Instance();
  GDriver* driver = data_.driver;
  if (factory == nullptr || driver == nullptr) return 0;
  (void)factory->SetPrinterDword(driver, kUpdateRequest, 1);
  uint16_t status = 0;
  // The loader takes the printer's handle only on systems that need it; none of those
  // runs this module, so it loads by the printer's name.
  std::unique_ptr<GHelperModule> installer = factory->CreateMiniInstaller(driver->GetPrinterName(), nullptr);
  if (installer != nullptr && installer->IsLoaded()) status = driver->UpdateFromDevice(kUpdateFlag);
  (void)factory->SetPrinterDword(driver, kUpdateRequest, 0);
  return status;
}

int16_t GDeviceConfigUpdater::LaunchConfigUpdate() {
  StartStatusProgram();
  int available = 0;
  GAttributeView device = context_.DeviceView();
  (void)device.GetValue(attr::kUpdateNowAvailable, &available);
  uint16_t status = 0;
  if (available == 0) {
    if (data_.driver != nullptr) status = data_.driver->UpdateFromDevice(kUpdateFlag);
  } else if (MPersistentObject* options = device.FindComposite(attr::kDocumentOptions);
             options != nullptr && options->FindById(attr::kAutoConfigEnabled) != nullptr) {
    status = UpdateThroughMiniInstaller();
  }
  (void)GModulePages::ConfigToSettings(&data_);
  return static_cast<int16_t>(status);
}
