// drvhost sheet's scripts as users write them: a script saved with a byte-order mark plays
// as without one, the report lists a dialog's own actions, and every line that cannot be
// played as written stops the run with its line and what went wrong, naming the control or
// the dialog concerned; nothing is written then.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "DrvhostFixture.h"

namespace fs = std::filesystem;

namespace {

using namespace drvhosttest;

// A new watermark typed in Watermark Details (template 5000), which the Effects page's
// Edit button (6013) opens.
constexpr const char* kWatermarkScript =
    "page Effects\n"
    "dialog 5000\n"
    "click 5003\n"
    "type 5006 QUARTERLY\n"
    "ok\n"
    "end\n"
    "click 6013\n"
    "ok\n";

// Whether a message box the run showed says `text`.
bool Told(const nlohmann::json& report, const std::string& text) {
  for (const nlohmann::json& entry : report["results"]) {
    if (entry["command"] != "message boxes") continue;
    for (const nlohmann::json& box : entry["result"]["shown"]) {
      if (box["text"].get<std::string>().find(text) != std::string::npos) return true;
    }
  }
  return false;
}

class SheetScriptTest : public DrvhostInstalledTest {
 protected:
  fs::path Script(const std::string& text) const {
    const fs::path path = work_ / "script.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  HostRun Play(const std::string& text, const std::string& options = "") const {
    return Run("--json sheet Office --script " + Quoted(Script(text).string()) + options);
  }
};

TEST_F(SheetScriptTest, AScriptWithAByteOrderMarkPlaysAsWithoutAndListsTheDialogsOwnActions) {
  const HostRun plain = Play(kWatermarkScript);
  ASSERT_EQ(plain.status, 0) << plain.out << plain.errors;
  // The printer keeps the watermark the sheet made: the second run starts where the first did.
  fs::remove_all(state_);
  fs::copy(installed_, state_, fs::copy_options::recursive);
  const HostRun marked = Play(std::string("\xEF\xBB\xBF") + kWatermarkScript);
  ASSERT_EQ(marked.status, 0) << marked.out << marked.errors;

  const nlohmann::json markedReport = marked.Json();
  const nlohmann::json plainReport = plain.Json();
  const nlohmann::json& sheet = *Result(markedReport, "sheet");
  EXPECT_EQ(sheet["DEVMODE changes"], (*Result(plainReport, "sheet"))["DEVMODE changes"]);
  EXPECT_EQ(sheet["DEVMODE changes"]["settings changed"]
                 ["DocumentSettings/DocumentOptions/SelectedWatermark/SelectedWatermarkName"],
            "\"\" -> \"QUARTERLY\"")
      << sheet.dump(2);
  EXPECT_EQ(sheet["actions"], nlohmann::json::parse(R"([
      "page Effects",
      {"dialog 5000": ["click 5003", "type 5006 QUARTERLY", "ok"]},
      "click 6013",
      "ok"])"));
}

// Dialog blocks nest: a block inside a block plays the dialog that the outer one's action
// opens (Configure Font DIMMs, which More Configuration Options opens at the first tick of
// its Font DIMM(s) box), and the report lists each dialog's own actions. A tick or a click
// that opens a dialog no block plays stops the run on its line, in a dialog as on a page.
TEST_F(SheetScriptTest, ADialogBlockInsideABlockPlaysTheDialogTheOuterOneOpens) {
  const std::string inMore = "page Configure\ndialog 7500\n";
  const std::string closed = "cancel\nend\nclick 7049\ncancel\n";
  const HostRun nested = Play(inMore + "dialog 7100\ndump\ncancel\nend\ncheck 7047 on\n" + closed, " --device");
  ASSERT_EQ(nested.status, 0) << nested.out << nested.errors;
  const nlohmann::json report = nested.Json();
  const nlohmann::json& sheet = *Result(report, "sheet");
  EXPECT_EQ(sheet["actions"], nlohmann::json::parse(R"([
      "page Configure",
      {"dialog 7500": [{"dialog 7100": ["dump", "cancel"]}, "check 7047 on", "cancel"]},
      "click 7049",
      "cancel"])"));
  ASSERT_EQ(sheet["dumps"].size(), 1u) << sheet.dump(2);
  EXPECT_NE(sheet["dumps"][0]["window"][0].get<std::string>().find("template=#7100"), std::string::npos)
      << sheet["dumps"].dump(2);
  EXPECT_FALSE(sheet.contains("dialogs closed unplayed")) << sheet.dump(2);

  const struct {
    std::string script;
    int line;
    std::string why;
  } unplayed[] = {
      {inMore + "check 7047 on\n" + closed, 3, "check 7047 on opened dialog #7100"},
      {inMore + "dialog 7100\nclick 7110\ncancel\nend\ncheck 7047 on\n" + closed, 4,
       "click 7110 opened dialog #7200"},
  };
  for (const auto& c : unplayed) {
    const HostRun run = Play(c.script, " --device");
    EXPECT_EQ(run.status, 1) << c.why;
    const nlohmann::json failed = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(failed.is_discarded()) << run.out;
    EXPECT_EQ(failed["failure"]["where"], (work_ / "script.txt").string() + ":" + std::to_string(c.line));
    EXPECT_NE(failed["failure"]["why"].get<std::string>().find(c.why), std::string::npos) << failed["failure"];
  }
}

// A watermark text the machine's code page cannot hold is never dropped without a word:
// the dialog says so and stays open with the text, so the script's dialog is still open at
// its end. One the code page holds is kept and reported in UTF-8.
TEST_F(SheetScriptTest, AWatermarkTextTheCodePageCannotHoldIsToldAndOneItHoldsIsReportedInUtf8) {
  const fs::path out = work_ / "sheet.devmode";
  const std::string watermark = "page Effects\ndialog 5000\nclick 5003\ntype 5006 ";
  const std::string rest = "\nok\nend\nclick 6013\nok\n";
  const HostRun tokyo = Play(watermark + "\u6771\u4eac" + rest, " --out " + Quoted(out.string()));
  EXPECT_EQ(tokyo.status, 1);
  const nlohmann::json report = nlohmann::json::parse(tokyo.out, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << tokyo.out;
  EXPECT_NE(report["failure"]["why"].get<std::string>().find("dialog 5000 is still open at its end"), std::string::npos)
      << report["failure"];
  bool told = false;
  for (const nlohmann::json& entry : report["results"]) {
    if (entry["command"] != "message boxes") continue;
    for (const nlohmann::json& box : entry["result"]["shown"]) {
      told = told || box["text"].get<std::string>().find("cannot be kept") != std::string::npos;
    }
  }
  EXPECT_TRUE(told) << tokyo.out;
  EXPECT_FALSE(fs::exists(out));

  const HostRun cafe = Run("sheet Office --script " + Quoted(Script(watermark + "CAF\u00c9" + rest).string()));
  ASSERT_EQ(cafe.status, 0) << cafe.out << cafe.errors;
  EXPECT_NE(cafe.out.find("SelectedWatermarkName: \"\" -> \"CAF\xC3\x89\"\n"), std::string::npos) << cafe.out;
}

TEST_F(SheetScriptTest, ALineThatCannotBePlayedAsWrittenNamesItsLineAndWhatWentWrong) {
  const fs::path out = work_ / "sheet.devmode";
  std::string nineDeep = "page Effects\n";
  for (int i = 0; i < 9; ++i) nineDeep += "dialog 5000\n";
  const struct {
    std::string name;
    std::string script;
    int line;
    std::string why;
  } cases[] = {
      {"a dialog its actions leave open",
       "page Effects\ndialog 5000\nclick 5003\ntype 5006 QUARTERLY\nend\nclick 6013\nok\n", 5,
       "dialog 5000 is still open at its end"},
      {"a control that is not there", "page Effects\nclick 99999\nok\n", 2,
       "click 99999 cannot be done: no control of that id is shown"},
      {"a control that is not there in a dialog", "page Effects\ndialog 5000\nclick 99999\nok\nend\nclick 6013\nok\n", 3,
       "click 99999 cannot be done: no control of that id is shown"},
      {"another dialog opening", "page Effects\ndialog 5001\nok\nend\nclick 6013\nok\n", 2,
       "dialog 5001 did not open: the dialog that opened is #5000"},
      {"a dialog nothing opens", "page Effects\ndialog 5000\nok\nend\nok\n", 2, "dialog 5000 never opened"},
      {"dialogs nested too deep", nineDeep, 10, "dialogs nest at most 8 deep"},
      {"a spin beyond an int", "page Finishing\nspin 3016 2147483648\nok\n", 2,
       "expected a number of steps from -2147483648 to 2147483647"},
  };
  for (const auto& c : cases) {
    const HostRun run = Play(c.script, " --out " + Quoted(out.string()));
    EXPECT_EQ(run.status, 1) << c.name;
    const nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << c.name << run.out;
    EXPECT_EQ(report["failure"]["where"], (work_ / "script.txt").string() + ":" + std::to_string(c.line)) << c.name;
    EXPECT_NE(report["failure"]["why"].get<std::string>().find(c.why), std::string::npos)
        << c.name << ": " << report["failure"];
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
}

// A spin of any number of steps stops at the first end of Pages per Sheet it comes to in
// the direction asked, at once: the lowest int leaves one page per sheet, a million steps
// up give 16.
TEST_F(SheetScriptTest, ASpinOfAnyStepsStopsAtTheEndAsked) {
  const std::string kPagesPerSheet = "DocumentSettings/DocumentOptions/NUpSettings/NUpChoice";
  const HostRun down = Play("page Finishing\nspin 3016 -2147483648\nok\n");
  ASSERT_EQ(down.status, 0) << down.out << down.errors;
  const nlohmann::json downReport = down.Json();
  const nlohmann::json& downChanges = (*Result(downReport, "sheet"))["DEVMODE changes"];
  EXPECT_EQ(downChanges["settings changed"].count(kPagesPerSheet), 0u) << downChanges.dump(2);
  const HostRun up = Play("page Finishing\nspin 3016 1000000\nok\n");
  ASSERT_EQ(up.status, 0) << up.out << up.errors;
  const nlohmann::json upReport = up.Json();
  EXPECT_EQ((*Result(upReport, "sheet"))["DEVMODE changes"]["settings changed"][kPagesPerSheet], "1 -> 16");
}

// A quick-set name the machine's code page cannot hold is told and never stored, typed in
// the combo or in the name prompt, whose OK keeps it open; a Save whose name prompt the
// script does not play fails on its line, naming the dialog the host had to close.
TEST_F(SheetScriptTest, AQuickSetNameTheCodePageCannotHoldIsToldAndAnUnplayedPromptFailsTheClick) {
  const std::string tokyo = "\u6771\u4eac";
  const HostRun typed = Play("page Finishing\ntype 1011 " + tokyo + "\u30bb\u30c3\u30c8\nclick 1012\nok\n");
  ASSERT_EQ(typed.status, 0) << typed.out << typed.errors;
  const nlohmann::json typedReport = typed.Json();
  EXPECT_TRUE(Told(typedReport, "cannot be kept")) << typed.out;
  EXPECT_FALSE((*Result(typedReport, "sheet")).contains("dialogs closed unplayed")) << typed.out;

  // Pages per Sheet changed: the combo shows the placeholder, and Save asks for a name.
  const std::string prompted = "page Finishing\nspin 3016 1\ndialog 11511\ntype 11514 " + tokyo + "\nok\n";
  const HostRun refused = Play(prompted + "end\nclick 1012\nok\n");
  EXPECT_EQ(refused.status, 1);
  const nlohmann::json refusedReport = nlohmann::json::parse(refused.out, nullptr, false);
  ASSERT_FALSE(refusedReport.is_discarded()) << refused.out;
  EXPECT_NE(refusedReport["failure"]["why"].get<std::string>().find("dialog 11511 is still open at its end"),
            std::string::npos) << refusedReport["failure"];
  EXPECT_TRUE(Told(refusedReport, "cannot be kept")) << refused.out;

  const HostRun renamed = Play(prompted + "type 11514 Tokyo\nok\nend\nclick 1012\ndump\nok\n");
  ASSERT_EQ(renamed.status, 0) << renamed.out << renamed.errors;
  const std::string combo = renamed.Json().dump();
  EXPECT_NE(combo.find("- \\\"Tokyo\\\""), std::string::npos) << combo;
  EXPECT_EQ(combo.find("- \\\"\\\""), std::string::npos) << "no entry without a name: " << combo;

  const HostRun unplayed = Play("page Finishing\nspin 3016 1\nclick 1012\nok\n");
  EXPECT_EQ(unplayed.status, 1);
  const nlohmann::json unplayedReport = nlohmann::json::parse(unplayed.out, nullptr, false);
  ASSERT_FALSE(unplayedReport.is_discarded()) << unplayed.out;
  EXPECT_EQ(unplayedReport["failure"]["where"], (work_ / "script.txt").string() + ":3");
  EXPECT_NE(unplayedReport["failure"]["why"].get<std::string>().find("click 1012 opened dialog #11511"),
            std::string::npos) << unplayedReport["failure"];
}

// A line's words in a refusal are escaped and cut: no control byte or stray byte of the
// script reaches the message, and a long line gives a short one.
TEST_F(SheetScriptTest, TheScriptsWordsInARefusalAreEscapedAndCut) {
  const struct {
    std::string name;
    std::string script;
    std::string why;
  } cases[] = {
      {"a NUL and controls in a verb", std::string("fr\0b\x1b[2J\n", 10), "unknown action \"fr\\x00b\\x1B[2J\""},
      {"a stray byte and a turned direction", "click 12\xFF\xE2\x80\xAE" "3\n", "\"12\\xFF\\xE2\\x80\\xAE3\" is not a control id"},
      {"a byte-order mark starting a later line", "page Effects\n\xEF\xBB\xBF" "click 6013\n",
       "unknown action \"\\xEF\\xBB\\xBFclick\""},
      {"marks of no width inside an id", "click 1\xE2\x80\x8B" "2\xE2\x81\xA0" "3\xEF\xBB\xBF\n",
       "\"1\\xE2\\x80\\x8B2\\xE2\\x81\\xA03\\xEF\\xBB\\xBF\" is not a control id"},
      {"an overlong NUL and a lone surrogate", "click 1\xC0\x80\xED\xA0\x80" "é\n",
       "\"1\\xC0\\x80\\xED\\xA0\\x80é\" is not a control id"},
      {"a long typed text", "page Effects\ntype 99999 " + std::string(1 << 16, 'A') + "\nok\n",
       "type 99999 " + std::string(64 - 11, 'A') + "... (65547 bytes) cannot be done"},
  };
  for (const auto& c : cases) {
    const HostRun run = Play(c.script);
    EXPECT_EQ(run.status, 1) << c.name;
    const nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << c.name << run.out.substr(0, 1000);
    const std::string why = report["failure"]["why"].get<std::string>();
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    EXPECT_LT(why.size(), 400u) << c.name;
  }
}

}  // namespace
