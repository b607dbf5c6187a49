/*
 * Reads a description file and its includes into one set of named parts and a root node. A file
 * goes through a first-met test, a bounded read, parsing and a check of its member names; its
 * includes are then taken recursively, before its own parts and root. Nodes point into the parsed
 * documents, which the set owns, so a node must not outlive its set. Problems are gathered rather
 * than thrown, and success means that the load added none.
 */
#include "DescriptionSet.h"

#include <system_error>

#include "DescriptionLimits.h"
#include "platform/files/HostFileRefusal.h"
#include "platform/files/HostInputFile.h"

namespace {

const std::set<std::string> kMainKeys{"description", "include", "parts", "root"};
const std::set<std::string> kSharedKeys{"description", "include", "parts"};

}  // namespace

bool DescriptionSet::Load(const std::filesystem::path& file, Diagnostics& diagnostics) {
  const size_t before = diagnostics.Entries().size();
  LoadFile(file, Location{file.string(), ""}, /*isMain=*/true, diagnostics);
  return Loaded(file, before, diagnostics);
}

bool DescriptionSet::LoadText(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                              Diagnostics& diagnostics) {
  const size_t before = diagnostics.Entries().size();
  // Marking the given text's file as met keeps an include that leads back to it from reading it
  // from disk.
  if (FirstMet(file)) TakeFile(file, bytes, /*isMain=*/true, diagnostics);
  return Loaded(file, before, diagnostics);
}

bool DescriptionSet::Loaded(const std::filesystem::path& file, size_t before, Diagnostics& diagnostics) {
  // A missing root is reported only when nothing else went wrong, because an unreadable or
  // malformed file has no root either. Comparing with the count from before the load keeps the
  // caller's earlier problems from failing this one.
  if (root_.value == nullptr && diagnostics.Entries().size() == before) {
    diagnostics.Report(Location{file.string(), ""}, "the description has no \"root\"");
  }
  return diagnostics.Entries().size() == before;
}

DescriptionSet::Node DescriptionSet::Part(const std::string& name) const {
  auto found = parts_.find(name);
  return found == parts_.end() ? Node{} : found->second;
}

bool DescriptionSet::FirstMet(const std::filesystem::path& file) {
  std::error_code unresolved;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, unresolved);
  // The resolved path makes "a.json" and "sub/../a.json" one file. When it cannot be resolved, the
  // path as given is the key.
  return loaded_.insert(unresolved ? file : canonical).second;
}

void DescriptionSet::LoadFile(const std::filesystem::path& file, const Location& includedAt, bool isMain,
                              Diagnostics& diagnostics) {
  if (!FirstMet(file)) return;
  constexpr uint64_t kMostBytes = DescriptionLimits::kMostBytes;
  using Rule = plat::HostInputFile::Rule;
  const plat::HostInputFile::Result read =
      plat::HostInputFile::Read(file, kMostBytes, isMain ? Rule::FileOrStream : Rule::RegularFile);
  if (const std::string why = plat::HostFileRefusal::OfInput(read, {"a model description", kMostBytes});
      !why.empty()) {
    diagnostics.Report(includedAt, "cannot read the file " + file.string() + ": " + why);
    return;
  }
  if (!isMain) includedRead_.push_back(file);
  TakeFile(file, read.bytes, isMain, diagnostics);
}

void DescriptionSet::TakeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, bool isMain,
                              Diagnostics& diagnostics) {
  const Location top{file.string(), ""};
  auto document = std::make_unique<nlohmann::json>(
      nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true));
  if (document->is_discarded()) {
    diagnostics.Report(top, "the file is not valid JSON");
    return;
  }
  if (!document->is_object()) {
    diagnostics.Report(top, "a description file holds one JSON object");
    return;
  }
  const nlohmann::json& json = *document;
  // Each document has its own heap allocation, so the reference above and the pointers held in
  // nodes stay valid when the vector grows during nested includes.
  documents_.push_back(std::move(document));
  const std::set<std::string>& allowed = isMain ? kMainKeys : kSharedKeys;
  for (const auto& [name, value] : json.items()) {
    // An unknown member does not stop the reading, so one run can report several problems. A
    // "root" in an included file is reported here too, which makes the load fail.
    if (!allowed.contains(name)) diagnostics.Report(top.Below(name), "unknown member \"" + name + "\"");
  }
  if (auto include = json.find("include"); include != json.end()) {
    if (!include->is_array()) {
      diagnostics.Report(top.Below("include"), "\"include\" is a list of file names");
    } else {
      for (size_t i = 0; i < include->size(); ++i) {
        const nlohmann::json& name = (*include)[i];
        if (!name.is_string()) {
          diagnostics.Report(top.Below("include").Below(i), "an included file is named by a string");
          continue;
        }
        // The recursion ends on a cycle because a file already met returns at once. A relative
        // name is joined to the including file's directory; an absolute one replaces it.
        LoadFile(file.parent_path() / name.get<std::string>(), top.Below("include").Below(i), false, diagnostics);
      }
    }
  }
  if (auto parts = json.find("parts"); parts != json.end()) TakeParts(*parts, top.Below("parts"), diagnostics);
  if (auto root = json.find("root"); root != json.end()) root_ = Node{&*root, top.Below("root")};
}

void DescriptionSet::TakeParts(const nlohmann::json& parts, const Location& at, Diagnostics& diagnostics) {
  if (!parts.is_object()) {
    diagnostics.Report(at, "\"parts\" maps names to nodes");
    return;
  }
  for (const auto& [name, node] : parts.items()) {
    // The first definition stays and the later one is reported. As includes are taken first, a
    // part defined both in an include and in the including file is reported at the including file.
    auto [existing, added] = parts_.emplace(name, Node{&node, at.Below(name)});
    if (!added) {
      diagnostics.Report(at.Below(name), "duplicate part \"" + name + "\" (first defined at " +
                                             existing->second.location.file + ": " +
                                             existing->second.location.path + ")");
    }
  }
}
