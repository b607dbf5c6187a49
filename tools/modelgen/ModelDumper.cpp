/*
 * Writes a model as indented text, one line for each object the walk visits. Dump hands ModelWalk
 * a visitor that indents by depth, adds the holder's label and asks Line for the rest. Line puts
 * the class name and id first, then appends what Values finds by trying one class after another,
 * with small helpers that shape texts, pairs, media and bit sets. The only state is the string
 * Dump is building, so lines come out in the order of the walk. ModelCompiler.h describes a check
 * of the saved file by this dump, so a value not printed here would escape it.
 */
#include "ModelDumper.h"

#include "ModelWalk.h"

#include "model/attributes/AttributeIdCatalogue.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GBin.h"
#include "model/media/GMedia.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GTray.h"
#include "model/values/GCapabilities.h"
#include "ol/persistence/OLFactory.h"
#include "pipeline/GPeripheral.h"

namespace {

// The length comes from the string itself, so a zero byte inside does not end the text early, and
// an empty text still shows as two quotes.
std::string Quoted(const OLCString& text) { return "\"" + std::string(text.Data(), text.Length()) + "\""; }

// 600, 300 and 'x' give 600x300.
std::string Pair(int32_t x, int32_t y, char separator) {
  return std::to_string(x) + separator + std::to_string(y);
}

std::string DisplayText(const GDisplayString& display) {
  // All three parts must be empty for the display to be left out; id 0 with a text still prints.
  // The result brings its own leading space, so callers append it directly.
  if (display.StringId() == 0 && display.Text().Length() == 0 && display.ModuleName().Length() == 0) return "";
  return " display " + std::to_string(display.StringId()) + " " + Quoted(display.Text()) + " " +
         Quoted(display.ModuleName());
}

std::string MediaValues(const GMedia& media) {
  return Quoted(media.Name()) + " code " + std::to_string(media.MediaCode()) + " size " +
         Pair(media.Size().x, media.Size().y, 'x') + " origin " +
         Pair(media.PrintableOrigin().x, media.PrintableOrigin().y, ',') + " extent " +
         Pair(media.PrintableExtent().x, media.PrintableExtent().y, 'x') + " rotation " +
         std::to_string(media.Rotation()) + " resolution " + Pair(media.XResolution(), media.YResolution(), 'x') +
         " aux " + std::to_string(media.AuxCode()) + " " + Quoted(media.AuxName()) + " type " +
         Quoted(media.MediaType());
}

std::string CapabilityValues(const GCapabilities& capabilities) {
  std::string text = "bits " + std::to_string(capabilities.BitCount()) + " set [";
  bool first = true;
  // The counter is wider than the 16-bit number IsSet takes, so it cannot wrap before it reaches
  // the count. With 8 bits of which 0 and 3 are set, the result is: bits 8 set [0,3].
  for (uint32_t bit = 0; bit < capabilities.BitCount(); ++bit) {
    if (!capabilities.IsSet(static_cast<uint16_t>(bit))) continue;
    text += (first ? "" : ",") + std::to_string(bit);
    first = false;
  }
  return text + "]";
}

// The index of the selected option, -1 when none is selected.
int32_t SelectedIndex(const GEnumAttribute& enumeration) {
  for (int32_t i = 0; i < enumeration.Children().Count(); ++i) {
    // Turns the selected object into its position among the options, a number that does not depend
    // on where objects lie in memory.
    if (enumeration.Children().At(i)->Target() == enumeration.Selected()) return i;
  }
  return -1;
}

// The values of the object's own class, after a colon; empty for other classes.
std::string Values(const MPersistentObject& object) {
  // The first cast that succeeds decides, so a class derived from another one tested here has to
  // be tested before it.
  if (auto* value = dynamic_cast<const GValueAttribute*>(&object)) return std::to_string(value->Value());
  if (auto* value = dynamic_cast<const GValue32Attribute*>(&object)) return std::to_string(value->Value());
  if (auto* range = dynamic_cast<const GRangeAttribute*>(&object)) {
    return std::to_string(range->Value()) + " in " + std::to_string(range->Min()) + ".." +
           std::to_string(range->Max()) + " step " + std::to_string(range->Step());
  }
  if (auto* text = dynamic_cast<const GStringAttribute*>(&object)) return Quoted(text->Value());
  if (auto* media = dynamic_cast<const GMedia*>(&object)) return MediaValues(*media);
  if (auto* tray = dynamic_cast<const GTray*>(&object)) {
    return Quoted(tray->Name()) + " number " + std::to_string(tray->TrayNumber()) + " capacity " +
           std::to_string(tray->Capacity()) + " level " + std::to_string(tray->Level()) + " values " +
           Pair(tray->FirstValue(), tray->SecondValue(), ',') + DisplayText(tray->DisplayString());
  }
  if (auto* bin = dynamic_cast<const GBin*>(&object)) {
    return Quoted(bin->Name()) + " number " + std::to_string(bin->BinNumber()) + " capacity " +
           std::to_string(bin->Capacity()) + " level " + std::to_string(bin->Level()) + " values " +
           Pair(bin->FirstValue(), bin->SecondValue(), ',') + "," + Pair(bin->ThirdValue(), bin->FourthValue(), ',') +
           DisplayText(bin->DisplayString());
  }
  if (auto* device = dynamic_cast<const GPaperHandlingDevice*>(&object)) {
    // A type other than kOutputDevice prints as input.
    return Quoted(device->Name()) + (device->DeviceType() == GPaperHandlingDevice::kOutputDevice ? " output" : " input") +
           " optional " + std::to_string(device->IsOptional()) + " installed " + std::to_string(device->IsInstalled()) +
           " detection " + std::to_string(device->DetectionMethod()) + " selects " +
           std::to_string(device->DetectionSelectsConfiguration()) + " selected " +
           std::to_string(device->SelectedConfiguration()) + DisplayText(device->DisplayString());
  }
  if (auto* mapping = dynamic_cast<const GResourceMapping*>(&object)) {
    return "resource " + std::to_string(mapping->ResourceId()) + " os " + std::to_string(mapping->OsId()) + " pdl " +
           std::to_string(mapping->PdlId());
  }
  if (auto* capabilities = dynamic_cast<const GCapabilities*>(&object)) return CapabilityValues(*capabilities);
  if (auto* enumeration = dynamic_cast<const GEnumAttribute*>(&object)) {
    return "selected " + std::to_string(SelectedIndex(*enumeration));
  }
  // Only the name is given here: the attribute set and the states get lines of their own from the
  // walk.
  if (auto* peripheral = dynamic_cast<const GPeripheral*>(&object)) return Quoted(peripheral->GetName());
  return "";
}

// One line for the object: class name, id with its catalogue name, values.
std::string Line(const MPersistentObject& object) {
  const OLStringID name = OLFactoryStringIdOf(object.ClassId());
  // A class the factory gives no name for shows its number, so class id 300 would print as: class
  // 300.
  std::string line =
      name.Length() != 0 ? std::string(name.Data(), name.Length()) : "class " + std::to_string(object.ClassId());
  line += " " + std::to_string(object.Id());
  // Id 0 is what NodeReader answers for a node without an id, so it prints as a bare 0 with no
  // catalogue name.
  if (const auto catalogueName = AttributeIdCatalogue::NameOf(object.Id()); catalogueName && object.Id() != 0) {
    line += " " + std::string(*catalogueName);
  }
  const std::string values = Values(object);
  if (!values.empty()) line += ": " + values;
  return line;
}

}  // namespace

std::string ModelDumper::Dump(MPersistentObject& root) {
  std::string text;
  ModelWalk::Visit(root, [&](MPersistentObject* object, int depth, const std::string& label) {
    text.append(static_cast<size_t>(depth) * 2, ' ');
    if (!label.empty()) text += label + ": ";
    // A null part still gets its line, such as value: null, so that its absence shows in the text.
    text += object == nullptr ? "null" : Line(*object);
    text += "\n";
  });
  return text;
}
