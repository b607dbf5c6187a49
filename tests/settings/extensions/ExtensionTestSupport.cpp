/*
 * Builds what the extension tests run against: a driver with a small tree of peripherals, a
 * matching set of default settings, and an extension script that describes a complete extension.
 * The helpers assemble the trees bottom-up from raw pointers, and TestDriver's constructor hands
 * the finished trees to the driver. SetUp puts the fixture modules in place, then the printer and
 * the factory, and the driver last. TearDown starts from the driver and ends with the spooler
 * fixture. Dump turns a tree into bytes, so that tests can compare settings before and after a
 * call.
 */
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "ExtensionTestSupport.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/media/GTray.h"
#include "model/values/GSelectionString.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextOutStream.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/system/World.h"
#include "settings/extensions/GExtensionManager.h"

namespace exttest {
namespace {

// A TestPeripheral with a nonzero writer class answers to this number as well as to its own, so a
// search for either one finds it.
constexpr uint16_t kPageDescriptionDeviceClass = 765;

// The item goes into configuration number 1 of the device, the only one it gets, so walking the
// device later yields just this tray or bin.
GPaperHandlingDevice* Device(const char* name, int32_t type, GAttribute* item) {
  auto* device = new GPaperHandlingDevice(OLCString(name), type, 0, 1, 0, 0, 0);
  auto* configuration = new GAttributeComposite(0);
  configuration->Add(item);
  device->AddConfiguration(1, configuration);
  return device;
}

MPersistentObject* Attributes(MPersistentObject* child) {
  auto* attributes = new MPersistentComposite(attr::kResourceMaps);
  attributes->Add(child);
  return attributes;
}

// The driver model: the printer with its configuration, a page-description writer holding
// the PDL tray map (tray 4 -> source 4) and the PJL device holding the bin map (bin 1).
GPeripheral* NewModel(uint16_t writerClass) {
  // The pool sits two levels below the printer's attributes: the resource maps composite holds the
  // device configuration, which holds the pool. An extension's tray group must not reuse the name
  // "Tray 2" or its tray number 4.
  auto* binPool = new GAttributeComposite(attr::kBinPool);
  binPool->Add(Device("Tray 2", GPaperHandlingDevice::kInputDevice, new GTray(OLCString("Tray 2"), 4, attr::kTray)));
  binPool->Add(Device("Top bin", GPaperHandlingDevice::kOutputDevice, new GBin(OLCString("Top bin"), 1, attr::kBin)));
  auto* device = new GAttributeComposite(attr::kDeviceConfiguration);
  device->Add(binPool);
  auto* configuration = new MPersistentComposite(attr::kResourceMaps);
  configuration->Add(device);
  configuration->Add(new GValueAttribute(1, attr::kExtensionsAllowed));

  auto* pdlMap = new MAssociationList(attr::kPDLTrayMap);
  pdlMap->AddOrReplace(new MPersistentAssociation(new GValueAttribute(4, 0), new GValueAttribute(4, 0), 0));
  auto* writer = new TestPeripheral(attr::kPDLDevice, writerClass);
  writer->SetAttributes(Attributes(pdlMap));
  auto* pjlMap = new MAssociationList(attr::kPJLBinMap);
  // Key 1 is taken here, so an extension bin whose code works out to key 1 is refused. New bins
  // get further entries beside it, such as 59 for "MBX1".
  pjlMap->AddOrReplace(new MPersistentAssociation(new GValueAttribute(1, 0), new GSelectionString("UPPER", 1, 0), 0));
  auto* pjl = new TestPeripheral(attr::kPJLDevice);
  pjl->SetAttributes(Attributes(pjlMap));

  auto* printer = new TestPeripheral(attr::kPrinter);
  printer->SetAttributes(configuration);
  printer->Add(writer);
  printer->Add(pjl);
  auto* model = new TestPeripheral(attr::kDriverModel);
  model->Add(printer);
  return model;
}

// Builds root, list and one placeholder entry with index 100. The list therefore counts one entry
// before anything is registered. The first registration replaces the placeholder, which leaves the
// count at one, not two.
GAttributeComposite* PlaceholderList(int32_t rootId, int32_t listId) {
  auto* placeholder = new GAttributeComposite(0);
  placeholder->Add(new GValueAttribute(100, attr::kExtensionIndex));
  auto* list = new GAttributeComposite(listId);
  list->Add(placeholder);
  auto* root = new GAttributeComposite(rootId);
  root->Add(list);
  return root;
}

MPersistentObject* NewDefaultSettings() {
  auto* physical = new GAttributeComposite(attr::kPhysicalSettings);
  physical->Add(new GStringAttribute("", attr::kOptionalPaperSources));
  physical->Add(new GStringAttribute("", attr::kAccessoryOutputBins));
  auto* settings = new GAttributeComposite(attr::kDocumentSettings);
  settings->Add(physical);
  settings->Add(PlaceholderList(attr::kExtensionSettingsRoot, attr::kExtensionSettingsList));
  settings->Add(PlaceholderList(attr::kExtensionRoot, attr::kExtensionList));
  return settings;
}

}  // namespace

TestPeripheral::TestPeripheral(const int32_t& id, uint16_t writerClass) : GPeripheral(id), writerClass_(writerClass) {}

// The children are owned through unique_ptr, so a copy needs its own deep copies. Two peripherals
// sharing a child would both delete it.
TestPeripheral::TestPeripheral(const TestPeripheral& other) : GPeripheral(other), writerClass_(other.writerClass_) {
  for (const auto& child : other.children_) children_.emplace_back(child->DeepCopy());
}

// With writer class 767 this is true for 767, for 765 and for the test class itself. A writer
// class of zero means no writer, and the test against zero keeps such a peripheral from claiming
// 765 as well.
bool TestPeripheral::IsDerivedFrom(uint16_t classId) const {
  if (writerClass_ != 0 && (classId == writerClass_ || classId == kPageDescriptionDeviceClass)) return true;
  return classId == kTestPeripheralClassId || GPeripheral::IsDerivedFrom(classId);
}

// Looks at this peripheral first and then into each child in the order added, so the first match
// wins. Objects given to SetAttributes are not searched here; they are reached through
// GetAttributes.
MPersistentObject* TestPeripheral::FindById(const int32_t& id) {
  if (Id() == id) return this;
  for (const auto& child : children_) {
    if (MPersistentObject* found = child->FindById(id)) return found;
  }
  return nullptr;
}

MPersistentObject* TestPeripheral::FindDerivedFrom(const uint16_t& classId) {
  if (IsDerivedFrom(classId)) return this;
  for (const auto& child : children_) {
    if (MPersistentObject* found = child->FindDerivedFrom(classId)) return found;
  }
  return nullptr;
}

// The manager receives `this` while the base class is still being constructed, so its constructor
// must do no more than keep the pointer.
TestDriver::TestDriver(uint16_t writerClass) : GDriver(nullptr, std::make_unique<GExtensionManager>(this)) {
  SetNames(OLWString(u"Z410 Office"), OLWString(u"Z410 Test Driver"), OLWString(u"LPT1:"));
  SetModel(NewModel(writerClass));
  // The mapping for the printer's own tray 4. Tests look it up with FindByPdlId(4) after a
  // registration to see that merging new trays has kept it.
  auto* sources = new GResourceMappingList(attr::kOSTrayMap);
  (void)sources->AddUnique(new GResourceMapping(1202, 258, 4, 0));
  SetSourceMappings(sources);
  SetDefaultSettings(NewDefaultSettings());
}

// The cast holds because the constructor above installs a GExtensionManager and nothing else.
GExtensionManager& TestDriver::Manager() { return *static_cast<GExtensionManager*>(GetExtensionManager()); }

void ExtensionTest::SetUp() {
  SpoolerFixture::SetUp();
  auto& files = plat::Current<plat::FileSystem>();
  // The fixture modules appear under the module directory, which has to happen before the first
  // LoadLibraryW below asks for one of them.
  ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
  AddPrinter(kPrinter);
  auto factory = std::make_unique<TestFactory>();
  factory->printerName = OLWString(kPrinter);
  factory->printer = Open(kPrinter, PRINTER_ALL_ACCESS);
  HMODULE self = LoadLibraryW(u"KZFAKE.DLL");
  held_.push_back(self);
  factory->SetModuleHandle(self);
  // Install takes ownership, so this raw pointer is kept beforehand and is valid only while the
  // factory stays installed.
  factory_ = factory.get();
  GOSFactory::Install(std::move(factory));
  driver_ = std::make_unique<TestDriver>();
}

void ExtensionTest::TearDown() {
  driver_.reset();
  // The handle is read through the factory, so it is closed before Install(nullptr) gives the
  // factory up. The pointer is still null when an assertion ended SetUp early, because TearDown
  // runs even then.
  if (factory_ != nullptr) ClosePrinter(factory_->printer);
  GOSFactory::Install(nullptr);
  // One FreeLibrary per recorded load: a module loaded three times by ScriptOf is in the list
  // three times.
  for (HMODULE module : held_) FreeLibrary(module);
  SpoolerFixture::TearDown();
}

fixture::ExtensionScript& ExtensionTest::Extension(const char* identifier, uint32_t flags) {
  fixture::ExtensionScript& script = ScriptOf<fixture::ExtensionScript>(u"KZEXTEND.DLL");
  const char* texts[7] = {"Kanaro", identifier, "1.0", "KZEXTEND.DLL", "KZEXTEND.DLL", "Finisher", "An added finisher"};
  // Copying one byte less than the field leaves its last byte at the zero ScriptOf put there, so
  // even an overlong text stays terminated.
  for (int i = 0; i < 7; ++i) std::strncpy(script.texts[i], texts[i], sizeof script.texts[i] - 1);
  script.flags = flags;
  return script;
}

std::unique_ptr<MPersistentObject> ExtensionTest::Stored(const char16_t* name) {
  return GOSFactory::Instance()->LoadNamedObject(driver_.get(), OLWString(name), 0);
}

std::string ExtensionTest::Dump(MPersistentObject* tree) {
  // Serial numbers tell copies apart, which a restored tree is; the content is compared.
  std::unique_ptr<MPersistentObject> copy(tree->DeepCopy());
  copy->ClearSerialNumbers();
  OLMemoryStreamBuf sink;
  {
    // The stream lives in its own scope so that it is finished before the bytes of the sink are
    // read.
    OLTextOutStream out(sink);
    OLSaveObject(out, copy.get());
  }
  const auto& bytes = sink.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace exttest
