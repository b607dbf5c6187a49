#include "ModelCompiler.h"

#include <memory>
#include <string>

#include "DataFile.h"
#include "DescriptionSet.h"
#include "ModelBuilder.h"
#include "model/core/MPersistentObject.h"

std::vector<uint8_t> ModelCompiler::Compile(const std::filesystem::path& description, Diagnostics& diagnostics) {
  DescriptionSet set;
  if (!set.Load(description, diagnostics)) return {};
  ModelBuilder builder(set, diagnostics);
  std::unique_ptr<MPersistentObject> model = builder.Build();
  if (!model) return {};
  std::vector<uint8_t> bytes = DataFile::Bytes(*model);
  const Location whole{description.string(), ""};
  if (bytes.empty()) {
    diagnostics.Report(whole, "the model could not be saved");
    return {};
  }
  std::string why;
  std::unique_ptr<MPersistentObject> restored = DataFile::Restore(bytes, why);
  if (!restored || !restored->IsEquivalentTo(model.get())) {
    diagnostics.Report(whole, "the saved model does not read back as built" + (why.empty() ? "" : ": " + why));
    return {};
  }
  return bytes;
}
