#pragma once

#include <filesystem>
#include <string>
#include <thread>

namespace test {

// The reading end of a FIFO, as the program a user pipes into: it takes what is written,
// as it comes, until the test says the run has ended. It holds the FIFO open for writing
// as well, so that it never waits for a writer and a run that replaced the FIFO, or never
// wrote, leaves it with nothing rather than hanging.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& fifo);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // What was read, once the run has ended.
  std::string Finish();

 private:
  void Read();
  // Reads what the FIFO holds now; false when it held nothing.
  bool ReadWhatIsThere();

  int descriptor_;
  int ended_;  // an event Finish sets: the run has ended
  std::string bytes_;
  std::thread thread_;
};

}  // namespace test
