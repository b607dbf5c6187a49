#pragma once
// A PCL 5 writer on a memory channel, with a job driver double: a test fills the
// writer's attributes and the job and page states, runs a job through the writer's
// PutCommand, and compares the bytes the channel received. Expected bytes are written
// with "~" for the escape character (Esc).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/media/GMedia.h"
#include "pipeline/PipelineDoubles.h"
#include "support/WorldTest.h"
#include "writers/pcl5/GPcl5e.h"

namespace pcl5test {

// The text encoding of 16-bit Unicode codes.
inline constexpr int32_t kUnicodeText = 16;

// The text with every "~" made the escape character.
std::string Esc(std::string_view text);
// The bytes with the escape character shown as "~" and other control bytes as <hh>.
std::string Show(std::string_view bytes);

class Pcl5eJobDriver : public pipeline::test::FakeJobDriver {
 public:
  Pcl5eJobDriver() : FakeJobDriver(7) {}
  int32_t GetDeviceColorClass() const override { return colourClass; }
  int32_t IsRasterMode(int32_t) const override { return rasterMode; }
  void SetMediaRotation(GMedia& media, int32_t rotation) override;
  int32_t colourClass = 2;
  int32_t rasterMode = 0;
  std::vector<int32_t> rotations;
};

class Pcl5eFixture : public plat::test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  void SetJob(int32_t id, int16_t value);
  void SetPage(int32_t id, int16_t value);
  void SetPageMedia(const GMedia& media);
  void AddAttribute(MPersistentObject* attribute);
  // The model's PCL capability bits; the writer reads them again.
  void SetCapabilities(std::initializer_list<uint16_t> bits);
  void AddNumberMap(int32_t id, std::initializer_list<std::pair<int16_t, int16_t>> entries);
  // PJLPaperNames entries of paper size commands (templates) with their codes.
  void AddPaperNames(std::initializer_list<std::pair<int16_t, const char*>> entries);

  // The command's status through the writer's PutCommand (0, or the error's code).
  uint16_t Put(GCommand* command);
  uint16_t StartDocument();
  uint16_t StartPage();
  uint16_t EndPage();
  uint16_t EndDocument();
  // Everything the channel received (after a flush of the writer's stream).
  std::string Bytes();
  // What the action writes, flushed.
  std::string BytesOf(const std::function<void()>& action);

  pipeline::test::InstalledServices services;
  Pcl5eJobDriver driver;
  std::unique_ptr<pipeline::test::MemoryOutputChannel> channel;
  std::unique_ptr<GPcl5e> writer;
};

// A paper of 5100 x 6600 dots at 600 dots per inch (Letter's size) with quarter-inch
// margins left and right and a sixth of an inch at the top and bottom, of the code and
// media type given.
GMedia PaperMedia(int16_t code, const char* mediaType = "", int32_t rotation = 0);

}  // namespace pcl5test
