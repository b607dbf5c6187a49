#pragma once

#include <memory>
#include <string>

class MPersistentObject;
class ModelBuilder;
class NodeReader;

// The classes a description may name, each with the members its node takes (beside
// "class" and "id"):
//   MPersistentComposite, GAttributeComposite, GState   children
//   GEnumAttribute, GMediaPool (options of one class)    children, selected (index)
//   GMediaPool                                           turns (list of 90, 180, 270: a
//                                                        turned copy of every listed medium
//                                                        at each, after the listed ones)
//   GResourceMappingList                                 children (GResourceMapping only)
//   MAssociationList                                     children (MPersistentAssociation only)
//   MPersistentAssociation                               key, value (nodes)
//   GValueAttribute / GValue32Attribute                  value (16-bit signed / 32-bit unsigned)
//   GRangeAttribute                                      min, max, step, value
//   GStringAttribute                                     value
//   GTintoraAttribute                                    (none: the defaults of its id)
//   GCapabilities                                        bits (count), set (bit numbers)
//   GResourceMapping                                     resource, os, pdl
//   GMedia                                               name, code, size, origin, extent,
//                                                        rotation, resolution, auxCode,
//                                                        auxName, mediaType
//   GTray                                                name, number, capacity, level,
//                                                        first, second, medium (a media
//                                                        code of the MediaPool), display
//   GBin                                                 name, number, capacity, level,
//                                                        first, second, third, fourth, display
//   GPaperHandlingDevice                                 name, type (input/output), optional,
//                                                        installed, detection, selects,
//                                                        configurations [{number, items}],
//                                                        selected (number), display
//   GFormToTrayDatabase                                  (none: the table starts empty)
//   any registered peripheral class                      name, attributes, defaultState,
//                                                        children
//   GTintoraFilter (a peripheral)                        level (0 off, 1 per object, 3 or 4
//                                                        per page), and a peripheral's members
// "display" is {"string": resource string id, "text": default text, "module": file name}.
class ClassBuilders {
 public:
  using Builder = std::unique_ptr<MPersistentObject> (*)(const std::string& className, NodeReader& reader,
                                                          ModelBuilder& builder);

  // The builder of the class, or null when a description cannot name it.
  static Builder Find(const std::string& className);
  // Why Find answers null for the class: unknown to the module, or not describable.
  static std::string WhyNotBuildable(const std::string& className);
};
