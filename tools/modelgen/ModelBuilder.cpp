/*
 * Turns a loaded description into model objects by recursion. A first walk gathers copies of the
 * media from the media pools, so that a medium can be looked up by code while the tree is built,
 * wherever the pool stands. Then each node is given to the builder for its class, which calls back
 * for child nodes and lists, while part references are replaced by what they name. Limits on depth
 * and on the number of nodes, and a stack of the parts being built, keep the recursion finite.
 * Problems go to the shared diagnostics, and one of them is enough to withhold the whole result.
 */
#include "ModelBuilder.h"

#include <algorithm>

#include "ClassBuilders.h"
#include "DescriptionLimits.h"
#include "model/attributes/AttributeIdCatalogue.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"

namespace {

constexpr int kMaxDepth = DescriptionLimits::kMostDepth;

bool IsItemKind(int32_t id) { return id == attr::kTray || id == attr::kBin || id == attr::kMedia; }

std::string IdText(int32_t id) {
  const auto name = AttributeIdCatalogue::NameOf(id);
  return name ? std::string(*name) : std::to_string(id);
}

}  // namespace

ModelBuilder::ModelBuilder(const DescriptionSet& description, Diagnostics& diagnostics)
    : description_(description), diagnostics_(diagnostics) {}

// Defined here, where GMedia is a complete type: the header only declares it, and the map's
// unique_ptrs need the full class to delete their media.
ModelBuilder::~ModelBuilder() = default;

std::unique_ptr<MPersistentObject> ModelBuilder::Build() {
  const DescriptionSet::Node& root = description_.Root();
  if (root.value == nullptr) return nullptr;
  CollectMedia(*root.value, root.location, 0);
  std::unique_ptr<MPersistentObject> object = BuildNode(*root.value, root.location);
  // A problem deeper in the tree can leave a root object that lacks some children, so the
  // diagnostics decide and not the pointer. They must be empty when the build starts, or nothing
  // is returned.
  if (!diagnostics_.Empty()) return nullptr;
  return object;
}

bool ModelBuilder::Met(const Location& at) {
  // With a limit of 10000, the 10000th call passes and the 10001st is refused. The count is of
  // calls, not of distinct nodes: a part reference in a list counts once for itself and once for
  // the node it names.
  if (++met_ <= DescriptionLimits::kMostNodes) return true;
  if (!tooManyReported_) {
    diagnostics_.Report(at, "the description stands for more than " + std::to_string(DescriptionLimits::kMostNodes) +
                                " nodes (its parts stand for parts too many times over)");
    tooManyReported_ = true;
  }
  return false;
}

std::unique_ptr<MPersistentObject> ModelBuilder::BuildNode(const nlohmann::json& node, const Location& at) {
  if (!Met(at)) return nullptr;
  // The depth counts the class builders now running. The root is met at 0 and a node at 64 is
  // still built; one at 65 is refused.
  if (depth_ > kMaxDepth) {
    diagnostics_.Report(at, "the description nests too deeply");
    return nullptr;
  }
  if (!node.is_object()) {
    diagnostics_.Report(at, "expected a node (a JSON object), found " + NodeReader::Shown(node));
    return nullptr;
  }
  if (node.contains("part")) {
    std::vector<std::unique_ptr<MPersistentObject>> built = BuildPart(node, at, /*inList=*/false);
    // Outside a list a list part is refused, so there is at most one object to take.
    return built.empty() ? nullptr : std::move(built.front());
  }
  NodeReader reader(node, at, diagnostics_);
  const std::string className = reader.Text("class", "", true);
  if (className.empty()) return nullptr;
  const ClassBuilders::Builder builder = ClassBuilders::Find(className);
  if (builder == nullptr) {
    diagnostics_.Report(at.Below("class"), ClassBuilders::WhyNotBuildable(className));
    return nullptr;
  }
  ++depth_;
  std::unique_ptr<MPersistentObject> object = builder(className, reader, *this);
  --depth_;
  reader.Finish();
  return object;
}

std::vector<std::unique_ptr<MPersistentObject>> ModelBuilder::BuildPart(const nlohmann::json& node,
                                                                     const Location& at, bool inList) {
  std::vector<std::unique_ptr<MPersistentObject>> objects;
  if (!Met(at)) return objects;
  NodeReader reader(node, at, diagnostics_);
  const std::string name = reader.Text("part", "", true);
  reader.Finish();
  if (name.empty()) return objects;
  const DescriptionSet::Node part = description_.Part(name);
  if (part.value == nullptr) {
    diagnostics_.Report(at.Below("part"), "unknown part \"" + name + "\"");
    return objects;
  }
  // Only parts still being built are on the stack. If A holds B and B names A, the stack is A, B
  // when A comes up again, and it is refused; naming A twice side by side is fine, as the first
  // use has been popped.
  if (std::find(activeParts_.begin(), activeParts_.end(), name) != activeParts_.end()) {
    diagnostics_.Report(at.Below("part"), "part \"" + name + "\" contains itself");
    return objects;
  }
  if (part.value->is_array() && !inList) {
    diagnostics_.Report(at.Below("part"), "part \"" + name + "\" is a list of nodes: it stands only in a list");
    return objects;
  }
  activeParts_.push_back(name);
  if (part.value->is_array()) {
    for (size_t i = 0; i < part.value->size(); ++i) {
      // Items go through the list path again, so a list part may name further list parts. Their
      // locations are those of the part's definition, not of the reference.
      for (auto& object : BuildListItem((*part.value)[i], part.location.Below(i))) objects.push_back(std::move(object));
    }
  } else if (std::unique_ptr<MPersistentObject> object = BuildNode(*part.value, part.location)) {
    objects.push_back(std::move(object));
  }
  activeParts_.pop_back();
  return objects;
}

std::vector<std::unique_ptr<MPersistentObject>> ModelBuilder::BuildListItem(const nlohmann::json& node,
                                                                         const Location& at) {
  if (node.is_object() && node.contains("part")) return BuildPart(node, at, /*inList=*/true);
  std::vector<std::unique_ptr<MPersistentObject>> objects;
  // A node that failed is left out rather than stored as null, so users of the list need no null
  // test.
  if (std::unique_ptr<MPersistentObject> object = BuildNode(node, at)) objects.push_back(std::move(object));
  return objects;
}

std::vector<std::unique_ptr<MPersistentObject>> ModelBuilder::BuildList(NodeReader& reader, const char* key,
                                                                    bool distinctIds) {
  std::vector<std::unique_ptr<MPersistentObject>> objects;
  const nlohmann::json* list = reader.Member(key);
  if (list == nullptr) return objects;
  const Location at = reader.Where().Below(key);
  if (!list->is_array()) {
    diagnostics_.Report(at, "expected a list of nodes");
    return objects;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    for (auto& object : BuildListItem((*list)[i], at.Below(i))) objects.push_back(std::move(object));
  }
  if (distinctIds) CheckSiblingIds(objects, at);
  return objects;
}

void ModelBuilder::CheckSiblingIds(const std::vector<std::unique_ptr<MPersistentObject>>& objects,
                                   const Location& list) {
  std::map<int32_t, size_t> first;
  // Positions count the built objects, after list parts are expanded and failed nodes dropped, so
  // they can differ from the positions in the JSON. For ids 7, 0, 7 the last is reported and item
  // 0 is named as the holder.
  for (size_t i = 0; i < objects.size(); ++i) {
    const int32_t id = objects[i]->Id();
    if (id == 0 || IsItemKind(id)) continue;
    auto [existing, added] = first.emplace(id, i);
    if (!added) {
      diagnostics_.Report(list, "duplicate id " + IdText(id) + " among the items (item " +
                                    std::to_string(existing->second) + " has it already)");
    }
  }
}

// The medium stays owned by this builder, so the pointer must not outlive it.
const GMedia* ModelBuilder::FindMedium(int16_t code) const {
  auto found = media_.find(code);
  return found == media_.end() ? nullptr : found->second.get();
}

void ModelBuilder::CollectMedia(const nlohmann::json& value, const Location& at, int depth) {
  // This depth counts JSON levels, lists and steps into parts included, so it grows faster than
  // the node depth used in building. Deeper values are passed over without a report.
  if (depth > kMaxDepth) return;
  if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) CollectMedia(value[i], at.Below(i), depth + 1);
    return;
  }
  if (!value.is_object()) return;
  if (auto part = value.find("part"); part != value.end() && part->is_string()) {
    // A part is walked once, however often it is named: a part naming itself, or parts
    // naming parts many times over, are walked in the time of their text.
    const DescriptionSet::Node node = description_.Part(part->get<std::string>());
    if (node.value != nullptr && mediaWalkedParts_.insert(part->get<std::string>()).second) {
      CollectMedia(*node.value, node.location, depth + 1);
    }
    return;
  }
  auto className = value.find("class");
  auto id = value.find("id");
  if (className != value.end() && *className == "GMediaPool" && id != value.end() && *id == "MediaPool") {
    Diagnostics scratch;  // the pool's own problems are reported when it is built
    // A separate builder keeps the pool's string references and active parts out of this one,
    // since the pool is built again with the real tree.
    ModelBuilder poolBuilder(description_, scratch);
    poolBuilder.met_ = met_;  // the nodes met building pools count towards the whole
    std::unique_ptr<MPersistentObject> pool = poolBuilder.BuildNode(value, at);
    // If the pool went past the node limit, its report is lost with the scratch diagnostics, but
    // the count carried back makes the real build refuse its first node and report it.
    met_ = poolBuilder.met_;
    if (auto* media = dynamic_cast<GMediaPool*>(pool.get())) {
      for (int32_t i = 0; i < media->Children().Count(); ++i) {
        auto* medium = dynamic_cast<GMedia*>(media->Children().At(i)->Target());
        if (medium != nullptr && !media_.contains(medium->MediaCode())) {
          // Copied because the pool is destroyed at the end of this block. The first medium met
          // with a code is kept.
          media_.emplace(medium->MediaCode(), std::make_unique<GMedia>(*medium));
        }
      }
    }
    return;
  }
  for (const auto& [name, member] : value.items()) CollectMedia(member, at.Below(name), depth + 1);
}
