// drvhost sheet run as a process on an installed printer: the pages shown, the pictures
// saved, the script of user actions played, and scripts that cannot be played refused
// with the file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) { return test::ReadHostFileText(path); }

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool ModuleBuilt() { return fs::exists(fs::path(::test::ModuleDir()) / "Z410UI.DLL"); }

// A machine with the colour printer "Office" (model z410c), installed once; each test
// works on a copy.
class SheetCommandTest : public ::testing::Test {
 protected:
  struct HostRun {
    int status = -1;
    std::string out;
    std::string errors;
  };

  static void SetUpTestSuite() {
    installed_ = fs::temp_directory_path() / ("drvhost-sheet-test-" + std::to_string(::getpid()));
    fs::remove_all(installed_);
    if (!ModuleBuilt()) return;
    installedOk_ = std::system((ShellQuoted(::test::DrvhostProgram()) + " --state " + ShellQuoted((installed_ / "state").string()) +
                                " install --model z410c --name Office >/dev/null")
                                   .c_str()) == 0;
  }
  static void TearDownTestSuite() { ::test::RemoveTestFolder(installed_); }

  void SetUp() override {
    if (!ModuleBuilt()) GTEST_SKIP() << "the driver module is not built";
    ASSERT_TRUE(installedOk_) << "drvhost install failed";
    work_ = ::test::FreshTestFolder("drvhost-sheet");
    fs::copy(installed_ / "state", work_ / "state", fs::copy_options::recursive);
  }
  void TearDown() override { ::test::RemoveTestFolder(work_); }

  HostRun Run(const std::string& arguments) const {
    const fs::path out = work_ / "out.txt";
    const fs::path errors = work_ / "errors.txt";
    const std::string command = ShellQuoted(::test::DrvhostProgram()) + " --json --state " +
                                ShellQuoted((work_ / "state").string()) + " " + arguments + " >" +
                                ShellQuoted(out.string()) + " 2>" + ShellQuoted(errors.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(errors)};
  }

  fs::path Script(const std::string& text) const {
    const fs::path path = work_ / "user.txt";
    std::ofstream(path) << text;
    return path;
  }

  static nlohmann::json SheetOf(const HostRun& run) {
    const nlohmann::json report = nlohmann::json::parse(run.out);
    for (const nlohmann::json& entry : report["results"]) {
      if (entry["command"] == "sheet") return entry["result"];
    }
    return {};
  }

  static bool IsPng(const fs::path& path) { return ReadAll(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

  fs::path work_;
  static inline fs::path installed_;
  static inline bool installedOk_ = false;
};

TEST_F(SheetCommandTest, DocumentSheetSavesEveryPageAfterTheUsersActions) {
  const fs::path pictures = work_ / "pictures";
  const fs::path script = Script("# the user turns the page round and looks at Finishing\npage Basics\n"
                                 "click 1032\ncheck 1033 on\npage 0\n");
  const HostRun run = Run("sheet Office --document --script " + ShellQuoted(script.string()) + " --png " +
                          ShellQuoted(pictures.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json sheet = SheetOf(run);
  ASSERT_TRUE(sheet["pages"].is_array()) << run.out;
  ASSERT_GE(sheet["pages"].size(), 4u);
  EXPECT_EQ(sheet["pages"][0], "Finishing");
  EXPECT_EQ(sheet["actions"], nlohmann::json({"page Basics", "click 1032", "check 1033 on", "page 0"}));
  ASSERT_EQ(sheet["pictures"].size(), sheet["pages"].size());
  for (const nlohmann::json& picture : sheet["pictures"]) EXPECT_TRUE(IsPng(picture.get<std::string>())) << picture;
  EXPECT_EQ(fs::path(sheet["pictures"][0].get<std::string>()).filename(), "document-0-finishing.png");
  EXPECT_TRUE(sheet["DEVMODE changes"].is_object());
}

TEST_F(SheetCommandTest, DeviceSheetSavesOnlyThePageAsked) {
  const fs::path pictures = work_ / "pictures";
  const HostRun run = Run("sheet Office --device --page 1 --png " + ShellQuoted(pictures.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json sheet = SheetOf(run);
  EXPECT_EQ(sheet["pages"], nlohmann::json({"NT Forms", "Configure"}));
  ASSERT_EQ(sheet["pictures"].size(), 1u);
  EXPECT_EQ(fs::path(sheet["pictures"][0].get<std::string>()).filename(), "device-1-configure.png");
  EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 1);
}

// A script acts inside the modal dialog a page opens (Watermark Details: a new
// watermark) and answers message boxes (the one Save shows for a quick-set name the code
// page cannot hold).
TEST_F(SheetCommandTest, ActionsInsideADialogAndAnswersArePlayed) {
  const fs::path script = Script(
      "page Effects\ndialog 5000\nclick 5003\ntype 5006 QUARTERLY\nok\nend\nclick 6013\n"
      "page Finishing\ntype 1011 \u6771\u4eac\nanswer cancel\nclick 1012\nok\n");
  const HostRun run = Run("sheet Office --document --script " + ShellQuoted(script.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json sheet = SheetOf(run);
  EXPECT_EQ(sheet["actions"], nlohmann::json::parse(R"(["page Effects",
      {"dialog 5000": ["click 5003", "type 5006 QUARTERLY", "ok"]}, "click 6013", "page Finishing",
      "type 1011 \u6771\u4eac", "answer cancel", "click 1012", "ok"])"));
  const nlohmann::json report = nlohmann::json::parse(run.out);
  const auto boxes = std::find_if(report["results"].begin(), report["results"].end(),
                                  [](const nlohmann::json& entry) { return entry["command"] == "message boxes"; });
  ASSERT_NE(boxes, report["results"].end()) << run.out;
  EXPECT_EQ((*boxes)["result"]["shown"].at(0)["answer"], 2) << "the box took the script's cancel: " << run.out;
  EXPECT_TRUE(sheet["DEVMODE changes"].contains("private bytes changed")) << run.out;
}

// The report names each setting of the private part the sheet changed, with its value
// before and after; a sheet the user leaves untouched changes nothing.
TEST_F(SheetCommandTest, ReportNamesTheSettingsTheSheetChanged) {
  const fs::path script = Script("page Effects\ndialog 5000\nclick 5003\ntype 5006 QUARTERLY\nok\nend\nclick 6013\nok\n");
  const HostRun run = Run("sheet Office --script " + ShellQuoted(script.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json changes = SheetOf(run)["DEVMODE changes"];
  ASSERT_TRUE(changes.contains("settings changed")) << run.out;
  const nlohmann::json& settings = changes["settings changed"];
  EXPECT_EQ(settings.value("DocumentSettings/DocumentOptions/SelectedWatermark/SelectedWatermarkName", ""),
            "\"\" -> \"QUARTERLY\"")
      << run.out;
  EXPECT_EQ(settings.value("DocumentSettings/DocumentOptions/LastPageTitle", ""), "\"\" -> \"Effects\"") << run.out;
  EXPECT_GT(changes.value("private bytes changed", 0), 0) << run.out;

  const HostRun untouched = Run("sheet Office");
  ASSERT_EQ(untouched.status, 0) << untouched.out << untouched.errors;
  EXPECT_EQ(SheetOf(untouched)["DEVMODE changes"], nlohmann::json::object()) << untouched.out;
}

// A dump line writes down the page or dialog shown: each control with its id, text,
// state and items.
TEST_F(SheetCommandTest, DumpWritesDownThePageAndTheDialogShown) {
  const fs::path script =
      Script("page Effects\nselect 6011 1\ncheck 6012 on\ndump\ndialog 5000\ndump\ncancel\nend\nclick 6013\ncancel\n");
  const HostRun run = Run("sheet Office --document --script " + ShellQuoted(script.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json dumps = SheetOf(run)["dumps"];
  ASSERT_EQ(dumps.size(), 2u) << run.out;
  EXPECT_EQ(dumps[0]["line"], 4);
  EXPECT_EQ(dumps[1]["line"], 6);
  const auto lineWith = [](const nlohmann::json& window, const std::string& words) {
    for (const nlohmann::json& line : window) {
      if (line.get<std::string>().find(words) != std::string::npos) return line.get<std::string>();
    }
    return std::string();
  };
  const std::string firstPage = lineWith(dumps[0]["window"], "Button 6012 \"&First Page Only\"");
  EXPECT_NE(firstPage.find(" checked"), std::string::npos) << firstPage;
  EXPECT_NE(lineWith(dumps[0]["window"], "ComboBox 6011").find("selection=1"), std::string::npos) << run.out;
  EXPECT_NE(lineWith(dumps[0]["window"], "- \" (none)\""), "") << run.out;
  EXPECT_NE(lineWith(dumps[1]["window"], "template=#5000"), "") << run.out;
}

TEST_F(SheetCommandTest, ScriptsThatCannotBePlayedFailWithFileAndLine) {
  const fs::path pictures = work_ / "pictures";
  const struct {
    std::string script;
    std::string where;
    std::string why;
  } cases[] = {
      {"page 0\nwave 1033\n", ":2", "unknown action \"wave\""},
      {"check 1033 maybe\n", ":1", "expected on or off"},
      {"click\n", ":1", "click takes 1 argument(s)"},
      {"ok extra\n", ":1", "ok takes 0 argument(s)"},
      {"dump page\n", ":1", "dump takes 0 argument(s)"},
      // Read well, but the control is not on the page shown.
      {"page Basics\nclick 424242\n", ":2", "click 424242 cannot be done"},
      {"answer maybe\n", ":1", "expected ok, cancel, yes or no"},
      {"end\n", ":1", "end without a dialog"},
      {"page Effects\ndialog 5000\nclick 5003\n", ":2", "dialog without an end"},
      // Watermark Details opens, but has no such control: the line inside the dialog.
      {"page Effects\ndialog 5000\nclick 424242\nend\nclick 6013\n", ":3", "click 424242 cannot be done"},
  };
  for (const auto& c : cases) {
    const fs::path script = Script(c.script);
    const HostRun run =
        Run("sheet Office --script " + ShellQuoted(script.string()) + " --png " + ShellQuoted(pictures.string()));
    EXPECT_EQ(run.status, 1) << c.script;
    const nlohmann::json failure = nlohmann::json::parse(run.out)["failure"];
    EXPECT_EQ(failure["where"], script.string() + c.where) << c.script << run.out;
    EXPECT_NE(failure["why"].get<std::string>().find(c.why), std::string::npos) << c.script << run.out;
  }
  // No picture of a sheet whose script failed: one refused when read opens no sheet,
  // one that fails while played stops before the pictures.
  EXPECT_FALSE(fs::exists(pictures));
}

// An answer that no message box took is not what the script says the user did: the run
// fails naming the answer's line, the first of those left when several are, and writes no
// DEVMODE (an answer a box took passes: ActionsInsideADialogAndAnswersArePlayed).
TEST_F(SheetCommandTest, AnAnswerThatNoMessageBoxTookFailsTheRun) {
  const fs::path out = work_ / "out.devmode";
  const struct {
    std::string script;
    std::string where;
  } cases[] = {
      {"page Basics\nanswer yes\nok\n", ":2"},
      {"answer no\npage Basics\nanswer ok\n", ":1"},
  };
  for (const auto& c : cases) {
    const fs::path script = Script(c.script);
    const HostRun run =
        Run("sheet Office --script " + ShellQuoted(script.string()) + " --out " + ShellQuoted(out.string()));
    EXPECT_EQ(run.status, 1) << c.script << run.out;
    const nlohmann::json failure = nlohmann::json::parse(run.out)["failure"];
    EXPECT_EQ(failure["where"], script.string() + c.where) << c.script << run.out;
    EXPECT_NE(failure["why"].get<std::string>().find(" was never taken: no message box was shown for it"),
              std::string::npos)
        << c.script << run.out;
    EXPECT_FALSE(fs::exists(out)) << c.script;
  }
}

}  // namespace
