// A page file that changes in the spool folder between its spooling and its replay
// (another program writes it, a full disk cuts it): the page replays exactly as spooled,
// or the replay fails with the unreadable status; a page's content never silently goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/spooling/GBookletFilter.h"
#include "pipeline/filters/spooling/GReverseFilter.h"
#include "pipeline/filters/spooling/SpoolingFixture.h"
#include "pipeline/graphics/GRectangleGraphic.h"
#include "platform/files/CRuntimeFiles.h"

namespace pipeline::test {
namespace {

constexpr int kPages = 4;
constexpr int kRectanglesPerPage = 60;

// Writes down what a printer would print: each page's number and every rectangle's bounds.
class PrintingPeripheral : public GPeripheral {
 public:
  uint16_t StartPage(GPageStart* start) override {
    printed += "[" + std::to_string(AttributeAccess::Number(start->GetState(), kPageNumberId).value_or(0));
    return 0;
  }
  uint16_t EndPage(GPageEnd*) override {
    printed += "]";
    return 0;
  }
  uint16_t DrawRectangle(GRectangleGraphic* rectangle) override {
    const GRect bounds = rectangle->BoundingBox();
    printed += " " + std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," +
               std::to_string(bounds.right) + "," + std::to_string(bounds.bottom);
    return 0;
  }
  std::string printed;
};

// The page numbers printed and the count of their rectangles, for a failure's message.
std::string Pages(const std::string& printed) {
  std::string pages;
  for (size_t at = printed.find('['); at != std::string::npos; at = printed.find('[', at + 1)) {
    const size_t end = printed.find(']', at);
    const std::string page = printed.substr(at, end - at);
    pages += page.substr(0, page.find(' ')) + ":" + std::to_string(std::count(page.begin(), page.end(), ' ')) + "] ";
  }
  return pages;
}

struct Replay {
  std::string printed;
  uint16_t status = 0;
};

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  FILE* file = plat::fopen(name.c_str(), "rb");
  for (int c; file != nullptr && (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  if (file != nullptr) std::fclose(file);
  return bytes;
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* file = plat::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr) << name;
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  std::fclose(file);
}

// A way of damaging a page file: what it holds afterwards, from what it held and the file
// of another page of the job.
struct Damage {
  std::string what;
  std::function<std::vector<uint8_t>(const std::vector<uint8_t>& page, const std::vector<uint8_t>& other)> make;
  bool removes = false;
};

std::vector<Damage> Damages(size_t pageSize) {
  std::vector<Damage> damages = {
      {"removed", [](const auto&, const auto&) { return std::vector<uint8_t>(); }, true},
      {"replaced by 12 bytes", [](const auto&, const auto&) { return std::vector<uint8_t>(12, 0x5A); }},
      {"replaced by another page's file", [](const auto&, const auto& other) { return other; }},
      {"appended to", [](const auto& page, const auto&) {
         std::vector<uint8_t> longer = page;
         longer.insert(longer.end(), 64, 0);
         return longer;
       }},
  };
  for (const size_t kept : {size_t{0}, size_t{12}, size_t{300}, pageSize / 2, pageSize - 1}) {
    damages.push_back({"cut to " + std::to_string(kept) + " bytes", [kept](const auto& page, const auto&) {
                         return std::vector<uint8_t>(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(kept));
                       }});
  }
  // Bytes flipped over the whole file: the space manager's header and free list, the
  // B-tree's nodes, the records and the index.
  std::vector<size_t> positions = {0, 4, 8, 12, 20, 100, 280, pageSize - 1};
  for (size_t step = 1; step < 40; ++step) positions.push_back(pageSize * step / 40);
  for (const size_t at : positions) {
    damages.push_back({"byte " + std::to_string(at) + " flipped", [at](const auto& page, const auto&) {
                         std::vector<uint8_t> flipped = page;
                         flipped[at] ^= 0x41;
                         return flipped;
                       }});
  }
  return damages;
}

class DamagedSpoolTest : public SpoolingTest {
 protected:
  // Spools a job of numbered pages of rectangles through the filter and answers the
  // document it emits.
  GCommandRef SpoolJob(GPeripheral& filter, int32_t switchId) {
    GCommandRef started = Put(filter, new GDocumentStart(u"doc", "job", u"out", &driver, DocumentState({{switchId, 1}}), 0));
    for (int page = 1; page <= kPages; ++page) {
      GCommandRef start = Put(filter, new GPageStart(PageState(static_cast<int16_t>(page)), 0));
      for (int i = 0; i < kRectanglesPerPage; ++i) {
        const auto at = static_cast<int16_t>(page * 100 + i);
        GCommandRef drawn = Put(filter, new GRectangleGraphic(GRect{at, static_cast<int16_t>(i), at, 7}, nullptr, 0));
      }
      GCommandRef end = Put(filter, new GPageEnd());
    }
    return Put(filter, new GDocumentEnd());
  }

  static Replay Print(const GCommandRef& document) {
    PrintingPeripheral printer;
    GCommandRef result(printer.PutCommand(document.Get()));
    const auto* error = dynamic_cast<const GErrorCommand*>(result.Get());
    return Replay{printer.printed, error != nullptr ? error->ErrorCode() : uint16_t{0}};
  }

  static std::string SpoolPath(const std::u16string& name) { return "C:\\spool\\" + std::string(name.begin(), name.end()); }

  // The page files of the spool folder (the font files are the job driver's, which saves
  // none here).
  static std::vector<std::string> PageFiles() {
    std::vector<std::string> files;
    for (const std::u16string& name : SpoolFiles()) files.push_back(SpoolPath(name));
    return files;
  }
};

TEST_F(DamagedSpoolTest, ADamagedPageReplaysExactlyOrFailsTheJob) {
  struct Job {
    const char* name;
    std::function<std::unique_ptr<GPeripheral>()> filter;
    int32_t switchId;
  };
  const Job jobs[] = {
      {"reverse order", [] { return std::make_unique<GReverseFilter>(); }, attr::kPageOrder},
      {"booklet", [] { return std::make_unique<GBookletFilter>(); }, attr::kBookletPrintingChoice},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.name);
    std::string whole;
    {
      auto filter = job.filter();
      const Replay undamaged = Print(SpoolJob(*filter, job.switchId));
      ASSERT_EQ(undamaged.status, 0);
      whole = undamaged.printed;
      ASSERT_EQ(std::count(whole.begin(), whole.end(), '['), kPages) << whole;
    }
    ASSERT_TRUE(SpoolFiles().empty());
    size_t pageSize = 0;
    {
      auto filter = job.filter();
      const GCommandRef document = SpoolJob(*filter, job.switchId);
      ASSERT_FALSE(PageFiles().empty());
      pageSize = ReadFile(PageFiles()[0]).size();
    }
    ASSERT_GT(pageSize, 1000u);
    int failed = 0;
    for (const Damage& damage : Damages(pageSize)) {
      SCOPED_TRACE(damage.what);
      auto filter = job.filter();
      const GCommandRef document = SpoolJob(*filter, job.switchId);
      const std::vector<std::string> files = PageFiles();
      ASSERT_EQ(files.size(), static_cast<size_t>(kPages));
      // The second page spooled; another page's file for the replacement.
      const std::vector<uint8_t> page = ReadFile(files[1]);
      ASSERT_EQ(page.size(), pageSize);
      const std::vector<uint8_t> damaged = damage.make(page, ReadFile(files[2]));
      if (damage.removes) {
        ASSERT_EQ(plat::remove(files[1].c_str()), 0);
      } else {
        WriteFile(files[1], damaged);
      }
      const Replay replay = Print(document);
      if (replay.status == 0) {
        EXPECT_TRUE(replay.printed == whole) << "a replay that answers success prints every page as spooled, not "
                                             << Pages(replay.printed);
      } else {
        EXPECT_EQ(replay.status, GCommandCompositeOnDisk::kUnreadable);
        ++failed;
      }
      if (!damage.removes && damaged != page) {
        EXPECT_EQ(ReadFile(files[1]), damaged) << "the damaged file is left as found";
      }
    }
    EXPECT_GT(failed, 0);
    EXPECT_TRUE(SpoolFiles().empty()) << "every page file goes with its job";
  }
}

}  // namespace
}  // namespace pipeline::test
