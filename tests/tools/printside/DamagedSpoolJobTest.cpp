// Spool files changed by another program between their spooling and their replay, on every
// combination of the page filters that spool pages: the job prints byte for byte what it
// prints undamaged, or fails with the unreadable status and its reason and leaves neither
// its file nor a spool file. A page's file (the second page spooled) is damaged at each
// time it is opened to be read, one job each: the filters read a page's start and end,
// copy it for a repeat and replay it at different opens. A page's font file (the first
// page's) is damaged the first time it is opened after it was written.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FilterChainFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "platform/files/CRuntimeFiles.h"
#include "platform/files/FileFaults.h"
#include "platform/system/Clock.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace printsidetest {
namespace filterjob {
namespace {

using Bytes = std::vector<uint8_t>;

std::optional<Bytes> ReadSpoolFile(const std::string& name) {
  FILE* file = plat::fopen(name.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  Bytes bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(file);
  return bytes;
}

bool WriteSpoolFile(const std::string& name, const Bytes& bytes) {
  FILE* file = plat::fopen(name.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// What a spool file holds after the damage, from what it held and another spool file of
// its kind; none when the damage removes it.
struct Damage {
  const char* what;
  std::function<std::optional<Bytes>(const Bytes& file, const Bytes& other)> make;
};

Bytes Flipped(Bytes bytes, size_t at, size_t count) {
  for (size_t i = at; i < at + count && i < bytes.size(); ++i) bytes[i] ^= 0x41;
  return bytes;
}

const Damage kDamages[] = {
    {"removed", [](const Bytes&, const Bytes&) { return std::optional<Bytes>(); }},
    {"emptied", [](const Bytes&, const Bytes&) { return std::optional<Bytes>(Bytes()); }},
    {"replaced by 12 bytes", [](const Bytes&, const Bytes&) { return std::optional<Bytes>(Bytes(12, 0x5A)); }},
    {"replaced by another spool file", [](const Bytes&, const Bytes& other) { return std::optional<Bytes>(other); }},
    {"cut in half", [](const Bytes& file, const Bytes&) {
       return std::optional<Bytes>(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2)));
     }},
    {"3 bytes flipped at 16", [](const Bytes& file, const Bytes&) { return std::optional<Bytes>(Flipped(file, 16, 3)); }},
    {"a byte flipped in the middle",
     [](const Bytes& file, const Bytes&) { return std::optional<Bytes>(Flipped(file, file.size() / 2, 1)); }},
};

enum class SpoolFile { kPage, kFonts };

const char* NameOf(SpoolFile kind) { return kind == SpoolFile::kPage ? "the second page's file" : "the first page's font file"; }

// Plays another program in the spool folder: the chosen spool file is damaged at the given
// reading, counting the times it is opened once it holds something, other than to be
// written anew (a reading beyond the last leaves it whole, and counts them). Page files
// are the ".tmp" files, the font files the others; each kind is numbered in the order its
// files were first opened, which is the order the pages were spooled in.
class SpoolDamager {
 public:
  SpoolDamager(SpoolFile kind, size_t number, size_t reading, const Damage& damage)
      : kind_(kind), number_(number), reading_(reading), damage_(damage) {
    plat::Current<plat::FileFaults>().BeforeOpen(
        [this](std::u16string_view path, std::string_view mode) { Opening(plat::ToUtf8(std::u16string(path)), mode); });
  }
  ~SpoolDamager() { plat::Current<plat::FileFaults>().BeforeOpen(nullptr); }
  SpoolDamager(const SpoolDamager&) = delete;
  SpoolDamager& operator=(const SpoolDamager&) = delete;

  bool Damaged() const { return damaged_; }
  size_t Readings() const { return readings_; }

 private:
  void Opening(const std::string& path, std::string_view mode) {
    if (damaged_ || !path.starts_with("C:\\JobSpool\\") || path.ends_with(".tmp") != (kind_ == SpoolFile::kPage)) {
      return;
    }
    if (std::find(seen_.begin(), seen_.end(), path) == seen_.end()) seen_.push_back(path);
    if (seen_.size() < number_ || seen_[number_ - 1] != path || mode.starts_with("w")) return;
    const std::optional<Bytes> held = ReadSpoolFile(path);
    if (!held || held->empty() || ++readings_ < reading_) return;
    const std::optional<Bytes> damaged = damage_.make(*held, OtherThan(path));
    damaged_ = damaged ? WriteSpoolFile(path, *damaged) : plat::remove(path.c_str()) == 0;
  }

  // What the first other file of the kind holds (nothing when there is none).
  Bytes OtherThan(const std::string& path) const {
    const auto other = std::find_if(seen_.begin(), seen_.end(), [&](const std::string& name) { return name != path; });
    return other == seen_.end() ? Bytes() : ReadSpoolFile(*other).value_or(Bytes());
  }

  SpoolFile kind_;
  size_t number_;
  size_t reading_;
  size_t readings_ = 0;
  const Damage& damage_;
  std::vector<std::string> seen_;
  bool damaged_ = false;
};

struct Combination {
  const char* what;
  SettingsEdit edit;
};

// The combinations of the filters that spool a model's pages: each spools at least two
// pages with their fonts.
std::vector<Combination> SpoolingCombinations() {
  const SettingsEdit reverse = Printing({{attr::kPageOrder, 1}});
  const SettingsEdit booklet = Chosen({{attr::kBookletPrintingChoice, 1}});
  return {
      {"reverse order", reverse},
      {"booklet", booklet},
      {"collated copies", Copies(2, 1)},
      {"reverse order, collated copies", Copies(2, 1, {reverse})},
      {"reverse order, uncollated copies", Copies(2, 0, {reverse})},
      {"booklet, copies", Copies(2, 0, {booklet})},
      {"booklet, collated copies", Copies(2, 1, {booklet})},
      {"reverse order, 2-up", [reverse](GAttributeComposite& settings) {
         reverse(settings);
         Chosen({{attr::kNUpChoice, 2}})(settings);
       }},
  };
}

class DamagedSpoolJobTest : public FilterChainJobTest, public ::testing::WithParamInterface<const char*> {
 protected:
  static constexpr int32_t kPages = 4;

  std::string Model() const override { return GetParam(); }

  // The job's accounting stamp holds the time to the second: the clock stands still, so
  // that a job printed again is byte-equal to the first.
  void SetUp() override {
    FilterChainJobTest::SetUp();
    plat::Current<plat::Clock>().SetManual(std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{5});
  }

  // Prints every combination undamaged, then with each damage of each spool file.
  void PrintEveryDamage(const std::vector<Combination>& combinations) {
    const std::string path = OutputPath("job.prn");
    for (const Combination& combination : combinations) {
      SCOPED_TRACE(combination.what);
      const Bytes devMode = DevMode(combination.edit);
      const size_t pageReadings = PageFileReadings(devMode, path);
      const std::string whole = ReadHostFile(path);
      for (size_t reading = 1; reading <= pageReadings; ++reading) {
        for (const Damage& damage : kDamages) {
          SCOPED_TRACE(std::string(NameOf(SpoolFile::kPage)) + " at reading " + std::to_string(reading) + " " +
                       damage.what);
          ExpectExactOrRefused(devMode, whole, SpoolDamager(SpoolFile::kPage, 2, reading, damage));
        }
      }
      for (const Damage& damage : kDamages) {
        SCOPED_TRACE(std::string(NameOf(SpoolFile::kFonts)) + " " + damage.what);
        ExpectExactOrRefused(devMode, whole, SpoolDamager(SpoolFile::kFonts, 1, 1, damage));
      }
    }
  }

  // Prints the job undamaged into the file; how many times the second page's file was
  // opened to be read.
  size_t PageFileReadings(const Bytes& devMode, const std::string& path) {
    const SpoolDamager counter(SpoolFile::kPage, 2, SIZE_MAX, kDamages[0]);
    const printside::SampleOutcome undamaged = Print(printer_, kPages, path, devMode);
    EXPECT_TRUE(undamaged.printed) << undamaged.error;
    EXPECT_GT(counter.Readings(), 0u) << "the job spooled the page and read it again";
    return counter.Readings();
  }

  void ExpectExactOrRefused(const Bytes& devMode, const std::string& whole, const SpoolDamager& damager) {
    const std::string path = OutputPath("job.prn");
    std::filesystem::remove(path);
    const printside::SampleOutcome outcome = Print(printer_, kPages, path, devMode);
    ASSERT_TRUE(damager.Damaged()) << "the job spooled the file and opened it again";
    if (outcome.printed) {
      EXPECT_TRUE(ReadHostFile(path) == whole) << "a job that answers success prints every page as spooled";
    } else {
      EXPECT_NE(outcome.error.find("a spooled page could not be read back"), std::string::npos) << outcome.error;
      EXPECT_NE(outcome.error.find("(status " + std::to_string(GCommandCompositeOnDisk::kUnreadable) + ")"),
                std::string::npos)
          << outcome.error;
      EXPECT_FALSE(std::filesystem::exists(path)) << "a failed job leaves no file";
    }
    EXPECT_TRUE(SpoolFolderEntries().empty()) << "every spool file goes with its job";
  }
};

TEST_P(DamagedSpoolJobTest, EveryDamagedSpoolFilePrintsExactlyOrFailsTheJob) {
  PrintEveryDamage(SpoolingCombinations());
}

INSTANTIATE_TEST_SUITE_P(Writers, DamagedSpoolJobTest, ::testing::Values("z410c", "z410ps", "z410pcl5"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Two-sided printing by hand on the Z410, which has no duplexing unit, once an
// administrator has turned manual duplex on: its two passes are spooled pages too.
class DamagedManualDuplexJobTest : public DamagedSpoolJobTest {};

TEST_P(DamagedManualDuplexJobTest, EveryDamagedSpoolFilePrintsExactlyOrFailsTheJob) {
  ChangePrinterData(attr::kPhysicalSettings,
                    [](MPersistentObject& physical) { AttributeAccess::PutValue(physical, attr::kManualDuplex, 3); });
  PrintEveryDamage({{"manual duplex", Printing({{attr::kDuplex, 2}})}});
}

INSTANTIATE_TEST_SUITE_P(WithoutDuplexingUnit, DamagedManualDuplexJobTest, ::testing::Values("z410"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace filterjob
}  // namespace printsidetest
