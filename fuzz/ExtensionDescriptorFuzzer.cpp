// An add-on extension's self-description: the 276 bytes its describe function fills, read
// as the extension manager reads them (the input's first 276 bytes over a zeroed record).
// Every text must come out bounded by its field with no NUL inside, the record must write
// back to bytes that read the same, and the settings entry made from it must give the same
// texts and the low 16 bits of the flags. Byte 276, when present, is the entry's index:
// the extension set takes an entry at 0-3 and refuses any other.

#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "settings/extensions/GExtensionDescriptor.h"
#include "settings/extensions/GExtensionSet.h"

namespace {

using fuzz::Bytes;

constexpr size_t kFieldSizes[GExtensionDescriptor::kTextCount] = {40, 40, 32, 30, 30, 40, 60};

void WriteSeeds() {
  Bytes seed(GExtensionDescriptor::kSize + 1, 0);
  const char* texts[GExtensionDescriptor::kTextCount] = {"Kanaro", "ext-one", "1.0", "KZEXTUI.DLL", "KZJOB.DLL",
                                                         "Finisher", "An added finisher"};
  const size_t offsets[GExtensionDescriptor::kTextCount] = {0, 40, 80, 116, 146, 176, 216};
  for (size_t i = 0; i < GExtensionDescriptor::kTextCount; ++i) std::memcpy(&seed[offsets[i]], texts[i], std::strlen(texts[i]));
  seed[112] = 0x0C;
  fuzz::WriteSeed(seed);
  fuzz::WriteSeed(Bytes(GExtensionDescriptor::kSize, 'X'));
  fuzz::WriteSeed(Bytes{});
}

bool SameTexts(const GExtensionDescriptor& a, const GExtensionDescriptor& b) {
  for (size_t i = 0; i < GExtensionDescriptor::kTextCount; ++i) {
    if (!(a.Text(i) == b.Text(i))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  GExtensionDescriptor::Bytes bytes{};
  if (size != 0) std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
  const GExtensionDescriptor descriptor = GExtensionDescriptor::FromBytes(bytes);
  for (size_t i = 0; i < GExtensionDescriptor::kTextCount; ++i) {
    const OLCString& text = descriptor.Text(i);
    if (text.Length() >= kFieldSizes[i]) fuzz::Report("a text fills its whole field");
    if (std::memchr(text.Data(), 0, text.Length()) != nullptr) fuzz::Report("a text holds a NUL");
  }
  const GExtensionDescriptor again = GExtensionDescriptor::FromBytes(descriptor.ToBytes());
  if (!SameTexts(descriptor, again) || again.Flags() != descriptor.Flags()) fuzz::Report("the bytes do not read back");
  (void)descriptor.HasRequiredTexts();

  const int16_t index = size > bytes.size() ? static_cast<int8_t>(data[bytes.size()]) : 0;
  std::unique_ptr<MPersistentObject> entry = descriptor.NewEntry(index);
  const GExtensionDescriptor stored = GExtensionDescriptor::FromEntry(*entry);
  if (!SameTexts(descriptor, stored) || stored.Flags() != (descriptor.Flags() & 0xFFFFu)) {
    fuzz::Report("the settings entry does not give the descriptor back");
  }
  GAttributeComposite settings(attr::kDocumentSettings);
  auto* root = new GAttributeComposite(attr::kExtensionRoot);
  auto* list = new GAttributeComposite(attr::kExtensionList);
  list->Add(entry.release());
  root->Add(list);
  settings.Add(root);
  GExtensionSet set;
  set.RebuildFrom(&settings);
  const bool placed = index == 0;
  if (set.Count() != (placed ? 1 : 0)) fuzz::Report("an entry off index 0 was taken, or one at 0 refused");
  if (placed && !SameTexts(*set.Descriptor(0), descriptor)) fuzz::Report("the set changed the descriptor");
  return 0;
}
