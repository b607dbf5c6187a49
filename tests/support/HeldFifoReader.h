#pragma once

#include <filesystem>
#include <string>

namespace test {

// The reading end of a FIFO that holds a page and reads nothing until the test asks: a
// program writing more than that into it stands in its writes, in the middle of its run,
// until the test reads on. Opened before the program opens the FIFO, so the program never
// waits for a reader.
class HeldFifoReader {
 public:
  explicit HeldFifoReader(const std::filesystem::path& fifo);
  ~HeldFifoReader();
  HeldFifoReader(const HeldFifoReader&) = delete;
  HeldFifoReader& operator=(const HeldFifoReader&) = delete;

  // Waits until the program has written into the FIFO; false when it closed the FIFO
  // without a byte, or had written none within the hang guard.
  [[nodiscard]] bool WaitForTheFirstBytes() const;
  // Reads everything the program writes until it closes the FIFO (or ends).
  std::string ReadToTheEnd();

 private:
  int descriptor_;
};

}  // namespace test
