/*
 * Turns the JSON nodes of a model description into persistent objects, with one builder function
 * for a class or a family of classes. ClassBuilders::Find looks a class name up in a table and
 * falls back to the generic peripheral builder; the function it returns reads the node's members
 * through a NodeReader and has the ModelBuilder build nested nodes, which leads back to builders
 * like these. Bad input is reported to the reader's problem list together with its location, and
 * building mostly carries on with a fallback value or without the bad item, so one run can show
 * many problems.
 */
#include "ClassBuilders.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "ModelBuilder.h"
#include "NodeReader.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "model/media/GBin.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "model/media/GOptMediaComposite.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/media/GTray.h"
#include "model/values/GCapabilities.h"
#include "ol/persistence/OLFactory.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/filters/marking/GTintoraFilter.h"

namespace {

using Objects = std::vector<std::unique_ptr<MPersistentObject>>;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The display string members shared by trays, bins and devices.
struct Display {
  // Zero stands for no resource string: ReadDisplay then notes nothing for the later check.
  uint16_t stringId = 0;
  std::string text;
  std::string module;
};

// A display string with an id is noted for the check of the resource module it names.
Display ReadDisplay(NodeReader& reader, ModelBuilder& builder) {
  // A node without a display is no problem: it gets id 0 and two empty texts. A display of the
  // wrong kind is reported and then treated the same way, so the callers need no error path of
  // their own.
  const nlohmann::json* member = reader.Member("display");
  if (member == nullptr) return {};
  if (!member->is_object()) {
    reader.Problems().Report(reader.Where().Below("display"), "expected {\"string\", \"text\", \"module\"}");
    return {};
  }
  // The nested object gets a reader of its own, with the location extended by "display", so that
  // problems inside it name the full path. Finish comes last, once all three members have been
  // read.
  NodeReader display(*member, reader.Where().Below("display"), reader.Problems());
  Display result{display.Integer<uint16_t>("string", 0), display.Text("text"), display.Text("module")};
  display.Finish();
  if (result.stringId != 0) builder.NoteString(result.stringId, result.module, display.Where().Below("string"));
  return result;
}

// Composites whose Add appends (or, for a state, puts by kind and id).
template <class Composite>
std::unique_ptr<MPersistentObject> BuildComposite(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  // The checks below only report; they take nothing out of the list. They run while the vector
  // still owns the children, because after the Add loop at the end it holds only null pointers.
  auto composite = std::make_unique<Composite>(reader.AttributeId());
  Objects children = builder.BuildList(reader, "children");
  if constexpr (std::is_same_v<Composite, GState>) {
    // A state puts an item in place of an earlier one of the same kind and id.
    for (size_t i = 0; i < children.size(); ++i) {
      // Each child is compared with those before it, so the report falls on the later one. With
      // equal items at 0 and 2, the problem is located at index 2 and its text names item 0; a
      // third equal item would be reported once for each earlier one.
      for (size_t j = 0; j < i; ++j) {
        if (children[j]->ClassId() == children[i]->ClassId() && children[j]->Id() == children[i]->Id()) {
          reader.Problems().Report(reader.Where().Below("children").Below(i),
                                   "a state holds one item of each class and id (item " + std::to_string(j) +
                                       " is the same)");
        }
      }
    }
  }
  // The trait also holds for GAttributeComposite itself, not just for classes derived from it. For
  // other composites the check is not compiled in, so they take objects of any kind.
  if constexpr (std::is_base_of_v<GAttributeComposite, Composite>) {
    // An attribute composite drops anything that is no attribute.
    for (size_t i = 0; i < children.size(); ++i) {
      if (!children[i]->IsDerivedFrom(GAttribute::kClassId)) {
        reader.Problems().Report(reader.Where().Below("children").Below(i),
                                 "an attribute composite holds only attributes (an MPersistentComposite "
                                 "holds any object)");
      }
    }
  }
  for (auto& child : children) composite->Add(child.release());
  return composite;
}

// Enumerations: options of one class, none equivalent to another; the selection by index.
template <class Enumeration>
std::unique_ptr<MPersistentObject> BuildEnumeration(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  // An option moves from the vector to the enumeration only when it passes every test. One that is
  // turned away stays in the vector, which deletes it on return.
  auto enumeration = std::make_unique<Enumeration>(reader.AttributeId());
  // Options may share an id, so the list is read without the distinct-id rule that the other lists
  // keep by default. What has to differ is the option as a whole, which FindEquivalent tests
  // below.
  Objects options = builder.BuildList(reader, "children", /*distinctIds=*/false);
  const Location list = reader.Where().Below("children");
  // The first option sets the class for the whole list. The 0 for an empty list is never compared,
  // since the loop then does not run.
  const uint16_t optionClass = options.empty() ? 0 : options[0]->ClassId();
  for (size_t i = 0; i < options.size(); ++i) {
    if constexpr (std::is_same_v<Enumeration, GMediaPool>) {
      if (dynamic_cast<GMedia*>(options[i].get()) == nullptr) {
        reader.Problems().Report(list.Below(i), "a media pool holds only GMedia items");
        continue;
      }
    }
    if (options[i]->ClassId() != optionClass) {
      reader.Problems().Report(list.Below(i), "the options of an enumeration are all of one class");
      continue;
    }
    // The search covers the options added so far, so of two equal ones the first stays and the
    // second is reported. It has to come before Add, or the option would find itself.
    if (enumeration->FindEquivalent(options[i].get()) != nullptr) {
      reader.Problems().Report(list.Below(i), "an option equal to an earlier one");
      continue;
    }
    enumeration->Add(options[i].release());
  }
  if (reader.Has("selected")) {
    // The index counts the options that were accepted: with three of them it may be 0 to 2. The
    // count is widened to 64 bits before 1 is taken off, so an empty enumeration gives the upper
    // bound -1 and no index fits.
    const auto selected = reader.IntegerIn("selected", 0, static_cast<int64_t>(enumeration->Children().Count()) - 1);
    if (selected) enumeration->Select(enumeration->Children().At(static_cast<int32_t>(*selected))->Target());
  }
  return enumeration;
}

// The turns a media pool adds of its listed media: 90, 180 or 270 degrees, each once.
std::vector<int32_t> ReadMediaTurns(NodeReader& reader) {
  // Only valid turns get into the result, in the order listed. A missing member gives an empty
  // list, which leaves the pool with just its listed media.
  std::vector<int32_t> turns;
  const nlohmann::json* member = reader.Member("turns");
  if (member == nullptr) return turns;
  const Location at = reader.Where().Below("turns");
  if (!member->is_array()) {
    reader.Problems().Report(at, "expected a list of turns (90, 180, 270)");
    return turns;
  }
  for (size_t i = 0; i < member->size(); ++i) {
    const nlohmann::json& value = (*member)[i];
    // Anything that is not an integer becomes 0, which is not a permitted turn, so the test below
    // reports it along with wrong numbers. Asking for the type first also matters because get
    // throws on a value such as a string.
    const int64_t turn = value.is_number_integer() ? value.get<int64_t>() : 0;
    if (turn != 90 && turn != 180 && turn != 270) {
      reader.Problems().Report(at.Below(i), "a turn is 90, 180 or 270 degrees, not " + NodeReader::Shown(value));
    } else if (std::find(turns.begin(), turns.end(), turn) != turns.end()) {
      reader.Problems().Report(at.Below(i), "turn " + NodeReader::Shown(value) + " is listed twice");
    } else {
      turns.push_back(static_cast<int32_t>(turn));
    }
  }
  return turns;
}

// The medium turned further by the angle: a quarter turn swaps the size, the printable
// extent and the printable origin (as a custom size is turned); a half turn keeps them.
std::unique_ptr<GMedia> TurnedMedium(const GMedia& medium, int32_t turn) {
  // Only 90 and 270 leave a remainder when divided by 180. A medium of size 2100 x 2970 at
  // rotation 0, turned by 90, gets size 2970 x 2100 and rotation 90; turned by 180 it keeps its
  // size and gets rotation 180.
  const bool quarter = turn % 180 != 0;
  auto turned = [quarter](const GPoint& point) { return quarter ? GPoint(point.y, point.x) : point; };
  // Name, media code, id and the auxiliary members carry over unchanged, so a copy differs from
  // its source only in geometry and rotation. The two resolutions are passed on unswapped, which
  // is right only when they are equal; BuildMediaPool checks that before it calls this.
  return std::make_unique<GMedia>(medium.Name().Data(), turned(medium.Size()), turned(medium.PrintableExtent()),
                                  turned(medium.PrintableOrigin()), NormalizeDegrees(medium.Rotation() + turn),
                                  medium.MediaCode(), medium.XResolution(), medium.YResolution(), medium.Id(),
                                  medium.AuxCode(), medium.AuxName().Data(), medium.MediaType().Data());
}

// A media pool: its listed media, then for each of its "turns" a turned copy of every
// listed medium, in the order listed, so the listed media keep their places (and the
// selection its index). Turned dots stay square only when both resolutions agree.
std::unique_ptr<MPersistentObject> BuildMediaPool(const std::string& className, NodeReader& reader,
                                                  ModelBuilder& builder) {
  const std::vector<int32_t> turns = ReadMediaTurns(reader);
  // The selection is made in here, before any copy exists, so "selected" can name only a listed
  // medium and never a turned one.
  std::unique_ptr<MPersistentObject> built = BuildEnumeration<GMediaPool>(className, reader, builder);
  auto* pool = static_cast<GMediaPool*>(built.get());
  // The listed media are collected before the first copy goes in. Looping over the pool itself
  // would turn the copies again. The static_cast is enough because BuildEnumeration admits nothing
  // but GMedia to this pool.
  std::vector<const GMedia*> listed;
  for (int32_t i = 0; i < pool->Children().Count(); ++i) {
    listed.push_back(static_cast<const GMedia*>(pool->Children().At(i)->Target()));
  }
  const Location at = reader.Where().Below("turns");
  // Turns form the outer loop: media A and B with turns 90 and 180 give the order A, B, A at 90, B
  // at 90, A at 180, B at 180.
  for (size_t t = 0; t < turns.size(); ++t) {
    for (const GMedia* medium : listed) {
      const std::string which = "the turned copy of \"" + std::string(medium->Name().Data()) + "\" at " +
                                std::to_string(medium->XResolution()) + " dpi";
      if (medium->XResolution() != medium->YResolution()) {
        reader.Problems().Report(at.Below(t), which + ": a medium is turned only at equal x and y resolutions");
        continue;
      }
      std::unique_ptr<GMedia> copy = TurnedMedium(*medium, turns[t]);
      // A copy can match a listed medium, for instance when the description already lists the
      // turned form, or a copy made earlier. It is then reported and deleted with its unique_ptr
      // instead of entering the pool twice.
      if (pool->FindEquivalent(copy.get()) != nullptr) {
        reader.Problems().Report(at.Below(t), which + " equals a medium the pool holds already");
        continue;
      }
      pool->Add(copy.release());
    }
  }
  return built;
}

std::unique_ptr<MPersistentObject> BuildMappingList(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  auto list = std::make_unique<GResourceMappingList>(reader.AttributeId());
  Objects mappings = builder.BuildList(reader, "children");
  const Location at = reader.Where().Below("children");
  for (size_t i = 0; i < mappings.size(); ++i) {
    // The cast sorts out items of other classes before their ids are asked for. Both ids must be
    // unique within the list, and each has its own test so that the message can say which one
    // clashes; an item that breaks both rules is reported for the pdl id only.
    auto* mapping = dynamic_cast<GResourceMapping*>(mappings[i].get());
    if (mapping == nullptr) {
      reader.Problems().Report(at.Below(i), "a mapping list holds only GResourceMapping items");
    } else if (list->FindByPdlId(mapping->PdlId()) != nullptr) {
      reader.Problems().Report(at.Below(i), "duplicate pdl id " + std::to_string(mapping->PdlId()));
    } else if (list->FindByOsId(mapping->OsId()) != nullptr) {
      reader.Problems().Report(at.Below(i), "duplicate os id " + std::to_string(mapping->OsId()));
    } else if (list->AddUniquePdlId(mapping)) {
      (void)mappings[i].release();  // the list holds it now
    }
  }
  return list;
}

std::unique_ptr<MPersistentObject> BuildAssociationList(const std::string&, NodeReader& reader,
                                                        ModelBuilder& builder) {
  auto list = std::make_unique<MAssociationList>(reader.AttributeId());
  Objects associations = builder.BuildList(reader, "children");
  const Location at = reader.Where().Below("children");
  for (size_t i = 0; i < associations.size(); ++i) {
    auto* association = dynamic_cast<MPersistentAssociation*>(associations[i].get());
    if (association == nullptr) {
      reader.Problems().Report(at.Below(i), "an association list holds only MPersistentAssociation items");
    } else if (list->Find(association->Key()) != nullptr) {
      // The key is looked up first because AddOrReplace would otherwise put the new association in
      // place of the earlier one without a word. After this test the call can only add.
      reader.Problems().Report(at.Below(i), "duplicate key in an association list");
    } else {
      list->AddOrReplace(static_cast<MPersistentAssociation*>(associations[i].release()));
    }
  }
  return list;
}

std::unique_ptr<MPersistentObject> BuildAssociation(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  const int32_t id = reader.AttributeId();
  // The key is at index 0 and the value at index 1. The loop goes on after a missing member, so a
  // node that lacks both gets both reports.
  std::unique_ptr<MPersistentObject> parts[2];
  const char* keys[2] = {"key", "value"};
  for (int i = 0; i < 2; ++i) {
    const nlohmann::json* member = reader.Member(keys[i]);
    if (member == nullptr) {
      reader.Problems().Report(reader.Where(), std::string("missing member ") + Quoted(keys[i]));
      continue;
    }
    parts[i] = builder.BuildNode(*member, reader.Where().Below(keys[i]));
  }
  // An association needs both halves. If just one was built, the array deletes it on return and
  // the caller gets null.
  if (!parts[0] || !parts[1]) return nullptr;
  MPersistentObject* key = parts[0].release();
  return std::make_unique<MPersistentAssociation>(key, parts[1].release(), id);
}

std::unique_ptr<MPersistentObject> BuildValue(const std::string&, NodeReader& reader, ModelBuilder&) {
  const int32_t id = reader.AttributeId();
  return std::make_unique<GValueAttribute>(reader.Integer<int16_t>("value", 0, true), id);
}

// Colour-control settings at the defaults the class gives their id.
std::unique_ptr<MPersistentObject> BuildTintora(const std::string&, NodeReader& reader, ModelBuilder&) {
  return std::make_unique<GTintoraAttribute>(reader.AttributeId());
}

// The form-to-tray table starts without assignments: the administrator makes them.
std::unique_ptr<MPersistentObject> BuildFormToTrayTable(const std::string&, NodeReader& reader, ModelBuilder&) {
  return std::make_unique<GFormToTrayDatabase>(reader.AttributeId());
}

// The paper sizes one input tray feeds: "tray" (its number) and "codes" (media codes).
std::unique_ptr<MPersistentObject> BuildPermittedMedia(const std::string&, NodeReader& reader, ModelBuilder&) {
  // The tray number is read before the codes are checked, so a bad tray number is reported even
  // when the list is missing. In that case the object is still returned, with no codes in it.
  auto permitted = std::make_unique<GOptMediaComposite>(reader.Integer<int16_t>("tray", 0, true), int16_t{0});
  const nlohmann::json* codes = reader.Member("codes");
  const Location at = reader.Where().Below("codes");
  if (codes == nullptr || !codes->is_array()) {
    reader.Problems().Report(at, "expected a list of media codes");
    return permitted;
  }
  for (size_t i = 0; i < codes->size(); ++i) {
    const nlohmann::json& code = (*codes)[i];
    // The order of the tests matters: get throws on a value that is no number, so the type is
    // asked first. An unsigned number too large for int64_t comes out negative and fails the lower
    // bound. What passes is 1 to 32767, so the cast to int16_t below loses nothing.
    if (!code.is_number_integer() || code.get<int64_t>() <= 0 || code.get<int64_t>() > INT16_MAX) {
      reader.Problems().Report(at.Below(i), "media code " + NodeReader::Shown(code) + " is out of range 1..32767");
      continue;
    }
    permitted->Append(static_cast<int16_t>(code.get<int64_t>()));
  }
  return permitted;
}

std::unique_ptr<MPersistentObject> BuildValue32(const std::string&, NodeReader& reader, ModelBuilder&) {
  const int32_t id = reader.AttributeId();
  return std::make_unique<GValue32Attribute>(reader.Integer<uint32_t>("value", 0, true), id);
}

std::unique_ptr<MPersistentObject> BuildRange(const std::string&, NodeReader& reader, ModelBuilder&) {
  const int32_t id = reader.AttributeId();
  const auto minimum = reader.Integer<int16_t>("min", 0, true);
  const auto maximum = reader.Integer<int16_t>("max", 0, true);
  const auto step = reader.Integer<int16_t>("step", 1);
  // The minimum is the fallback here, not 0: with a range of 10 to 20, a fallback of 0 would bring
  // a second, misleading report that the value is out of range.
  const auto value = reader.Integer<int16_t>("value", minimum, true);
  // When the bounds are crossed, as in 10 to 5, no value could lie between them, so only the
  // bounds are reported and the value test is skipped. The attribute is built in either case.
  if (minimum > maximum) {
    reader.Problems().Report(reader.Where().Below("min"), "the minimum lies above the maximum");
  } else if (value < minimum || value > maximum) {
    reader.Problems().Report(reader.Where().Below("value"), "value " + std::to_string(value) +
                                                                " is out of range " + std::to_string(minimum) +
                                                                ".." + std::to_string(maximum));
  }
  return std::make_unique<GRangeAttribute>(minimum, maximum, step, value, id);
}

std::unique_ptr<MPersistentObject> BuildString(const std::string&, NodeReader& reader, ModelBuilder&) {
  const int32_t id = reader.AttributeId();
  return std::make_unique<GStringAttribute>(reader.Text("value", "", true).c_str(), id);
}

// A text the driver shows as it is (the About box's identification lines): its display
// string, with a string id of a resource module when the text is translated there.
std::unique_ptr<MPersistentObject> BuildDisplayString(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  const int32_t id = reader.AttributeId();
  const Display display = ReadDisplay(reader, builder);
  return std::make_unique<GDisplayStringAttribute>(id, display.stringId, display.text.c_str(), display.module.c_str());
}

std::unique_ptr<MPersistentObject> BuildCapabilities(const std::string&, NodeReader& reader, ModelBuilder&) {
  const int32_t id = reader.AttributeId();
  // The upper limit of 65536 matches the 16-bit bit numbers passed to Set: the highest one is then
  // 65535. If the count cannot be read, 1 takes its place, so there is at least one bit.
  const auto bits = reader.IntegerIn("bits", 1, 65536, true).value_or(1);
  auto capabilities = std::make_unique<GCapabilities>(id, static_cast<uint32_t>(bits));
  const nlohmann::json* set = reader.Member("set");
  if (set == nullptr) return capabilities;
  const Location at = reader.Where().Below("set");
  if (!set->is_array()) {
    reader.Problems().Report(at, "expected a list of bit numbers");
    return capabilities;
  }
  for (size_t i = 0; i < set->size(); ++i) {
    const nlohmann::json& number = (*set)[i];
    // Numbers start at 0, so with 8 bits the valid ones are 0 to 7 and 8 is reported. The type
    // test comes first because get throws on anything that is not a number.
    if (!number.is_number_integer() || number.get<int64_t>() < 0 || number.get<int64_t>() >= bits) {
      reader.Problems().Report(at.Below(i), "bit number " + NodeReader::Shown(number) + " is out of range 0.." +
                                                std::to_string(bits - 1));
      continue;
    }
    capabilities->Set(static_cast<uint16_t>(number.get<int64_t>()));
  }
  return capabilities;
}

// A mapping's resource id names a string of the model's resource module.
std::unique_ptr<MPersistentObject> BuildMapping(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  const int32_t id = reader.AttributeId();
  const auto resource = reader.Integer<uint16_t>("resource", 0);
  // Resource 0 means that the mapping names no string, so there is nothing to note. The empty
  // module name stands for the model's own resource module.
  if (resource != 0) builder.NoteString(resource, "", reader.Where().Below("resource"));
  return std::make_unique<GResourceMapping>(resource, reader.Integer<uint16_t>("os", 0, true),
                                            reader.Integer<int16_t>("pdl", 0, true), id);
}

std::unique_ptr<MPersistentObject> BuildMedia(const std::string&, NodeReader& reader, ModelBuilder&) {
  const int32_t id = reader.AttributeId();
  const std::string name = reader.Text("name", "", true);
  const auto code = reader.Integer<int16_t>("code", 0, true);
  const GPoint size = reader.Pair("size", true);
  const GPoint origin = reader.Pair("origin", true);
  const GPoint extent = reader.Pair("extent", true);
  const auto rotation = reader.Integer<int32_t>("rotation", 0);
  GPoint resolution = reader.Pair("resolution");
  // Presence is tested with Has and not by looking for a zero pair. A resolution written as 0 is
  // therefore reported below, and only a node without the member gets the default.
  if (!reader.Has("resolution")) resolution = {GMedia::kDefaultResolution, GMedia::kDefaultResolution};
  if (resolution.x <= 0 || resolution.y <= 0) {
    reader.Problems().Report(reader.Where().Below("resolution"), "a resolution is positive");
  }
  if (size.x <= 0 || size.y <= 0) reader.Problems().Report(reader.Where().Below("size"), "a size is positive");
  // Origin plus extent must stay within the size on both axes; touching the edge is allowed. Size
  // 2100 x 2970 with origin 50, 50 and extent 2000 x 2870 reaches 2050 and 2920 and passes, while
  // an extent of 2060 across would reach 2110 and be reported.
  if (origin.x < 0 || origin.y < 0 || extent.x < 0 || extent.y < 0 || origin.x + extent.x > size.x ||
      origin.y + extent.y > size.y) {
    reader.Problems().Report(reader.Where().Below("extent"), "the printable area lies outside the medium");
  }
  const auto auxCode = reader.Integer<uint16_t>("auxCode", 0);
  const std::string auxName = reader.Text("auxName");
  const std::string mediaType = reader.Text("mediaType");
  // The constructor takes the extent before the origin, the reverse of the reading order above.
  // Both are GPoint, so the compiler would not notice if they were swapped.
  return std::make_unique<GMedia>(name.c_str(), size, extent, origin, rotation, code,
                                  static_cast<uint16_t>(resolution.x), static_cast<uint16_t>(resolution.y), id,
                                  auxCode, auxName.c_str(), mediaType.c_str());
}

std::unique_ptr<MPersistentObject> BuildTray(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  const int32_t id = reader.AttributeId();
  const std::string name = reader.Text("name", "", true);
  const auto number = reader.Integer<int16_t>("number", 0, true);
  const auto first = reader.Integer<int32_t>("first", 0);
  const auto second = reader.Integer<int32_t>("second", 0);
  const auto capacity = reader.Integer<int32_t>("capacity", 0);
  const auto level = reader.Integer<int32_t>("level", 0);
  std::unique_ptr<GMedia> medium;
  // The node gives a media code, not a nested medium, and FindMedium resolves it, so the pool's
  // media must be known to the builder before a tray is built. A tray without the member gets a
  // null medium.
  if (reader.Has("medium")) {
    const auto code = reader.Integer<int16_t>("medium", 0);
    if (const GMedia* found = builder.FindMedium(code)) {
      // The tray is given a copy, so the medium that was found stays with its holder and the
      // pointer released to the tray below belongs to a separate object.
      medium = std::make_unique<GMedia>(*found);
    } else {
      reader.Problems().Report(reader.Where().Below("medium"),
                               "the tray refers to medium code " + std::to_string(code) +
                                   ", which the MediaPool does not hold");
    }
  }
  const Display display = ReadDisplay(reader, builder);
  return std::make_unique<GTray>(display.stringId, OLCString(name.c_str()), number, first, second, capacity, level,
                                 medium.release(), display.text.c_str(), display.module.c_str(), id);
}

// Reads the same members as BuildTray, except that a bin refers to no medium and has two more
// numbers, "third" and "fourth". The two argument lists differ in the same way, so a change to one
// seldom fits the other as it stands.
std::unique_ptr<MPersistentObject> BuildBin(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  const int32_t id = reader.AttributeId();
  const std::string name = reader.Text("name", "", true);
  const auto number = reader.Integer<int16_t>("number", 0, true);
  const auto first = reader.Integer<int32_t>("first", 0);
  const auto second = reader.Integer<int32_t>("second", 0);
  const auto capacity = reader.Integer<int32_t>("capacity", 0);
  const auto level = reader.Integer<int32_t>("level", 0);
  const auto third = reader.Integer<int32_t>("third", 0);
  const auto fourth = reader.Integer<int32_t>("fourth", 0);
  const Display display = ReadDisplay(reader, builder);
  return std::make_unique<GBin>(display.stringId, OLCString(name.c_str()), number, first, second, capacity, level,
                                third, fourth, display.text.c_str(), display.module.c_str(), id);
}

int32_t ReadDeviceType(NodeReader& reader) {
  // A missing type counts as input. An unknown one is reported and also read as input, so the rest
  // of the device can still be built and checked.
  const std::string type = reader.Text("type", "input");
  if (type == "input") return GPaperHandlingDevice::kInputDevice;
  if (type == "output") return GPaperHandlingDevice::kOutputDevice;
  reader.Problems().Report(reader.Where().Below("type"), "a device type is \"input\" or \"output\"");
  return GPaperHandlingDevice::kInputDevice;
}

void AddConfigurations(NodeReader& reader, ModelBuilder& builder, GPaperHandlingDevice& device) {
  const nlohmann::json* list = reader.Member("configurations");
  if (list == nullptr) return;
  const Location at = reader.Where().Below("configurations");
  if (!list->is_array()) {
    reader.Problems().Report(at, "expected a list of {\"number\", \"items\"}");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    if (!(*list)[i].is_object()) {
      reader.Problems().Report(at.Below(i), "expected {\"number\", \"items\"}");
      continue;
    }
    // A configuration is a plain object without a class, so it does not go through BuildNode. It
    // gets its own reader here, and only its items are built as nodes.
    NodeReader configuration((*list)[i], at.Below(i), reader.Problems());
    const auto number = configuration.Integer<uint16_t>("number", 0, true);
    auto composite = std::make_unique<GAttributeComposite>(0);
    // The items are built before the number is tested for a duplicate, so problems inside a
    // duplicate configuration are reported too. Its composite is then deleted by the unique_ptr at
    // the continue.
    for (auto& item : builder.BuildList(configuration, "items")) composite->Add(item.release());
    configuration.Finish();
    if (device.HasConfiguration(number)) {
      reader.Problems().Report(at.Below(i).Below("number"), "duplicate configuration number " +
                                                                 std::to_string(number));
      continue;
    }
    device.AddConfiguration(number, composite.release());
  }
}

std::unique_ptr<MPersistentObject> BuildDevice(const std::string&, NodeReader& reader, ModelBuilder& builder) {
  const int32_t id = reader.AttributeId();
  const std::string name = reader.Text("name", "", true);
  const int32_t type = ReadDeviceType(reader);
  const auto optional = reader.IntegerIn("optional", 0, 1).value_or(0);
  // The default depends on "optional": a device that is not optional counts as installed (1), an
  // optional one as not installed (0). "optional" must therefore be read first. A stated
  // "installed" overrides this in both cases.
  const auto installed = reader.IntegerIn("installed", 0, 1).value_or(optional == 0 ? 1 : 0);
  const auto detection = reader.IntegerIn("detection", GPaperHandlingDevice::kNoDetection,
                                          GPaperHandlingDevice::kTryConfigurations)
                             .value_or(GPaperHandlingDevice::kNoDetection);
  const auto selects = reader.IntegerIn("selects", 0, 1).value_or(0);
  const Display display = ReadDisplay(reader, builder);
  auto device = std::make_unique<GPaperHandlingDevice>(
      display.stringId, OLCString(name.c_str()), type, static_cast<int32_t>(optional),
      static_cast<int32_t>(installed), static_cast<int32_t>(detection), static_cast<int32_t>(selects),
      display.text.c_str(), display.module.c_str(), id);
  // The configurations must be in the device before the selection below, since SelectConfiguration
  // looks for the number among them.
  AddConfigurations(reader, builder, *device);
  if (reader.Has("selected")) {
    // This is a configuration's number, not its place in the list as in an enumeration. With
    // configurations 10 and 20, the second is selected by 20, and 1 is reported.
    const auto selected = reader.Integer<uint16_t>("selected", 0);
    if (!device->SelectConfiguration(selected)) {
      reader.Problems().Report(reader.Where().Below("selected"),
                               "the device has no configuration " + std::to_string(selected));
    }
  }
  return device;
}

// A peripheral of any registered class: its attribute set, default state and children.
std::unique_ptr<MPersistentObject> BuildPeripheral(const std::string& className, NodeReader& reader,
                                                   ModelBuilder& builder) {
  // This builder serves many classes, so it needs the class name that most others ignore: the
  // factory makes the object from the id registered for that name. If the result is no
  // GPeripheral, it is deleted and null is returned.
  const uint16_t classId = OLFactoryClassIdOf(OLStringID(className.c_str()));
  std::unique_ptr<OLCollectable> made(OLFactoryCreate(classId));
  auto* peripheral = dynamic_cast<GPeripheral*>(made.get());
  if (peripheral == nullptr) return nullptr;
  // For a moment two smart pointers own the same object, until the release that follows. Nothing
  // that can return or throw may come between the two statements, or the object would be deleted
  // twice.
  std::unique_ptr<MPersistentObject> object(peripheral);
  (void)made.release();  // held as `object` now
  peripheral->SetId(reader.AttributeId());
  peripheral->SetName(OLCString(reader.Text("name").c_str()));
  const char* members[2] = {"attributes", "defaultState"};
  for (int i = 0; i < 2; ++i) {
    const nlohmann::json* member = reader.Member(members[i]);
    if (member == nullptr) continue;
    std::unique_ptr<MPersistentObject> part = builder.BuildNode(*member, reader.Where().Below(members[i]));
    // A part that could not be built is skipped, so the peripheral keeps whatever its class set up
    // for that member.
    if (!part) continue;
    if (i == 0) {
      peripheral->SetAttributes(part.release());
    } else {
      peripheral->SetDefaultState(part.release());
    }
  }
  for (auto& child : builder.BuildList(reader, "children")) peripheral->Add(child.release());
  return object;
}

// The colour-control filter: a peripheral with the level it gives every document.
std::unique_ptr<MPersistentObject> BuildTintoraFilter(const std::string& className, NodeReader& reader,
                                                      ModelBuilder& builder) {
  int32_t level = GTintoraFilter::kOff;
  // The range test alone would let 2 through, as it lies between the permitted levels 0, 1, 3 and
  // 4; the comparison inside catches it. Without a usable number the level stays kOff.
  if (const auto stored = reader.IntegerIn("level", GTintoraFilter::kOff, GTintoraFilter::kEnhancedPageVer2, true)) {
    level = static_cast<int32_t>(*stored);
    if (level != GTintoraFilter::kOff && level != GTintoraFilter::kPerObject &&
        level != GTintoraFilter::kEnhancedPage && level != GTintoraFilter::kEnhancedPageVer2) {
      reader.Problems().Report(reader.Where().Below("level"),
                               "a colour-control level is 0 (off), 1 (per object), 3 or 4 (per page)");
    }
  }
  std::unique_ptr<MPersistentObject> object = BuildPeripheral(className, reader, builder);
  // The level is set last because the filter exists only once BuildPeripheral has made it. If that
  // returned null, the cast gives null as well, the level is dropped and null goes back to the
  // caller.
  if (auto* filter = dynamic_cast<GTintoraFilter*>(object.get())) filter->SetTintoraLevel(level);
  return object;
}

// The map is a local static, so it is built at the first call and not during program start, and
// later calls share it. BuildPeripheral has no row of its own: Find uses it for peripherals that
// are not listed here.
const std::map<std::string, ClassBuilders::Builder>& Table() {
  static const std::map<std::string, ClassBuilders::Builder> table{
      {"MPersistentComposite", &BuildComposite<MPersistentComposite>},
      {"GAttributeComposite", &BuildComposite<GAttributeComposite>},
      {"GState", &BuildComposite<GState>},
      {"GEnumAttribute", &BuildEnumeration<GEnumAttribute>},
      {"GMediaPool", &BuildMediaPool},
      {"GResourceMappingList", &BuildMappingList},
      {"MAssociationList", &BuildAssociationList},
      {"MPersistentAssociation", &BuildAssociation},
      {"GValueAttribute", &BuildValue},
      {"GValue32Attribute", &BuildValue32},
      {"GRangeAttribute", &BuildRange},
      {"GTintoraAttribute", &BuildTintora},
      {"GStringAttribute", &BuildString},
      {"GDisplayStringAttribute", &BuildDisplayString},
      {"GCapabilities", &BuildCapabilities},
      {"GResourceMapping", &BuildMapping},
      {"GMedia", &BuildMedia},
      {"GTray", &BuildTray},
      {"GBin", &BuildBin},
      {"GPaperHandlingDevice", &BuildDevice},
      {"GFormToTrayDatabase", &BuildFormToTrayTable},
      {"GOptMediaComposite", &BuildPermittedMedia},
      {"GTintoraFilter", &BuildTintoraFilter},
  };
  return table;
}

bool IsRegisteredPeripheral(const std::string& className) {
  const uint16_t classId = OLFactoryClassIdOf(OLStringID(className.c_str()));
  if (classId == OLNoClassId) return false;
  // The class id does not tell whether a class is a peripheral, so an object is made just to test
  // its type and is deleted on return. Every query for an unlisted class that is registered thus
  // runs that class's constructor once.
  std::unique_ptr<OLCollectable> probe(OLFactoryCreate(classId));
  return dynamic_cast<GPeripheral*>(probe.get()) != nullptr;
}

}  // namespace

ClassBuilders::Builder ClassBuilders::Find(const std::string& className) {
  // The table comes before the general test for peripherals. GTintoraFilter is a peripheral too,
  // and without its own row it would go to BuildPeripheral, which does not read its "level".
  auto found = Table().find(className);
  if (found != Table().end()) return found->second;
  return IsRegisteredPeripheral(className) ? &BuildPeripheral : nullptr;
}

std::string ClassBuilders::WhyNotBuildable(const std::string& className) {
  // Meant to be asked after Find has returned null. It does not look into the table, so for a
  // registered class that does have a builder it would still answer that there is none.
  if (OLFactoryClassIdOf(OLStringID(className.c_str())) == OLNoClassId) {
    return "unknown class " + Quoted(className) + ": the module registers no class of that name";
  }
  return "class " + Quoted(className) + " cannot be described: modelgen has no builder for it";
}
