/*
 * Carries the colour mode and its manual options between the library and the document options. One
 * option table drives both directions; its index is also the index into Bytes, where an empty
 * element means that the settings class has no such byte. An import sets the mode first, then
 * reads all bytes of the colour object, replaces those with a word and writes them back together.
 * An export writes the mode and, for manual colour, a word for each byte held. The two settings
 * classes share this path through templates.
 */
#include "settings/admin/GDMCKZTintoraFeature.h"

#include <iterator>
#include <tuple>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

constexpr const char16_t* kTintoraPath = u"printing/KZTintora";
// Any other mode value is exported as "Automatic".
constexpr int16_t kManual = 6;
constexpr size_t kOptionWordCapacity = 127;

// Tells which settings class has the byte, so that a class is never asked for one that belongs to
// the other.
enum class Holder : uint8_t { kBoth, kClassic, kVer2 };

struct Code {
  uint8_t code;
  const char16_t* word;
};

// One manual option: its feature, the setting byte (object type, kind) and which classes
// hold it, the codes its words import as (any other word: `otherCode`) and the words its
// codes export as (any other code: `otherWord`).
struct Option {
  const char16_t* path;
  int32_t objectType;
  int32_t kind;
  Holder holder;
  // If the word of a required option cannot be read, the import of all options is abandoned; a
  // missing optional word just keeps its byte.
  bool required;
  // Unused elements have a null word, which is why the lookups test for null before they compare.
  std::array<Code, 3> imports;
  uint8_t otherCode;
  std::array<Code, 3> exports;
  const char16_t* otherWord;
};

// In the first row "Smooth" is imported as 42 and any other word, "Detail" included, as 41. On
// export 41 becomes "Detail" and any other code "Smooth". The fallback thus serves as the last
// regular choice and also catches unknown input.
constexpr Option kOptions[] = {
    {u"printing/KZTintora/KZTintora_Text_Halftone", 0, 1, Holder::kBoth, true, {{{42, u"Smooth"}}}, 41,
     {{{41, u"Detail"}}}, u"Smooth"},
    {u"printing/KZTintora/KZTintora_Text_NeutralGrays", 0, 0, Holder::kBoth, true, {{{71, u"4-Color"}}}, 70,
     {{{70, u"BlackOnly"}}}, u"4-Color"},
    {u"printing/KZTintora/KZTintora_Graphics_Halftone", 1, 1, Holder::kBoth, true, {{{52, u"Smooth"}}}, 51,
     {{{51, u"Detail"}}}, u"Smooth"},
    {u"printing/KZTintora/KZTintora_Graphics_NeutralGrays", 1, 0, Holder::kBoth, true, {{{81, u"4-Color"}}}, 80,
     {{{80, u"BlackOnly"}}}, u"4-Color"},
    {u"printing/KZTintora/KZTintora_Photo_Halftone", 2, 1, Holder::kBoth, true, {{{62, u"Smooth"}}}, 61,
     {{{61, u"Detail"}}}, u"Smooth"},
    {u"printing/KZTintora/KZTintora_Photo_NeutralGrays", 2, 0, Holder::kBoth, true, {{{90, u"BlackOnly"}}}, 91,
     {{{91, u"4-Color"}}}, u"BlackOnly"},
    {u"printing/KZTintora/KZTintora_ColorOptions_RGBColor", 3, 3, Holder::kClassic, false, {{{99, u"Device"}}}, 98,
     {{{98, u"Default-sRGB"}}}, u"Device"},
    {u"printing/KZTintora/KZTintora_Text_SRGBColor", 0, 3, Holder::kVer2, false,
     {{{100, u"Default-sRGB"}, {102, u"Device"}}}, 101, {{{100, u"Default-sRGB"}, {101, u"Vivid"}}}, u"Device"},
    {u"printing/KZTintora/KZTintora_Graphics_SRGBColor", 1, 3, Holder::kVer2, false,
     {{{103, u"Default-sRGB"}, {105, u"Device"}}}, 104, {{{103, u"Default-sRGB"}, {104, u"Vivid"}}}, u"Device"},
    {u"printing/KZTintora/KZTintora_Photo_SRGBColor", 2, 3, Holder::kVer2, false,
     {{{106, u"Default-sRGB"}, {108, u"Device"}}}, 107, {{{106, u"Default-sRGB"}, {107, u"Vivid"}}}, u"Device"},
    {u"printing/KZTintora/KZTintora_ColorOptions_EdgeControl", 3, 2, Holder::kBoth, true,
     {{{96, u"Maximum"}, {93, u"Off"}, {94, u"Light"}}}, 95, {{{96, u"Maximum"}, {93, u"Off"}, {94, u"Light"}}},
     u"Normal"},
};
// Every loop over the options indexes Bytes with the same number, so a new row needs a larger
// Bytes as well.
static_assert(std::size(kOptions) == std::tuple_size_v<GDMCKZTintoraFeature::Bytes>);

uint8_t CodeOfWord(const Option& option, std::u16string_view word) {
  for (const Code& code : option.imports) {
    if (code.word != nullptr && word == code.word) return code.code;
  }
  // For the text sRGB option "Vivid" has no entry of its own and gets its code 101 here.
  return option.otherCode;
}

const char16_t* WordOfCode(const Option& option, uint8_t value) {
  for (const Code& code : option.exports) {
    if (code.word != nullptr && code.code == value) return code.word;
  }
  // For edge control, code 95 has no entry and becomes "Normal" here.
  return option.otherWord;
}

template <class Settings>
std::optional<GDMCKZTintoraFeature::Bytes> Read(const Settings& settings, Holder own) {
  GDMCKZTintoraFeature::Bytes bytes;
  for (size_t i = 0; i < std::size(kOptions); ++i) {
    const Option& option = kOptions[i];
    // The byte stays empty. The classic class fills 8 of the 11 elements, the other class 10.
    if (option.holder != Holder::kBoth && option.holder != own) continue;
    uint8_t value = 0;
    // A single byte that cannot be read discards the whole set, so callers get either all bytes of
    // the class or none.
    if (settings.GetValue(option.objectType, option.kind, &value) == 0) return std::nullopt;
    bytes[i] = value;
  }
  return bytes;
}

template <class Settings>
bool Write(Settings& settings, const GDMCKZTintoraFeature::Bytes& bytes, Holder own) {
  for (size_t i = 0; i < std::size(kOptions); ++i) {
    const Option& option = kOptions[i];
    // An empty element is skipped, and so is a byte of the other class even if the caller filled
    // it.
    if ((option.holder != Holder::kBoth && option.holder != own) || !bytes[i]) continue;
    if (settings.SetValue(option.objectType, option.kind, *bytes[i]) == 0) return false;
  }
  return true;
}

// The colour settings object of the document options: the older class first.
struct ColourSettings {
  // FindColourSettings sets at most one of the two pointers. The methods below try the classic one
  // first, and with neither set there is nothing to read or write.
  GTintoraEnhancedAttribute* classic = nullptr;
  GTintoraEnhancedAttributeVer2* ver2 = nullptr;

  MPersistentObject* Object() const {
    // The result is null if neither object was found.
    return classic != nullptr ? static_cast<MPersistentObject*>(classic) : static_cast<MPersistentObject*>(ver2);
  }
  std::optional<GDMCKZTintoraFeature::Bytes> ReadBytes() const {
    if (classic != nullptr) return GDMCKZTintoraFeature::ReadSettings(*classic);
    if (ver2 != nullptr) return GDMCKZTintoraFeature::ReadSettings(*ver2);
    return std::nullopt;
  }
  bool WriteBytes(const GDMCKZTintoraFeature::Bytes& bytes) const {
    if (classic != nullptr) return GDMCKZTintoraFeature::WriteSettings(*classic, bytes);
    return ver2 != nullptr && GDMCKZTintoraFeature::WriteSettings(*ver2, bytes);
  }
};

ColourSettings FindColourSettings(MPersistentObject* tree) {
  MPersistentObject* options = tree == nullptr ? nullptr : tree->FindById(attr::kDocumentOptions);
  if (options == nullptr) return {};
  ColourSettings found;
  found.classic = dynamic_cast<GTintoraEnhancedAttribute*>(options->FindByClassId(GTintoraEnhancedAttribute::kClassId));
  // The second class is searched for only if the document options hold no classic object.
  if (found.classic == nullptr) {
    found.ver2 =
        dynamic_cast<GTintoraEnhancedAttributeVer2*>(options->FindByClassId(GTintoraEnhancedAttributeVer2::kClassId));
  }
  return found;
}

GValueAttribute* ModeOf(MPersistentObject* tree) {
  return AttributeAccess::Find<GValueAttribute>(tree == nullptr ? nullptr : tree->FindById(attr::kDocumentOptions),
                                                attr::kKZTintora);
}

}  // namespace

// The options have their own table here, so the row count given to the base is 0.
GDMCKZTintoraFeature::GDMCKZTintoraFeature(GDMCLibrary& library) : GDMCFeature(library, 0) {}

std::optional<GDMCKZTintoraFeature::Bytes> GDMCKZTintoraFeature::ReadSettings(const GTintoraEnhancedAttribute& settings) {
  // The class and its Holder value must match; these overloads tie them together so that callers
  // cannot mix them up.
  return Read(settings, Holder::kClassic);
}

std::optional<GDMCKZTintoraFeature::Bytes> GDMCKZTintoraFeature::ReadSettings(
    const GTintoraEnhancedAttributeVer2& settings) {
  return Read(settings, Holder::kVer2);
}

bool GDMCKZTintoraFeature::WriteSettings(GTintoraEnhancedAttribute& settings, const Bytes& bytes) {
  return Write(settings, bytes, Holder::kClassic);
}

bool GDMCKZTintoraFeature::WriteSettings(GTintoraEnhancedAttributeVer2& settings, const Bytes& bytes) {
  return Write(settings, bytes, Holder::kVer2);
}

int32_t GDMCKZTintoraFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  GValueAttribute* mode = ModeOf(tree);
  if (mode == nullptr) return 0;
  GDMCWideBuffer buffer(kOptionWordCapacity);
  // Only the exact word "Manual" is applied. Any other word answers 0 and leaves mode and options
  // alone.
  if (!ReadWord(kTintoraPath, buffer) || buffer.Text() != u"Manual") return 0;
  mode->SetValue(kManual);
  RecordCopy(changes, *mode);
  ImportManualOptions(tree, changes);
  // The mode has changed by now, so the answer is 1 even if the manual options were not taken
  // over.
  return 1;
}

void GDMCKZTintoraFeature::ImportManualOptions(MPersistentObject* tree, MPersistentObject* changes) {
  const ColourSettings settings = FindColourSettings(tree);
  // The words are applied to a copy of the current bytes. An option without a word therefore keeps
  // its value, and the colour object is untouched if a required word is missing.
  std::optional<Bytes> bytes = settings.ReadBytes();
  if (!bytes || !ReadOptionWords(*bytes)) return;
  // The options are recorded as one deep copy of the whole colour object, and only after all its
  // bytes were accepted. A successful write also guarantees that Object is not null.
  if (settings.WriteBytes(*bytes)) RecordCopy(changes, *settings.Object());
}

bool GDMCKZTintoraFeature::ReadOptionWords(Bytes& bytes) {
  GDMCWideBuffer buffer(kOptionWordCapacity);
  for (size_t i = 0; i < std::size(kOptions); ++i) {
    const Option& option = kOptions[i];
    if (!ReadWord(option.path, buffer)) {
      // Bytes may already be partly changed at this point, so the caller must drop it on false.
      if (option.required) return false;
      continue;
    }
    // A word for a byte the settings class does not hold is dropped.
    if (bytes[i]) bytes[i] = CodeOfWord(option, buffer.Text());
  }
  return true;
}

int32_t GDMCKZTintoraFeature::Export(MPersistentObject* tree) {
  const GValueAttribute* mode = ModeOf(tree);
  if (mode == nullptr) return 0;
  // Without manual colour the option paths are not written at all.
  if (mode->Value() != kManual) {
    (void)Library().DMCSetExport(kTintoraPath, u"Automatic");
    return 1;
  }
  (void)Library().DMCSetExport(kTintoraPath, u"Manual");
  ExportManualOptions(tree);
  return 1;
}

void GDMCKZTintoraFeature::ExportManualOptions(MPersistentObject* tree) {
  const std::optional<Bytes> bytes = FindColourSettings(tree).ReadBytes();
  // Without a readable colour object "Manual" is exported alone, and the answer is still 1.
  if (!bytes) return;
  for (size_t i = 0; i < std::size(kOptions); ++i) {
    // The settings class holds no byte for the other class's colour choice: it is not written.
    if ((*bytes)[i]) (void)Library().DMCSetExport(kOptions[i].path, WordOfCode(kOptions[i], *(*bytes)[i]));
  }
}
