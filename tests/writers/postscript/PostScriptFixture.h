#pragma once
// A PostScript writer on a memory channel, with the pipeline's job driver double: a test
// fills the writer's attributes and the job and page states, runs a job through the
// writer's PutCommand and reads the PostScript back, as text or rendered by Ghostscript.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/media/GMedia.h"
#include "pipeline/PipelineDoubles.h"
#include "support/WorldTest.h"
#include "writers/postscript/GPostScript.h"
#include "writers/postscript/Ghostscript.h"

namespace pstest {

class FlagsJobDriver : public pipeline::test::FakeJobDriver {
 public:
  FlagsJobDriver() : FakeJobDriver(7) {}
  uint32_t GetApplicationFlags() const override { return flags; }
  int32_t GetDeviceLayoutFlag() const override { return layout; }
  uint32_t flags = 0;
  int32_t layout = 0;
};

class PostScriptFixture : public plat::test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  void SetJob(int32_t id, int16_t value);
  void SetPage(int32_t id, int16_t value);
  void SetPageMedia(const GMedia& media);
  void AddAttribute(MPersistentObject* attribute);
  void AddNumberMap(int32_t id, std::initializer_list<std::pair<int16_t, int16_t>> entries);
  void AddTextMap(int32_t id, std::initializer_list<std::pair<int16_t, const char*>> entries);

  // The command's status through the writer's PutCommand (0, or the error's code).
  uint16_t Put(GCommand* command);
  uint16_t StartDocument(const char16_t* name = u"Doc");
  uint16_t StartPage();
  uint16_t EndPage();
  uint16_t EndDocument();
  // A whole job of `pages` pages, `draw` called on each page.
  std::string Job(int pages, const std::function<void()>& draw = {});
  // What the channel received.
  std::string Text() const { return channel->bytes; }
  // The job rendered at 72 dots per inch (tagged binary taken off), expected clean.
  Rendering Rendered(int dpi = 72) const;

  pipeline::test::InstalledServices services;
  FlagsJobDriver driver;
  std::unique_ptr<pipeline::test::MemoryOutputChannel> channel;
  std::unique_ptr<GPostScript> writer;
};

// Letter at 600 dpi, all of it printable.
GMedia LetterMedia(const char* type = "");

// How often the text holds the piece.
int Count(const std::string& text, const std::string& piece);

}  // namespace pstest
