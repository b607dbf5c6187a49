#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "DescriptionSet.h"
#include "Diagnostics.h"
#include "ModelBuilder.h"
#include "ModelCompiler.h"
#include "model/core/MPersistentObject.h"
#include "ModelgenTestSupport.h"
#include "support/BuildPaths.h"

namespace modelgen::test {
namespace {

using Z410ModelsTest = ModelgenTest;

// The printer's peripheral classes of the pipeline, which the models name; until they
// are registered a model may report them as unknown, and nothing else.
const std::set<std::string> kAwaitedClasses{"GPeripheralComposite", "GPrinter", "GPJL"};

bool IsAwaitedClass(const Diagnostics::Entry& entry) {
  for (const std::string& name : kAwaitedClasses) {
    if (entry.message.starts_with("unknown class \"" + name + "\"")) return true;
  }
  return false;
}

// Builds the attribute set and default state of every peripheral the model names, so that
// what the awaited classes will hold is checked already.
void BuildPeripheralParts(const nlohmann::json& value, const Location& at, ModelBuilder& builder) {
  if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) BuildPeripheralParts(value[i], at.Below(i), builder);
    return;
  }
  if (!value.is_object()) return;
  auto className = value.find("class");
  if (className != value.end() && className->is_string() && kAwaitedClasses.contains(className->get<std::string>())) {
    for (const char* member : {"attributes", "defaultState"}) {
      if (value.contains(member)) (void)builder.BuildNode(value[member], at.Below(member));
    }
  }
  for (const auto& [name, member] : value.items()) BuildPeripheralParts(member, at.Below(name), builder);
}

TEST_F(Z410ModelsTest, EveryModelDescriptionIsValid) {
  const std::filesystem::path folder = std::filesystem::path(::test::TestSourceDir()) / "../resources/models";
  int models = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    ++models;
    SCOPED_TRACE(entry.path().string());
    Diagnostics diagnostics;
    (void)ModelCompiler::Compile(entry.path(), diagnostics);
    DescriptionSet description;
    ASSERT_TRUE(description.Load(entry.path(), diagnostics));
    ModelBuilder builder(description, diagnostics);
    (void)builder.Build();
    BuildPeripheralParts(*description.Root().value, description.Root().location, builder);
    for (const Diagnostics::Entry& problem : diagnostics.Entries()) {
      EXPECT_TRUE(IsAwaitedClass(problem)) << problem.location.path << ": " << problem.message;
    }
  }
  EXPECT_EQ(models, 2);
}

}  // namespace
}  // namespace modelgen::test
