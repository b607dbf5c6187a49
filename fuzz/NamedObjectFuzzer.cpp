// Loads a named object from printer-data values made from the input, in every format the
// factory reads. Input: byte 0 holds the switches (bit 0: the text flag, bit 1: the compact
// settings format, bit 2: the name "ZIRBinPool"), bytes 1-4 the stored chunk count
// (little-endian), then the chunks, each a length byte and that many bytes; a length of
// 255 leaves the chunk out and 254 stores one byte of type REG_SZ in its place.
// A load never changes the printer data, and loading the same values twice gives
// equivalent objects.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzPrinter.h"
#include "FuzzSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "model/host/GLocaleInfo.h"
#include "platform/registry/Registry.h"
#include "winnt40/GNTOSFactory.h"

namespace {

using fuzz::Bytes;

constexpr const char16_t* kDataKey =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Z410 Fuzz\\PrinterDriverData";
constexpr uint8_t kTextFlag = 1;
constexpr uint8_t kCompact = 2;
constexpr uint8_t kBinPoolName = 4;
constexpr uint8_t kMissingChunk = 255;
constexpr uint8_t kForeignChunk = 254;

GAttributeComposite* Composite(int32_t id, std::vector<MPersistentObject*> children) {
  auto* composite = new GAttributeComposite(id);
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

std::unique_ptr<GAttributeComposite> DefaultDocumentSettings() {
  return std::unique_ptr<GAttributeComposite>(
      Composite(360, {new GValueAttribute(1, 291), new GValueAttribute(1, 265), new GValueAttribute(0, 900)}));
}

// The module's layer for one printer, reached by name.
class FuzzFactory : public GNTOSFactory {
 public:
  explicit FuzzFactory(bool compact)
      : configuration_(Composite(
            attr::kPrinter,
            {Composite(attr::kDefaultSettings,
                       {Composite(attr::kDriverData,
                                  {new GValueAttribute(compact ? 1 : 0, attr::kCompactSettingsFormat)})})})) {}
  OLWString GetDriverPrinterName(GDriver*) override { return OLWString(fuzz::kFuzzPrinterName); }
  MPersistentObject* GetDriverConfiguration(GDriver*) override { return configuration_.get(); }
  GSettingsCodec::DocumentSettingsFactory GetDocumentSettingsFactory(GDriver*) override {
    return &DefaultDocumentSettings;
  }

 private:
  std::unique_ptr<GAttributeComposite> configuration_;
};

const char16_t* NameOf(uint8_t switches) { return (switches & kBinPoolName) != 0 ? u"ZIRBinPool" : u"Obj"; }

// The printer data as the input describes it, in place of what was there.
void Store(const uint8_t* data, size_t size) {
  plat::Registry& registry = plat::Current<plat::Registry>();
  // The registry is the fuzzer's own scratch: a value it cannot store is simply absent
  // for the load, which must cope with that too.
  static_cast<void>(registry.DeleteKey(HKEY_LOCAL_MACHINE, kDataKey));
  static_cast<void>(registry.CreateKey(HKEY_LOCAL_MACHINE, kDataKey));
  if (size < 5) return;
  const char16_t* name = NameOf(data[0]);
  static_cast<void>(registry.SetDword(
      HKEY_LOCAL_MACHINE, kDataKey, name,
      static_cast<DWORD>(data[1] | (data[2] << 8) | (data[3] << 16) | (static_cast<DWORD>(data[4]) << 24))));
  size_t at = 5;
  for (size_t index = 0; at < size; ++index) {
    const uint8_t length = data[at++];
    const std::u16string chunk = fuzz::ChunkName(name, index);
    if (length == kMissingChunk) continue;
    if (length == kForeignChunk) {
      static_cast<void>(registry.SetString(HKEY_LOCAL_MACHINE, kDataKey, chunk, u"x"));
      continue;
    }
    const size_t taken = std::min<size_t>(length, size - at);
    static_cast<void>(
        registry.SetValue(HKEY_LOCAL_MACHINE, kDataKey, chunk, REG_BINARY, std::span<const BYTE>(data + at, taken)));
    at += taken;
  }
}

// The input that describes the blob now stored under the name.
Bytes Describe(uint8_t switches) {
  plat::Registry& registry = plat::Current<plat::Registry>();
  const char16_t* name = NameOf(switches);
  const DWORD count = registry.GetDword(HKEY_LOCAL_MACHINE, kDataKey, name).value_or(0);
  Bytes input{switches, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
              static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  for (DWORD i = 0; i < count; ++i) {
    const std::optional<plat::RegistryValue> chunk =
        registry.GetValue(HKEY_LOCAL_MACHINE, kDataKey, fuzz::ChunkName(name, i));
    const Bytes bytes = chunk ? chunk->data : Bytes{};
    input.push_back(static_cast<uint8_t>(bytes.size()));
    input.insert(input.end(), bytes.begin(), bytes.end());
  }
  return input;
}

void WriteSeeds() {
  GLocaleInfo info;
  info.SetSCountry("Seed");
  info.SetSLongDate(std::string(600, 'd').c_str());
  std::unique_ptr<MPersistentObject> settings(Composite(360, {new GValueAttribute(4, 291), new GValueAttribute(2, 265)}));
  for (uint8_t switches : {uint8_t{0}, kCompact, uint8_t(kCompact | kBinPoolName)}) {
    FuzzFactory factory((switches & kCompact) != 0);
    if (!factory.SaveNamedObject(nullptr, OLWString(NameOf(switches)), *settings)) fuzz::Report("a seed was not saved");
    fuzz::WriteSeed(Describe(switches));
  }
  FuzzFactory factory(false);
  if (!factory.SaveNamedObject(nullptr, OLWString(u"Obj"), info)) fuzz::Report("a seed was not saved");
  fuzz::WriteSeed(Describe(0));
}

int Initialize() {
  fuzz::SetUpWorld();
  fuzz::InstallPrinter(fuzz::kFuzzPrinterName, u"LPT1:");
  return fuzz::WriteSeedsIfAsked(WriteSeeds);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return Initialize(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t switches = size > 0 ? data[0] : 0;
  Store(data, size);
  const std::vector<plat::RegistryValue> before = plat::Current<plat::Registry>().Values(HKEY_LOCAL_MACHINE, kDataKey);
  FuzzFactory factory((switches & kCompact) != 0);
  const OLWString name(NameOf(switches));
  const int textFlag = (switches & kTextFlag) != 0 ? 1 : 0;
  std::unique_ptr<MPersistentObject> first = factory.LoadNamedObject(nullptr, name, textFlag);
  std::unique_ptr<MPersistentObject> second = factory.LoadNamedObject(nullptr, name, textFlag);
  if (plat::Current<plat::Registry>().Values(HKEY_LOCAL_MACHINE, kDataKey) != before) {
    fuzz::Report("loading a named object changed the printer data");
  }
  if ((first == nullptr) != (second == nullptr)) fuzz::Report("two loads of the same values disagree");
  if (first != nullptr && !first->IsEquivalentTo(second.get())) fuzz::Report("two loads gave different objects");
  return 0;
}
