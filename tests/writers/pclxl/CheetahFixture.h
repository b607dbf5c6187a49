#pragma once
// A PCL XL writer on a memory channel, with the pipeline's job driver double: a test
// fills the writer's attributes and the job and page states, runs a job through the
// writer's PutCommand, and reads the stream back with the test reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/media/GMedia.h"
#include "pipeline/PipelineDoubles.h"
#include "support/WorldTest.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/XLReader.h"

namespace xltest {

class FlagsJobDriver : public pipeline::test::FakeJobDriver {
 public:
  FlagsJobDriver() : FakeJobDriver(7) {}
  uint32_t GetApplicationFlags() const override { return flags; }
  uint32_t flags = 0;
};

class CheetahFixture : public plat::test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  void SetJob(int32_t id, int16_t value);
  void SetPage(int32_t id, int16_t value);
  void SetPageMedia(const GMedia& media);
  void AddAttribute(MPersistentObject* attribute);
  // A map of number keys to numbers or texts in the writer's attribute set, in the form
  // the printer models hold them.
  void AddNumberMap(int32_t id, std::initializer_list<std::pair<int16_t, int16_t>> entries);
  void AddTextMap(int32_t id, std::initializer_list<std::pair<int16_t, const char*>> entries);

  // The command's status through the writer's PutCommand (0, or the error's code).
  uint16_t Put(GCommand* command);
  uint16_t StartDocument();
  uint16_t StartPage();
  uint16_t EndPage();
  uint16_t EndDocument();
  // The bytes the channel received, and their reading (which must be well formed when
  // `complete`).
  std::vector<uint8_t> Bytes() const;
  Parsed Read() const;
  // The dump of what the writer wrote after the given byte offset, without header.
  std::string DumpFrom(size_t offset) const;
  // The dump of what `draw` writes into an open page, flushed.
  std::string DumpOf(const std::function<void()>& draw);

  pipeline::test::InstalledServices services;
  FlagsJobDriver driver;
  std::unique_ptr<pipeline::test::MemoryOutputChannel> channel;
  std::unique_ptr<GCheetah> writer;
};

// The dump of the drawing operators only (between BeginPage and EndPage).
std::string PageBody(const std::string& dump);

}  // namespace xltest
