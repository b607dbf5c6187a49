#pragma once
// A PJL writer on a fixed machine (Windows 2000, 5.0 build 2195; local time 2026-03-04
// 05:06:07, no time-zone bias) whose job settings a test fills, with a memory channel
// that collects its header and end-of-job text. Every text the writer produces is read
// back with the test's own PJL reader, which must accept it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/attributes/GState.h"
#include "pipeline/PipelineDoubles.h"
#include "pipeline/pjl/GPJL.h"
#include "pipeline/pjl/PJLLineParser.h"
#include "support/WorldTest.h"

namespace pipeline::test {

class PJLJobFixture : public plat::test::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  GState* JobState();
  void Set(int32_t id, int16_t value);
  void SetText(int32_t id, const char* text);
  // An attribute-set map of number keys to texts, or a job-state one.
  void SetDeviceMap(int32_t id, std::initializer_list<std::pair<int16_t, const char*>> entries);
  // The header of a job of that name (and automatic job name), read back.
  std::string Header(const char16_t* documentName = u"Doc", const char* jobName = "J1");
  // The end-of-job text after the last header.
  std::string End();
  // The reading of the text, which the reader must accept.
  PJLReading Read(const std::string& text);

  InstalledServices services;
  FakeJobDriver driver{11};
  std::unique_ptr<MemoryOutputChannel> channel;
  std::unique_ptr<GPJL> pjl;
  uint16_t lastStatus = 0;
};

}  // namespace pipeline::test
