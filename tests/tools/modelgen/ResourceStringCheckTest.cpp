/*
 * Compiles small descriptions and the Z410 models against the built modules, and checks how
 * unresolved string numbers are reported. Description assembles the JSON, the fixture writes it to
 * disk, and ModelCompiler::Compile returns the data file's bytes and fills the diagnostics. A
 * sound model must give bytes and no entry; a faulty one gives no bytes and one entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Diagnostics.h"
#include "ModelCompiler.h"
#include "ModelgenTestSupport.h"
#include "support/BuildPaths.h"

namespace modelgen::test {
namespace {

using ResourceStringCheckTest = ModelgenTest;

const std::filesystem::path kModules = ::test::ModuleDir();

// A model whose configuration names the resource module given, with one tray naming the
// display string given and one source mapping naming the resource given.
std::string Description(const std::string& moduleFile, const std::string& display, int resource) {
  // The comma belongs to the attribute's text, so leaving the attribute out for an empty name
  // still gives valid JSON. It also moves the tray from index 1 to index 0 of its parent, which
  // changes the path in a diagnostic about it.
  const std::string moduleAttribute =
      moduleFile.empty() ? "" : R"({"class": "GStringAttribute", "id": "ResourceModuleFile", "value": ")" + moduleFile + R"("},)";
  // The display text goes in unquoted, so it must itself be a JSON value, such as {"string":
  // 1202}.
  return R"({"description": "resource strings", "root": {"class": "MPersistentComposite", "children": [
    {"class": "GAttributeComposite", "id": "DeviceConfiguration", "children": [)" +
         moduleAttribute + R"(
      {"class": "GTray", "id": "Tray", "name": "Tray 2", "number": 4, "display": )" + display + R"(}]},
    {"class": "GResourceMappingList", "id": "OSTrayMap", "children": [
      {"class": "GResourceMapping", "resource": )" +
         std::to_string(resource) + R"(, "os": 258, "pdl": 4}]}]}})";
}

// Every resource string a model names must be in the module it names, as the build made it.
TEST_F(ResourceStringCheckTest, EveryStringAModelNamesMustBeInItsModule) {
  struct Case {
    const char* what;
    std::string description;
    std::string problem;  // empty: the model is sound
  };
  const std::string tray2 = R"({"string": 1202, "text": "Tray 2", "module": "Z410RES.DLL"})";
  // Each faulty case breaks one reference only: it pairs a bad display with resource 0, which is
  // expected to raise no problem, or a bad mapping with the sound tray2.
  const Case cases[] = {
      {"strings held", Description("Z410RES.DLL", tray2, 1202), ""},
      {"the tray's string of the model's module", Description("Z410RES.DLL", R"({"string": 1202})", 0), ""},
      {"a display string missing", Description("Z410RES.DLL", R"({"string": 1299, "module": "Z410RES.DLL"})", 0),
       "/root/children/0/children/1/display/string: string 1299 is not in the resource module Z410RES.DLL"},
      {"a mapping's string missing", Description("Z410RES.DLL", tray2, 1299),
       "/root/children/1/children/0/resource: string 1299 is not in the resource module Z410RES.DLL"},
      {"a module the build does not make", Description("Z410RES.DLL", R"({"string": 1202, "module": "NONE.DLL"})", 0),
       "/root/children/0/children/1/display/string: the resource module NONE.DLL is not in "},
      {"no module for a mapping", Description("", tray2, 1202),
       "/root/children/1/children/0/resource: string 1202 names no module, and the model names no "
       "ResourceModuleFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Diagnostics diagnostics;
    const Bytes bytes = ModelCompiler::Compile(Write("model.json", c.description), diagnostics, kModules);
    if (c.problem.empty()) {
      EXPECT_TRUE(diagnostics.Empty()) << diagnostics.Text();
      EXPECT_FALSE(bytes.empty());
      continue;
    }
    EXPECT_TRUE(bytes.empty()) << "no data file for a model with a nameless source";
    // Stops the test here when there is no entry, since front() needs one.
    ASSERT_EQ(diagnostics.Entries().size(), 1u) << diagnostics.Text();
    const Diagnostics::Entry& entry = diagnostics.Entries().front();
    // Searching backwards from position 0 can match only at the start, so the expected problem is
    // a prefix. The NONE.DLL case relies on this: its text stops after "is not in ".
    EXPECT_EQ((entry.location.path + ": " + entry.message).rfind(c.problem, 0), 0u) << diagnostics.Text();
  }
}

// The models the build makes name only strings its resource module holds.
TEST_F(ResourceStringCheckTest, TheZ410ModelsNameOnlyStringsTheirModuleHolds) {
  const std::filesystem::path folder = std::filesystem::path(::test::TestSourceDir()) / "../resources/models";
  for (const char* model : {"z410.json", "z410c.json"}) {
    SCOPED_TRACE(model);
    Diagnostics diagnostics;
    EXPECT_FALSE(ModelCompiler::Compile(folder / model, diagnostics, kModules).empty());
    EXPECT_TRUE(diagnostics.Empty()) << diagnostics.Text();
  }
}

}  // namespace
}  // namespace modelgen::test
