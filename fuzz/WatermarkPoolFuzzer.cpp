// Reads a user's own watermark pool from stored bytes and lays it over a printer's pool,
// then draws every watermark of the merged pool on a printer context. Input: the bytes of
// the stored pool (an object graph, stored as the printer-data chunks the factory reads).
// A pool that is not one of watermark records changes nothing; the printer's records not
// named by the user stay; storing the merged pool's user records and merging again gives
// the same records; drawing never fails other than cleanly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzPrinter.h"
#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "platform/gdi/Gdi32.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Handles.h"
#include "winnt40/GNTOSFactory.h"
#include "winnt40/GNTUIDriver.h"
#include "winnt40/GNTWatermark.h"

namespace {

using fuzz::Bytes;

constexpr const char16_t* kPoolKey = u"Software\\Corvanne\\FUZZ\\LocalWatermarkPoolData";
constexpr const char16_t* kPoolValue = u"LocalWatermarkPool";
constexpr size_t kChunkSize = 248;

// The user's pool as the input gives it, in place of what was there.
void StorePool(const uint8_t* data, size_t size) {
  plat::Registry& registry = plat::Current<plat::Registry>();
  // The registry is the fuzzer's own scratch: a value it cannot store is simply absent.
  static_cast<void>(registry.DeleteKey(HKEY_CURRENT_USER, kPoolKey));
  static_cast<void>(registry.CreateKey(HKEY_CURRENT_USER, kPoolKey));
  const size_t count = size / kChunkSize + 1;
  for (size_t index = 0; index < count; ++index) {
    const size_t start = index * kChunkSize;
    const size_t length = std::min(kChunkSize, size - start);
    static_cast<void>(registry.SetValue(HKEY_CURRENT_USER, kPoolKey, fuzz::ChunkName(kPoolValue, index),
                                        REG_BINARY, std::span<const BYTE>(data + start, length)));
  }
  static_cast<void>(registry.SetDword(HKEY_CURRENT_USER, kPoolKey, kPoolValue, static_cast<DWORD>(count)));
}

Bytes Stored() {
  plat::Registry& registry = plat::Current<plat::Registry>();
  Bytes bytes;
  const DWORD count = registry.GetDword(HKEY_CURRENT_USER, kPoolKey, kPoolValue).value_or(0);
  for (DWORD index = 0; index < count; ++index) {
    if (auto chunk = registry.GetValue(HKEY_CURRENT_USER, kPoolKey, fuzz::ChunkName(kPoolValue, index))) {
      bytes.insert(bytes.end(), chunk->data.begin(), chunk->data.end());
    }
  }
  return bytes;
}

GAttributeComposite* WatermarkRecord(const char* name, int16_t size, int16_t angle) {
  auto* record = new GAttributeComposite(attr::kWatermarkRecord);
  record->Add(new GStringAttribute(name, attr::kWatermarkName));
  record->Add(new GStringAttribute(name, attr::kWatermarkText));
  record->Add(new GStringAttribute("Arial", attr::kWMFont));
  for (const auto& [id, value] : {std::pair<int32_t, int16_t>{attr::kWMFontStyle, 1}, {attr::kWMFontSize, size},
                                  {attr::kWMFontEscapement, angle}, {attr::kWMShadeLevel, 224},
                                  {attr::kWMColorRed, 224}}) {
    record->Add(new GValueAttribute(value, id));
  }
  return record;
}

// The driver data of a printer with two watermarks of its own.
std::unique_ptr<GAttributeComposite> PrinterDriverData() {
  auto data = std::make_unique<GAttributeComposite>(attr::kDriverData);
  auto* pool = new GAttributeComposite(attr::kWatermarkPool);
  pool->Add(WatermarkRecord("Draft", 220, 1));
  pool->Add(WatermarkRecord("Confidential", 90, 3));
  data->Add(pool);
  return data;
}

std::vector<MPersistentObject*> Children(MPersistentObject& pool) {
  std::vector<MPersistentObject*> children;
  std::unique_ptr<MCountedPtrIterator> iterator(pool.NewIterator());
  while (iterator->Advance()) children.push_back(iterator->Current());
  return children;
}

std::vector<std::string> UserNames(MPersistentObject& pool) {
  std::vector<std::string> names;
  for (MPersistentObject* record : Children(pool)) {
    if (AttributeAccess::Value(record, attr::kWatermarkOrigin) != 2) continue;
    const OLCString* name = AttributeAccess::String(record, attr::kWatermarkName);
    names.push_back(name == nullptr ? "<none>" : std::string(name->Data(), name->Length()));
  }
  return names;
}

// Draws each watermark of the pool on a page of a printer context.
void DrawAll(MPersistentObject& pool) {
  HDC dc = CreateDCW(u"WINSPOOL", fuzz::kFuzzPrinterName, nullptr, nullptr);
  if (dc == nullptr) fuzz::Report("no printer context");
  GNTWatermark watermark;
  for (MPersistentObject* record : Children(pool)) {
    if (watermark.Load(*record) != 1) fuzz::Report("a watermark record did not load");
    const int32_t drawn = watermark.Render(dc);
    if (drawn != 0 && drawn != 1) fuzz::Report("drawing answered neither 0 nor 1");
  }
  DeleteDC(dc);
}

// The printer's UI driver, which keeps the user's own watermarks.
GNTUIDriver* Driver() {
  static GNTUIDriver* driver = [] {
    GNTUIDriver* made = fuzz::NewFuzzPrinterDriver();
    made->SetLocalWatermarks(1);
    return made;
  }();
  return driver;
}

void WriteSeeds() {
  GAttributeComposite own(attr::kWatermarkPool);
  own.Add(WatermarkRecord("Draft", 70, 4));
  own.Add(WatermarkRecord("Mine", 32767, 2));
  for (MPersistentObject* record : Children(own)) record->Add(new GValueAttribute(2, attr::kWatermarkOrigin));
  own.ClearSerialNumbers();
  if (!Driver()->StoreLocalWatermarkPool(own)) fuzz::Report("a seed was not stored");
  fuzz::WriteSeed(Stored());
  GAttributeComposite empty(attr::kWatermarkPool);
  if (!Driver()->StoreLocalWatermarkPool(empty)) fuzz::Report("a seed was not stored");
  fuzz::WriteSeed(Stored());
}

int SetUpPrinterAndFactory() {
  fuzz::SetUpWorld();
  fuzz::InstallPrinter(fuzz::kFuzzPrinterName, u"LPT1:");
  GOSFactory::Install(std::make_unique<fuzz::FuzzPrinterFactory>());
  return fuzz::WriteSeedsIfAsked(WriteSeeds);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return SetUpPrinterAndFactory(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GNTUIDriver& driver = *Driver();
  StorePool(data, size);
  std::unique_ptr<GAttributeComposite> driverData = PrinterDriverData();
  MPersistentObject* pool = driver.MarkSharedWatermarks(driverData.get());
  driver.MergeLocalWatermarks(pool);
  for (MPersistentObject* record : Children(*pool)) {
    if (record->Id() != attr::kWatermarkRecord) fuzz::Report("the merged pool holds something else than records");
  }
  const std::vector<std::string> names = UserNames(*pool);
  bool draftReplaced = false;
  bool confidentialReplaced = false;
  for (const std::string& name : names) {
    draftReplaced = draftReplaced || name == "Draft";
    confidentialReplaced = confidentialReplaced || name == "Confidential";
  }
  const size_t printers = Children(*pool).size() - names.size();
  if (printers != 2u - (draftReplaced ? 1 : 0) - (confidentialReplaced ? 1 : 0)) {
    fuzz::Report("a printer's record was lost or kept beside the user's of its name");
  }
  DrawAll(*pool);

  // What is stored of the merged pool reads back as the same user records.
  if (!driver.SaveLocalWatermarks(driverData.get())) fuzz::Report("the user's records were not stored");
  std::unique_ptr<GAttributeComposite> again = PrinterDriverData();
  MPersistentObject* merged = driver.MarkSharedWatermarks(again.get());
  driver.MergeLocalWatermarks(merged);
  if (UserNames(*merged) != names) fuzz::Report("the stored user records read back differently");
  return 0;
}
