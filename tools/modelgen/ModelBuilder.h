#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DescriptionSet.h"
#include "Diagnostics.h"
#include "NodeReader.h"

class GMedia;
class MPersistentObject;

// Builds the stored object of a description with the module's own classes. A node is a
// JSON object {"class": <registered class name>, "id": <catalogue name>, ...members of
// its class} or a part reference {"part": <name>}. A part may also be a list of nodes:
// referred to in a list member, it stands for its nodes there, in order. Every problem is
// reported with its file and JSON path; a description with any problem builds nothing.
class ModelBuilder {
 public:
  ModelBuilder(const DescriptionSet& description, Diagnostics& diagnostics);
  ~ModelBuilder();
  ModelBuilder(const ModelBuilder&) = delete;
  ModelBuilder& operator=(const ModelBuilder&) = delete;

  // The root object, or null when the description has problems.
  [[nodiscard]] std::unique_ptr<MPersistentObject> Build();

  // For the class builders: one node (null after a problem), and the nodes of a list
  // member in order. Siblings may share an id only when it names a kind of item (trays,
  // bins, media) or is 0, since a second sibling of one id would never be found; the
  // options of an enumeration may all share one (they are told apart by value).
  [[nodiscard]] std::unique_ptr<MPersistentObject> BuildNode(const nlohmann::json& node, const Location& at);
  [[nodiscard]] std::vector<std::unique_ptr<MPersistentObject>> BuildList(NodeReader& reader, const char* key,
                                                                     bool distinctIds = true);
  // The medium of the model's media pool with this code, or null.
  const GMedia* FindMedium(int16_t code) const;
  Diagnostics& Problems() { return diagnostics_; }

  // A resource string the model names: its id, the module it names (empty: the model's
  // own resource module) and where the description names it.
  struct StringReference {
    uint16_t id = 0;
    std::string module;
    Location at;
  };
  void NoteString(uint16_t id, const std::string& module, const Location& at) { strings_.push_back({id, module, at}); }
  // Every resource string the nodes built so far name, in the order met.
  const std::vector<StringReference>& Strings() const { return strings_; }

 private:
  // Walks the description for the media pools (id MediaPool) so that trays can name
  // their media wherever the pool stands.
  void CollectMedia(const nlohmann::json& value, const Location& at, int depth);
  // The part's node, or a list part's nodes when the reference stands in a list.
  std::vector<std::unique_ptr<MPersistentObject>> BuildPart(const nlohmann::json& node, const Location& at,
                                                           bool inList);
  // One entry of a list member: a node, or the nodes of a part.
  std::vector<std::unique_ptr<MPersistentObject>> BuildListItem(const nlohmann::json& node, const Location& at);
  void CheckSiblingIds(const std::vector<std::unique_ptr<MPersistentObject>>& objects, const Location& list);
  // Counts a node or part reference met while building (the media pools' included); false
  // past DescriptionLimits::kMostNodes, reported once, at the first node refused.
  [[nodiscard]] bool Met(const Location& at);

  const DescriptionSet& description_;
  Diagnostics& diagnostics_;
  // The parts being built, innermost last: a part met again inside itself is a cycle.
  std::vector<std::string> activeParts_;
  int depth_ = 0;
  size_t met_ = 0;
  bool tooManyReported_ = false;
  std::set<std::string> mediaWalkedParts_;
  std::map<int16_t, std::unique_ptr<GMedia>> media_;
  std::vector<StringReference> strings_;
};
