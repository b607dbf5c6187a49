// drvhost print run as a process: the job file it writes through the print module, the
// pictures of a PostScript job, and the failures that leave nothing at the job's file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "DrvhostFixture.h"
#include "drvhost/PictureRecord.h"
#include "platform/gdi/PngFile.h"
#include "platform/gdi/PngTextChunk.h"
#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"
#include "support/Waits.h"
#include "support/WatchedProgram.h"
#include "writers/pclxl/XLReader.h"

namespace fs = std::filesystem;

namespace {

constexpr char kJobUel[] = "\x1B%-12345X";
constexpr char kPostScriptModel[] = "z410ps";
constexpr uint16_t kPageCopiesAttribute = 0x31;

std::string QuotedForShell(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool PrintModulesBuilt() {
  return fs::exists(fs::path(::test::ModuleDir()) / "Z410UI.DLL") &&
         fs::exists(fs::path(::test::ModuleDir()) / "Z410JOB.DLL");
}

bool PostScriptModelBuilt() {
  return fs::exists(fs::path(::test::TestModelDir()) / (std::string(kPostScriptModel) + ".gpd"));
}

std::string InstallCommandLine(const fs::path& state, const std::string& arguments) {
  return QuotedForShell(::test::DrvhostProgram()) + " --state " + QuotedForShell(state.string()) + " " + arguments +
         " >/dev/null 2>&1";
}

// A machine with the PCL XL printers "Office" (model z410) and "Color" (z410c) and, when
// the test model is built, the PostScript printer "Office PS"; installed once, each test
// works on a copy.
class PrintCommandTest : public ::testing::Test {
 protected:
  struct PrintRun {
    int status = -1;
    std::string out;
    std::string errors;
    nlohmann::json Result() const {
      const nlohmann::json report = nlohmann::json::parse(out);
      for (const nlohmann::json& entry : report["results"]) {
        if (entry["command"] == "print") return entry["result"];
      }
      return {};
    }
  };

  static void SetUpTestSuite() {
    installed_ = fs::temp_directory_path() / ("drvhost-print-test-" + std::to_string(::getpid()));
    fs::remove_all(installed_);
    if (!PrintModulesBuilt()) return;
    installedOk_ = std::system(InstallCommandLine(installed_, "install --model z410 --name Office").c_str()) == 0 &&
                   std::system(InstallCommandLine(installed_, "install --model z410c --name Color").c_str()) == 0;
    if (installedOk_ && PostScriptModelBuilt()) {
      installedOk_ = std::system(InstallCommandLine(installed_, "--models " + QuotedForShell(::test::TestModelDir()) +
                                                                    " install --model z410ps --name 'Office PS'")
                                     .c_str()) == 0;
    }
  }
  static void TearDownTestSuite() { ::test::RemoveTestFolder(installed_); }

  void SetUp() override {
    if (!PrintModulesBuilt()) GTEST_SKIP() << "the driver module or the print module is not built";
    ASSERT_TRUE(installedOk_) << "drvhost install failed";
    work_ = ::test::FreshTestFolder("drvhost-print");
    fs::copy(installed_, work_ / "state", fs::copy_options::recursive);
  }
  void TearDown() override { ::test::RemoveTestFolder(work_); }

  // Runs drvhost with the arguments; `environment` comes before the program (VAR=value ...).
  PrintRun Run(const std::string& arguments, const std::string& environment = "") const {
    const fs::path out = work_ / "out.txt";
    const fs::path errors = work_ / "errors.txt";
    const std::string command = environment + " " + QuotedForShell(::test::DrvhostProgram()) + " --json --state " +
                                QuotedForShell((work_ / "state").string()) + " " + arguments + " >" +
                                QuotedForShell(out.string()) + " 2>" + QuotedForShell(errors.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ::test::ReadHostFileText(out),
            ::test::ReadHostFileText(errors)};
  }

  // Runs drvhost as Run does, from `folder` as the working directory.
  PrintRun RunIn(const fs::path& folder, const std::string& arguments) const {
    return Run(arguments, "cd " + QuotedForShell(folder.string()) + " &&");
  }

  // Puts a stand-in for Ghostscript, the shell script `script`, in a folder of programs of
  // its own, and answers the PATH that finds it first (and the host's own gs after it).
  std::string FakeGhostscript(const std::string& script) const {
    const fs::path programs = work_ / "programs";
    fs::create_directories(programs);
    std::ofstream(programs / "gs") << "#!/bin/sh\n"
                                      "# The host's own programs from here on, its Ghostscript among them.\n"
                                      "PATH=/usr/bin:/bin\n"
                                      "# picture N ARGUMENTS: where Ghostscript is told to put the picture of page N.\n"
                                      "picture() {\n"
                                      "  page=$1; shift\n"
                                      "  for argument; do\n"
                                      "    case $argument in -sOutputFile=*) printf %s \"${argument#-sOutputFile=}\" | sed \"s/%d/$page/\";; esac\n"
                                      "  done\n"
                                      "}\n"
                                   << script;
    fs::permissions(programs / "gs", fs::perms::owner_all);
    return "PATH=" + QuotedForShell(programs.string() + ":/usr/bin:/bin");
  }

  // The failure a run reported: what, where and why in one text.
  static std::string FailureOf(const PrintRun& run) {
    const nlohmann::json report = nlohmann::json::parse(run.out);
    return report.contains("failure") ? report["failure"].dump() : "no failure";
  }

  fs::path work_;
  static inline fs::path installed_;
  static inline bool installedOk_ = false;
};

// The copies of each page of a PCL XL job, as its pages' ends ask for them; none when the
// stream cannot be read whole.
std::vector<double> PageCopiesOf(const std::string& job) {
  const size_t stream = job.find(") KZ-PCL XL;");
  const size_t end = job.find(kJobUel, stream);
  if (stream == std::string::npos || end == std::string::npos) return {};
  const xltest::Parsed parsed = xltest::Parse(std::vector<uint8_t>(job.begin() + static_cast<ptrdiff_t>(stream),
                                                                   job.begin() + static_cast<ptrdiff_t>(end)));
  if (!parsed.ok()) return {};
  std::vector<double> copies;
  for (const xltest::Operation& operation : parsed.operations) {
    if (xltest::OperatorName(operation.op) == "EndPage") copies.push_back(operation.Number(kPageCopiesAttribute));
  }
  return copies;
}

TEST_F(PrintCommandTest, PrintWritesAPclXlJobFramedByThePjlHeaderAndTheEndOfJob) {
  const fs::path job = work_ / "office.pxl";
  const PrintRun run = Run("print Office --pages 3 --out " + QuotedForShell(job.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json result = run.Result();
  EXPECT_EQ(result["writer"], "PCL XL");
  EXPECT_EQ(result["pages"], 3);
  EXPECT_EQ(result["file"], job.string());
  ASSERT_TRUE(fs::exists(job));
  EXPECT_EQ(result["bytes"], fs::file_size(job));

  // The PJL job header, then the PCL XL stream's header line after the last PJL line.
  const std::string bytes = ::test::ReadHostFileText(job);
  EXPECT_EQ(bytes.rfind(std::string(kJobUel) + "@PJL JOB NAME=\"Sample document\"\r\n", 0), 0u)
      << bytes.substr(0, 60);
  size_t line = sizeof kJobUel - 1;
  while (bytes.compare(line, 5, "@PJL ") == 0) line = bytes.find("\r\n", line) + 2;
  EXPECT_EQ(bytes.substr(line, 2), ") ") << "the page description does not follow the PJL lines";
  // The end of job: a universal exit after the page description, the EOJ line, a last exit.
  const std::string end = std::string(kJobUel) + "@PJL EOJ NAME=\"Sample document\"\r\n" + kJobUel;
  ASSERT_GT(bytes.size(), end.size());
  EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
  // The page description reads back whole, with every page.
  EXPECT_EQ(PageCopiesOf(bytes), (std::vector<double>{1, 1, 1}));
  // Only a PostScript job is pictured.
  EXPECT_FALSE(result.contains("pictures"));
  EXPECT_FALSE(fs::exists(work_ / "office-1.png"));
}

// The settings of a DEVMODE file, as `drvhost devmode --out` writes it, reach the job.
TEST_F(PrintCommandTest, TheJobTakesItsSettingsFromTheDevModeFile) {
  const fs::path devMode = work_ / "three.devmode";
  const PrintRun made = Run("devmode Color --set dmCopies=3 --out " + QuotedForShell(devMode.string()));
  ASSERT_EQ(made.status, 0) << made.out << made.errors;
  const fs::path own = work_ / "own.pxl";
  const fs::path three = work_ / "three.pxl";
  ASSERT_EQ(Run("print Color --pages 2 --out " + QuotedForShell(own.string())).status, 0);
  const PrintRun run = Run("print Color --pages 2 --devmode " + QuotedForShell(devMode.string()) + " --out " +
                           QuotedForShell(three.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  EXPECT_EQ(run.Result()["devmode"], devMode.string());
  EXPECT_EQ(PageCopiesOf(::test::ReadHostFileText(own)), (std::vector<double>{1, 1}));
  // The printer's settings collate and it has no collation unit: the host prints three
  // whole sets of the two pages, spooled in the user's temporary folder that every machine
  // has.
  const std::string threeJob = ::test::ReadHostFileText(three);
  EXPECT_EQ(PageCopiesOf(threeJob), std::vector<double>(2 * 3, 1)) << threeJob.substr(0, 400);
  EXPECT_EQ(threeJob.find("@PJL SET QTY=3\r\n"), std::string::npos) << "the printer cannot collate";
}

// What the user sets on the document sheet and accepts with OK prints: a booklet chosen
// on the Finishing page (printing on both sides, then the booklet) spools its pages (on a machine as it is installed, with no
// folder named for spooling) and comes out as two sheets of two sides, two pages a side.
TEST_F(PrintCommandTest, ABookletChosenOnTheDocumentSheetPrints) {
  const fs::path script = work_ / "booklet.txt";
  std::ofstream(script) << "page Finishing\ncheck 3011 on\nselect 3025 1\nok\n";
  const fs::path devMode = work_ / "booklet.devmode";
  const PrintRun sheet = Run("sheet Color --script " + QuotedForShell(script.string()) + " --out " +
                             QuotedForShell(devMode.string()));
  ASSERT_EQ(sheet.status, 0) << sheet.out << sheet.errors;
  ASSERT_TRUE(fs::exists(devMode));
  const fs::path job = work_ / "booklet.pxl";
  const PrintRun run = Run("print Color --pages 5 --devmode " + QuotedForShell(devMode.string()) + " --out " +
                           QuotedForShell(job.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  EXPECT_EQ(PageCopiesOf(::test::ReadHostFileText(job)), (std::vector<double>{1, 1, 1, 1})) << "five pages and "
                                                                                              "three blank ones";
}

// A sheet closed without OK returns no DEVMODE: nothing is written, and a file that was
// there keeps its bytes.
TEST_F(PrintCommandTest, ASheetCancelledWritesNoDevMode) {
  const fs::path script = work_ / "cancel.txt";
  std::ofstream(script) << "page Finishing\ncheck 3011 on\nselect 3025 1\ncancel\n";
  const fs::path devMode = work_ / "kept.devmode";
  std::ofstream(devMode, std::ios::binary) << "an earlier DEVMODE";
  const PrintRun sheet = Run("sheet Color --script " + QuotedForShell(script.string()) + " --out " +
                             QuotedForShell(devMode.string()));
  EXPECT_EQ(sheet.status, 1) << sheet.out;
  EXPECT_NE(FailureOf(sheet).find("not closed with ok"), std::string::npos) << FailureOf(sheet);
  EXPECT_EQ(::test::ReadHostFileText(devMode), "an earlier DEVMODE");
}

// A DEVMODE file that cannot be read stops the print before it starts: a job file that
// was there keeps its bytes.
TEST_F(PrintCommandTest, AnUnreadableDevModeFileFailsAndLeavesTheJobFileAlone) {
  const fs::path job = work_ / "kept.pxl";
  std::ofstream(job, std::ios::binary) << "an earlier job";
  const fs::path stub = work_ / "stub.devmode";
  std::ofstream(stub, std::ios::binary) << std::string(10, '\0');
  // A public part that declares its 220 bytes, cut after 100.
  std::string declared(100, '\0');
  declared[68] = static_cast<char>(220);
  const fs::path cut = work_ / "cut.devmode";
  std::ofstream(cut, std::ios::binary) << declared;
  const struct {
    fs::path devMode;
    std::string why;
  } cases[] = {
      {work_ / "missing.devmode", "the file cannot be opened"},
      {stub, "10 bytes, fewer than a DEVMODE's first"},
      {cut, "declares 220 + 0 bytes, the file has 100"},
  };
  for (const auto& c : cases) {
    const PrintRun run =
        Run("print Office --devmode " + QuotedForShell(c.devMode.string()) + " --out " + QuotedForShell(job.string()));
    EXPECT_EQ(run.status, 1) << c.devMode;
    const std::string failure = FailureOf(run);
    EXPECT_NE(failure.find("reading the DEVMODE file"), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.why), std::string::npos) << failure;
    EXPECT_EQ(::test::ReadHostFileText(job), "an earlier job");
  }
}

// A job file that cannot be written fails the job and leaves nothing where it was asked for.
TEST_F(PrintCommandTest, AnUnwritableJobFileFailsAndLeavesNothing) {
  const fs::path folder = work_ / "a folder";
  fs::create_directories(folder);
  const struct {
    fs::path out;
    fs::path mustNotExist;
    std::string failure;
  } cases[] = {
      // Refused before anything is printed, as every output in a folder that is not there.
      {work_ / "no-such-folder" / "job.pxl", work_ / "no-such-folder", "its folder does not exist"},
      // The job's file is a folder there: refused before anything is printed.
      {folder, folder / "job.pxl", "it is a folder, not a file"},
  };
  for (const auto& c : cases) {
    const PrintRun run = Run("print Office --out " + QuotedForShell(c.out.string()));
    EXPECT_EQ(run.status, 1) << c.out;
    const std::string failure = FailureOf(run);
    EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    EXPECT_FALSE(fs::exists(c.mustNotExist)) << c.out;
  }
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PrintCommandTest, AnUnknownPrinterIsRefusedBeforeAnythingIsWritten) {
  const fs::path job = work_ / "nowhere.pxl";
  const PrintRun run = Run("print Nowhere --out " + QuotedForShell(job.string()));
  EXPECT_EQ(run.status, 1);
  const std::string failure = FailureOf(run);
  EXPECT_NE(failure.find("opening the printer"), std::string::npos) << failure;
  EXPECT_NE(failure.find("ERROR_INVALID_PRINTER_NAME"), std::string::npos) << failure;
  EXPECT_FALSE(fs::exists(job));
}

// A PostScript job's pages are rendered beside it, one picture a page, each written as every
// output is (a picture's name that is a link writes the link's target); pictures of an
// earlier, longer job of that name go. A job written into a device has none. Without
// Ghostscript the report says so.
TEST_F(PrintCommandTest, APostScriptJobIsPicturedPageByPage) {
  if (!PostScriptModelBuilt()) GTEST_SKIP() << "the PostScript test model is not built";
  const fs::path job = work_ / "office.ps";
  std::ofstream(work_ / "office-3.png") << "a file of the user's with a picture's name";
  fs::create_symlink("linked-2.png", work_ / "office-2.png");
  const PrintRun run = Run("print 'Office PS' --pages 2 --out " + QuotedForShell(job.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  const nlohmann::json result = run.Result();
  EXPECT_EQ(result["writer"], "PostScript");
  EXPECT_EQ(result["pages"], 2);
  EXPECT_EQ(result["pictures"], nlohmann::json::array({(work_ / "office-1.png").string(),
                                                       (work_ / "office-2.png").string()}));
  // Letter pages at 100 dots per inch, with ink on them.
  for (const char* picture : {"office-1.png", "office-2.png"}) {
    std::string problem;
    const std::unique_ptr<plat::GdiBitmap> page = plat::PngFile::Load((work_ / picture).string(), problem);
    ASSERT_NE(page, nullptr) << picture << ": " << problem;
    EXPECT_EQ(page->Width(), 850) << picture;
    EXPECT_EQ(page->Height(), 1100) << picture;
    int inked = 0;
    for (int y = 0; y < page->Height(); ++y) {
      for (int x = 0; x < page->Width(); ++x) inked += page->Get(x, y) != plat::kWhitePixel ? 1 : 0;
    }
    EXPECT_GT(inked, 1000) << picture << " is blank";
  }
  EXPECT_EQ(::test::ReadHostFileText(work_ / "office-3.png"), "a file of the user's with a picture's name");
  EXPECT_EQ(result["pictures kept, not of this job"], nlohmann::json::array({(work_ / "office-3.png").string()}));
  EXPECT_TRUE(fs::is_symlink(work_ / "office-2.png"));
  EXPECT_TRUE(fs::is_regular_file(work_ / "linked-2.png"));

  fs::create_symlink("/dev/null", work_ / "null.ps");
  const PrintRun discarded = Run("print 'Office PS' --pages 1 --out " + QuotedForShell((work_ / "null.ps").string()));
  ASSERT_EQ(discarded.status, 0) << discarded.out << discarded.errors;
  EXPECT_NE(discarded.Result()["pictures"].get<std::string>().find("went into a descriptor, a device or a FIFO"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(work_ / "null.ps"));
  EXPECT_FALSE(fs::exists(work_ / "null-1.png"));

  const fs::path empty = work_ / "no-programs";
  fs::create_directories(empty);
  const PrintRun blind = Run("print 'Office PS' --out " + QuotedForShell(job.string()), "PATH=" + QuotedForShell(empty.string()));
  ASSERT_EQ(blind.status, 0) << blind.out << blind.errors;
  EXPECT_NE(blind.Result()["pictures"].get<std::string>().find("Ghostscript (gs) is not installed"), std::string::npos);
  EXPECT_TRUE(fs::exists(job));
  EXPECT_FALSE(fs::exists(work_ / "office-1.png")) << "a picture of the earlier job stayed beside the new one";

  // A job Ghostscript refuses fails the command with Ghostscript's error, and the run that
  // fails leaves the job and its pictures as they were.
  const fs::path programs = work_ / "programs";
  fs::create_directories(programs);
  {
    std::ofstream refusing(programs / "gs");
    refusing << "#!/bin/sh\necho 'GPL Ghostscript: a banner'\necho 'Error: /undefined in O'\n"
                ": > \"$(echo \"$7\" | sed 's/-sOutputFile=//; s/%d/1/')\"\nexit 1\n";
  }
  fs::permissions(programs / "gs", fs::perms::owner_all);
  const PrintRun refused = Run("print 'Office PS' --out " + QuotedForShell(job.string()),
                               "PATH=" + QuotedForShell(programs.string() + ":/usr/bin:/bin"));
  EXPECT_EQ(refused.status, 1) << refused.out << refused.errors;
  const std::string failure = FailureOf(refused);
  EXPECT_NE(failure.find("rendering the job's pages with Ghostscript"), std::string::npos) << failure;
  EXPECT_NE(failure.find("gs ended with status 1: Error: /undefined in O"), std::string::npos) << failure;
  EXPECT_TRUE(fs::exists(job));
  EXPECT_FALSE(fs::exists(work_ / "office-1.png"));
}

// The picture with a record of the text, as drvhost writes records.
std::string Recorded(const std::string& picture, const std::string& record) {
  const std::vector<uint8_t> chunk = plat::PngTextChunk::Chunk(PictureRecord::kKeyword, record);
  return picture.substr(0, 33) + std::string(chunk.begin(), chunk.end()) + picture.substr(33);
}

// Which files named as a page's picture (<job's stem>-<N>.png) a PostScript job removes
// beyond its own pages: only those whose record shows drvhost wrote them as that page of a
// job in that folder. A user's files, a copy of another job's picture, a picture moved to
// another page's name, a picture without a record or with the record of an earlier build
// (which names the job file alone) and a link stay, and the report names each as not of
// this job; a name drvhost never writes (k-02.png, k-0.png) stays unnamed. A job file without an extension (`photo`) keeps a user's photo-2.png.
TEST_F(PrintCommandTest, OnlyPicturesThisToolWroteForTheJobAreRemoved) {
  if (!PostScriptModelBuilt()) GTEST_SKIP() << "the PostScript test model is not built";
  const fs::path folder = work_ / "jobs";
  fs::create_directories(folder);
  const auto print = [&](const std::string& job, int pages) {
    const PrintRun run = Run("print 'Office PS' --pages " + std::to_string(pages) + " --out " +
                             QuotedForShell((folder / job).string()));
    EXPECT_EQ(run.status, 0) << run.out << run.errors;
    return run.status == 0 ? run.Result() : nlohmann::json::object();
  };
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  };
  const auto listed = [&](std::initializer_list<const char*> names) {
    nlohmann::json paths = nlohmann::json::array();
    for (const char* name : names) paths.push_back((folder / name).string());
    return paths;
  };

  write("photo-2.png", "MINE");
  const nlohmann::json photo = print("photo", 1);
  EXPECT_EQ(photo["pictures"], listed({"photo-1.png"}));
  EXPECT_EQ(photo["earlier pictures removed"], listed({}));
  EXPECT_EQ(photo["pictures kept, not of this job"], listed({"photo-2.png"}));
  EXPECT_EQ(::test::ReadHostFileText(folder / "photo-2.png"), "MINE");

  ASSERT_FALSE(print("k.ps", 3).empty());
  const std::string picture = ::test::ReadHostFileText(folder / "k-2.png");
  // The record follows the signature and the header chunk; the same picture without it is
  // one as builds before records wrote it.
  const std::string record = "page 2 of " + (fs::canonical(folder) / "k.ps").string();
  const size_t recordAt = picture.find("tEXtdrvhost") - 4;
  ASSERT_EQ(recordAt, 33u);
  const size_t recordSize = 12 + std::string_view("drvhost").size() + 1 + record.size();
  ASSERT_EQ(picture.substr(recordAt + 8, recordSize - 12), "drvhost" + std::string(1, '\0') + record);
  const std::string unrecorded = picture.substr(0, recordAt) + picture.substr(recordAt + recordSize);
  const struct {
    const char* name;
    std::string bytes;  // empty: a link to k-1.png
  } users[] = {
      {"k-7.png", "MINE"},
      {"k-02.png", "MINE"},
      {"k-0.png", "MINE"},
      {"k-100.png", "MINE"},
      {"k-5.png", ::test::ReadHostFileText(folder / "photo-1.png")},  // another job's picture
      {"k-6.png", picture},                                           // page 2's picture, renamed
      {"k-8.png", unrecorded},
      {"k-4.png", Recorded(unrecorded, "page 4 of k.ps")},  // as earlier builds recorded it
      {"k-9.png", ""},
  };
  for (const auto& user : users) {
    if (user.bytes.empty()) {
      fs::create_symlink("k-1.png", folder / user.name);
    } else {
      write(user.name, user.bytes);
    }
  }

  const nlohmann::json again = print("k.ps", 1);
  EXPECT_EQ(again["pictures"], listed({"k-1.png"}));
  EXPECT_EQ(again["earlier pictures removed"], listed({"k-2.png", "k-3.png"}));
  EXPECT_EQ(again["pictures kept, not of this job"],
            listed({"k-100.png", "k-4.png", "k-5.png", "k-6.png", "k-7.png", "k-8.png", "k-9.png"}));
  EXPECT_FALSE(fs::exists(folder / "k-2.png"));
  EXPECT_FALSE(fs::exists(folder / "k-3.png"));
  for (const auto& user : users) {
    if (user.bytes.empty()) {
      EXPECT_TRUE(fs::is_symlink(folder / user.name)) << user.name;
    } else {
      EXPECT_TRUE(::test::ReadHostFileText(folder / user.name) == user.bytes) << user.name;
    }
  }
  const std::string first = ::test::ReadHostFileText(folder / "k-1.png");
  EXPECT_EQ(PictureRecord::Of(std::span(reinterpret_cast<const uint8_t*>(first.data()), first.size())),
            PictureRecord((fs::canonical(folder) / "k.ps").string(), 1));
}

// Every page Ghostscript outputs gets its picture, or the run fails naming the page and why,
// and commits nothing: a Ghostscript that leaves a page's picture out, one that ends with a
// failure and says nothing, one ended by a signal, and one that ends with 0 without saying
// how many pages it output (as a Ghostscript that rendered nothing would). The earlier job
// and its picture keep their bytes, and nothing else is left beside them.
TEST_F(PrintCommandTest, EveryPagesPictureIsMadeOrTheRunFailsNamingThePage) {
  if (!PostScriptModelBuilt()) GTEST_SKIP() << "the PostScript test model is not built";
  const fs::path folder = work_ / "jobs";
  const fs::path job = folder / "k.ps";
  const struct {
    const char* name;
    std::string script;
    fs::path where;
    std::string why;
  } cases[] = {
      {"leaves out page 2", "gs \"$@\" || exit\nrm \"$(picture 2 \"$@\")\"\n", folder / "k-2.png",
       "Ghostscript output 3 pages but made no picture of page 2"},
      {"ends with status 1, saying nothing", "exit 1\n", job, "gs ended with status 1 and said nothing"},
      {"is killed", "kill -KILL $$\n", job, "gs was ended by signal 9 (Killed) and said nothing"},
      {"ends with 0, saying nothing", "exit 0\n", job,
       "Ghostscript did not say how many pages it output: gs ended with status 0 and said nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(job) << "an earlier job";
    std::ofstream(folder / "k-1.png") << "an earlier picture";
    const PrintRun run = Run("print 'Office PS' --pages 3 --out " + QuotedForShell(job.string()), FakeGhostscript(c.script));
    EXPECT_EQ(run.status, 1) << run.out << run.errors;
    const nlohmann::json failure = nlohmann::json::parse(run.out).value("failure", nlohmann::json::object());
    EXPECT_EQ(failure.value("what", ""), "rendering the job's pages with Ghostscript") << failure;
    EXPECT_EQ(failure.value("where", ""), c.where.string()) << failure;
    EXPECT_EQ(failure.value("why", ""), c.why) << failure;
    EXPECT_EQ(::test::ReadHostFileText(job), "an earlier job");
    EXPECT_EQ(::test::ReadHostFileText(folder / "k-1.png"), "an earlier picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  }
}

// A job whose name holds a byte of no UTF-8 character gets every page's picture under its
// own name: Ghostscript is given names of its own, which it keeps.
TEST_F(PrintCommandTest, AJobNamedWithANonUtf8ByteGetsEveryPagesPicture) {
  if (!PostScriptModelBuilt()) GTEST_SKIP() << "the PostScript test model is not built";
  const fs::path job = work_ / "j\xff.ps";
  const PrintRun run = Run("print 'Office PS' --pages 2 --out " + QuotedForShell(job.string()));
  ASSERT_EQ(run.status, 0) << run.out << run.errors;
  EXPECT_EQ(run.Result()["pictures"].size(), 2u) << run.out;
  for (int page = 1; page <= 2; ++page) {
    const std::string picture = ::test::ReadHostFileText(work_ / ("j\xff-" + std::to_string(page) + ".png"));
    EXPECT_EQ(PictureRecord::Of(std::span(reinterpret_cast<const uint8_t*>(picture.data()), picture.size())),
              PictureRecord((fs::canonical(work_) / "j\xff.ps").string(), page));
  }
  EXPECT_FALSE(fs::exists(work_ / "j\xff-3.png"));
}

// A Ghostscript that renders long is waited for as long as it takes, and the run says once,
// on standard error, that it waits for it and for which page. The stand-in makes the first
// page's picture, then holds until the test lets it go (a FIFO the test opens), then
// renders as Ghostscript does.
TEST_F(PrintCommandTest, ARunSaysOnceThatItWaitsForGhostscriptAndForWhichPage) {
  if (!PostScriptModelBuilt()) GTEST_SKIP() << "the PostScript test model is not built";
  const fs::path release = work_ / "release";
  ASSERT_EQ(mkfifo(release.c_str(), 0600), 0);
  const fs::path job = work_ / "slow.ps";
  const std::string path = FakeGhostscript("printf '\\211PNG' >\"$(picture 1 \"$@\")\"\ncat " +
                                           QuotedForShell(release.string()) + " >/dev/null\nexec gs \"$@\"\n");
  ::test::WatchedProgram run({.words = {"/bin/sh", "-c",
                                        "exec env " + path + " " + QuotedForShell(::test::DrvhostProgram()) +
                                            " --state " + QuotedForShell((work_ / "state").string()) +
                                            " print 'Office PS' --pages 2 --out " + QuotedForShell(job.string())},
                              .out = work_ / "slow-out.txt"});
  const std::string notice = "drvhost: waiting for Ghostscript (gs, process ";
  ASSERT_TRUE(run.WaitFor(" (Ctrl-C ends the run)\n")) << run.Said();
  EXPECT_NE(run.Said().find(notice), std::string::npos) << run.Said();
  // The notice names the page after the pictures made when it is said: page 2 once the
  // stand-in has written page 1's, page 1 on a machine too busy to have run it that far.
  const auto names = [&](int page) {
    return run.Said().find("), which renders page " + std::to_string(page) + " of " + job.string() +
                           " (Ctrl-C ends the run)\n") != std::string::npos;
  };
  EXPECT_TRUE(names(2) || names(1)) << run.Said();
  int writer = -1;
  ASSERT_TRUE(::test::PollUntil([&] { return (writer = ::open(release.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }))
      << "the stand-in never came to wait for the test";
  ::close(writer);
  const int status = run.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << run.Said();
  EXPECT_EQ(run.Said().find(notice), run.Said().rfind(notice)) << "said more than once:\n" << run.Said();
  for (const char* picture : {"slow-1.png", "slow-2.png"}) {
    EXPECT_EQ(::test::ReadHostFileText(work_ / picture).substr(1, 3), "PNG") << picture;
  }
}

// A page's picture goes with a later, shorter job only in the folder it was written into:
// a copy of it in another folder stays beside that folder's job of the same name, and is
// named as not of this job; the folder named through a link is the same folder.
TEST_F(PrintCommandTest, ACopyOfAPictureInAnotherFolderStays) {
  if (!PostScriptModelBuilt()) GTEST_SKIP() << "the PostScript test model is not built";
  const fs::path pa = work_ / "pa";
  const fs::path pb = work_ / "pb";
  fs::create_directories(pa);
  fs::create_directories(pb);
  ASSERT_EQ(RunIn(pa, "print 'Office PS' --pages 3 --out k.ps").status, 0);
  fs::copy_file(pa / "k-3.png", pb / "k-3.png");
  const std::string copy = ::test::ReadHostFileText(pb / "k-3.png");

  const PrintRun other = RunIn(pb, "print 'Office PS' --pages 1 --out k.ps");
  ASSERT_EQ(other.status, 0) << other.out << other.errors;
  EXPECT_TRUE(::test::ReadHostFileText(pb / "k-3.png") == copy) << "the copy was removed or changed";
  EXPECT_EQ(other.Result()["earlier pictures removed"], nlohmann::json::array());
  EXPECT_EQ(other.Result()["pictures kept, not of this job"], nlohmann::json::array({(pb / "k-3.png").string()}));

  fs::create_directory_symlink("pa", work_ / "linked");
  const PrintRun own = Run("print 'Office PS' --pages 1 --out " + QuotedForShell((work_ / "linked" / "k.ps").string()));
  ASSERT_EQ(own.status, 0) << own.out << own.errors;
  EXPECT_EQ(own.Result()["earlier pictures removed"],
            nlohmann::json::array({(work_ / "linked" / "k-2.png").string(), (work_ / "linked" / "k-3.png").string()}));
  EXPECT_FALSE(fs::exists(pa / "k-2.png"));
  EXPECT_FALSE(fs::exists(pa / "k-3.png"));
}

// A driver installed from a medium without the print module cannot print, and says why.
TEST_F(PrintCommandTest, APrinterWhoseDriverLacksThePrintModuleSaysSo) {
  // A fresh machine: the driver folder of the installed one holds the print module.
  fs::remove_all(work_ / "state");
  const fs::path medium = work_ / "medium";
  fs::create_directories(medium);
  for (const char* module : {"Z410UI.DLL", "Z410RES.DLL"}) {
    fs::create_symlink(fs::path(::test::ModuleDir()) / module, medium / module);
  }
  // A medium the build made without the print module: its catalogue does not list it (with
  // the build's own catalogue, which does, the install is refused).
  ASSERT_TRUE(drvhosttest::WriteCatalogue(medium));
  const PrintRun install = Run("--modules " + QuotedForShell(medium.string()) + " install --model z410 --name Bare");
  ASSERT_EQ(install.status, 0) << install.out << install.errors;
  const fs::path job = work_ / "bare.pxl";
  const PrintRun run = Run("print Bare --out " + QuotedForShell(job.string()));
  EXPECT_EQ(run.status, 1);
  const std::string failure = FailureOf(run);
  EXPECT_NE(failure.find("loading the print module"), std::string::npos) << failure;
  EXPECT_NE(failure.find("Z410JOB.DLL"), std::string::npos) << failure;
  EXPECT_FALSE(fs::exists(job));
}

}  // namespace
