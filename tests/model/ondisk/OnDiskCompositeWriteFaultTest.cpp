// The on-disk composite under failing writes: each run fails one write of the
// scenario (or gives the disk ever more room), and the file, closed without a fault and
// opened again, must hold every object whose store, take or replacement succeeded, and
// every object stored before an operation that failed.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/TestLeaf.h"
#include "model/core/MCountedRef.h"
#include "model/core/MPersistentComposite.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"
#include "platform/files/FileFaults.h"
#include "platform/system/World.h"
#include "support/SandboxFileTest.h"

namespace model::test {
namespace {

using Kind = plat::FileFaults::Kind;

plat::FileFaults& Faults() { return plat::Current<plat::FileFaults>(); }

void Disarm() {
  for (Kind kind : {Kind::Write, Kind::ShortWrite, Kind::Close, Kind::Rename}) Faults().Fail(kind, 0);
  Faults().SetFreeSpace(std::nullopt);
}

uint16_t LeafValueOf(const MCountedRef& object) {
  auto* leaf = dynamic_cast<TestLeaf*>(object.Get());
  return leaf != nullptr ? leaf->Value() : 0xFFFF;
}

class OnDiskCompositeWriteFaultTest : public plat::test::SandboxFileTest {
 protected:
  // Stored objects by id: the value of a leaf, 0xFFFF for the stored composite.
  using Contents = std::map<int32_t, uint16_t>;

  std::unique_ptr<MPersistentCompositeOnDisk> Open() {
    return std::make_unique<MPersistentCompositeOnDisk>(OLWString(path_.c_str(), OLWString::ascii), 0, 0);
  }

  void MakeBaseFile() {
    auto composite = Open();
    for (uint16_t value = 1; value <= 20; ++value) {
      composite->StoreObject(MCountedRef(new TestLeaf(value, value)));
      base_[value] = value;
    }
    auto* tree = new MPersistentComposite(50);
    for (uint16_t value = 0; value < 3; ++value) tree->Add(new TestLeaf(60 + value, 600 + value));
    composite->StoreObject(MCountedRef(tree));
    base_[50] = 0xFFFF;
    ASSERT_EQ(composite->HasError(), 0);
    composite.reset();
    image_ = FileBytes();
  }

  // Stores, takes and replacements, each recorded in `contents` only when it succeeded,
  // with the fault armed; the close that follows runs without it. Answers whether the
  // fault was met.
  bool RunOperations(Contents& contents, const std::function<bool()>& met) {
    int failures = 0;
    auto composite = Open();
    for (uint16_t value = 21; value <= 28; ++value) {
      const int32_t before = composite->Count();
      composite->StoreObject(MCountedRef(new TestLeaf(value, value)));
      if (composite->Count() == before + 1)
        contents[value] = value;
      else
        ++failures;
    }
    for (int32_t id : {3, 50, 9, 24}) {
      MCountedRef taken;
      if (composite->LoadById(taken, id))
        contents.erase(id);
      else
        ++failures;
    }
    for (int32_t id : {5, 22}) {
      if (composite->ReplaceStoredById(id, MCountedRef(new TestLeaf(id, 500 + id)).Get()))
        contents[id] = static_cast<uint16_t>(500 + id);
      else
        ++failures;
    }
    // A write that fails while the file opens fails no operation, but is reported too.
    const bool wasMet = met ? met() : failures > 0;
    EXPECT_EQ(composite->HasError() != 0, wasMet) << "a failure is reported, and only a failure";
    Disarm();
    return wasMet;
  }

  void CheckFile(const Contents& contents) {
    auto composite = Open();
    ASSERT_EQ(composite->HasError(), 0);
    EXPECT_EQ(composite->Count(), static_cast<int32_t>(contents.size()) + (contents.contains(50) ? 2 : 0));
    for (const auto& [id, value] : contents) {
      MCountedRef found;
      composite->FindCountedById(found, id);
      if (value == 0xFFFF) {
        ASSERT_TRUE(found) << "the stored composite";
        EXPECT_EQ(found->Count(), 3);
      } else {
        EXPECT_EQ(LeafValueOf(found), value) << "object " << id;
      }
    }
  }

  Contents base_;
  std::vector<uint8_t> image_;
};

TEST_F(OnDiskCompositeWriteFaultTest, EveryFailedWriteIsReportedAndNothingStoredBeforeIsLost) {
  MakeBaseFile();
  const struct {
    const char* name;
    std::function<void(int n)> arm;
    std::function<bool()> met;
  } faults[] = {
      {"failed write", [](int n) { Faults().Fail(Kind::Write, 1, static_cast<uint32_t>(n - 1)); },
       [] { return !Faults().Pending(Kind::Write); }},
      {"short write", [](int n) { Faults().Fail(Kind::ShortWrite, 1, static_cast<uint32_t>(n - 1)); },
       [] { return !Faults().Pending(Kind::ShortWrite); }},
      {"full disk", [](int n) { Faults().SetFreeSpace(static_cast<uint64_t>(n - 1) * 61); }, nullptr},
  };
  for (const auto& fault : faults) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(fault.name) + ", run " + std::to_string(n));
      ASSERT_LT(n, 400) << "the scenario never ran clean";
      WriteFileBytes(image_);
      Contents contents = base_;
      fault.arm(n);
      const bool met = RunOperations(contents, fault.met);
      CheckFile(contents);
      if (HasFailure() || !met) break;
    }
  }
}

// The last close of a session writes the file's index anew. When that write fails, the
// failure is reported by HasError after Close, and the index stored by the last clean
// close stays: every record listed then is listed again and loads whole. Records stored
// in the failed session are left unlisted; a fault that comes too late to fail the index
// write (the close of the file itself) leaves them listed too.
TEST_F(OnDiskCompositeWriteFaultTest, FailedIndexWriteAtCloseIsReportedAndKeepsTheLastCleanIndex) {
  MakeBaseFile();
  const struct {
    const char* name;
    std::function<void(int n)> arm;
    bool indexWritten;
  } faults[] = {
      {"failed write", [](int n) { Faults().Fail(Kind::Write, 1, static_cast<uint32_t>(n - 1)); }, false},
      {"short write", [](int n) { Faults().Fail(Kind::ShortWrite, 1, static_cast<uint32_t>(n - 1)); }, false},
      {"full disk", [](int n) { Faults().SetFreeSpace(static_cast<uint64_t>(n - 1) * 61); }, false},
      {"failed close", [](int n) { Faults().Fail(Kind::Close, 1, static_cast<uint32_t>(n - 1)); }, true},
  };
  for (const auto& fault : faults) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(fault.name) + ", run " + std::to_string(n));
      ASSERT_LT(n, 400) << "the close never ran clean";
      WriteFileBytes(image_);
      Contents all = base_;
      auto composite = Open();
      MPersistentCompositeOnDisk copy(*composite);
      for (uint16_t value = 21; value <= 40; ++value) {
        composite->StoreObject(MCountedRef(new TestLeaf(value, value)));
        all[value] = value;
      }
      ASSERT_EQ(composite->HasError(), 0);
      fault.arm(n);
      copy.Close();
      EXPECT_EQ(copy.HasError(), 0) << "a close that leaves the file open writes nothing";
      composite->Close();
      const bool failed = composite->HasError() != 0;
      Disarm();
      if (n == 1) {
        EXPECT_TRUE(failed) << "the first fault comes within the close";
      }
      composite.reset();
      CheckFile(failed && !fault.indexWritten ? base_ : all);
      if (HasFailure() || !failed) break;
    }
  }
}

// A file written in groups holds a session's operations in its buffer until the close,
// which writes them whole. A failed write undoes its group only: the records the group
// stored leave the index, the one it replaced is listed again, the failure is reported,
// and the next operations and the close work on as before.
TEST_F(OnDiskCompositeWriteFaultTest, AGroupIsWrittenWholeAtTheCloseAndAFailedWriteCostsOnlyItsGroup) {
  MakeBaseFile();
  {
    Contents contents = base_;
    auto composite = Open();
    composite->WriteInGroups();
    for (uint16_t value = 21; value <= 25; ++value) {
      composite->StoreObject(MCountedRef(new TestLeaf(value, value)));
      contents[value] = value;
    }
    ASSERT_TRUE(composite->ReplaceStoredById(5, MCountedRef(new TestLeaf(5, 505)).Get()));
    contents[5] = 505;
    MCountedRef taken;
    ASSERT_TRUE(composite->LoadById(taken, 3));
    contents.erase(3);
    EXPECT_EQ(FileBytes(), image_) << "nothing reached the file before the close";
    EXPECT_EQ(composite->HasError(), 0);
    composite.reset();
    CheckFile(contents);
  }
  WriteFileBytes(image_);
  {
    Contents contents = base_;
    auto composite = Open();
    composite->WriteInGroups();
    ASSERT_TRUE(composite->ReplaceStoredById(7, MCountedRef(new TestLeaf(7, 507)).Get()));
    Faults().Fail(Kind::Write, 1);
    for (uint16_t value = 100; value < 6000 && composite->HasError() == 0; ++value) {
      composite->StoreObject(MCountedRef(new TestLeaf(value, value)));
    }
    Disarm();
    ASSERT_NE(composite->HasError(), 0) << "the buffer grew past its bound and its write failed";
    EXPECT_EQ(composite->Count(), static_cast<int32_t>(base_.size()) + 2) << "the group's records left the index";
    MCountedRef found;
    EXPECT_EQ(LeafValueOf(composite->FindCountedById(found, 7)), 7) << "the replaced record is listed again";
    composite->StoreObject(MCountedRef(new TestLeaf(9000, 9000)));
    contents[9000] = 9000;
    EXPECT_EQ(composite->Count(), static_cast<int32_t>(base_.size()) + 3);
    composite.reset();
    CheckFile(contents);
  }
}

}  // namespace
}  // namespace model::test
