// Every drvhost this test program starts makes its world folder under a temporary folder of
// the program's own (TMPDIR), so that the tests can see what runs leave there, and a run's
// removal of ended runs' world folders reaches no other program's.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class PrivateTemporaryFolder {
 public:
  PrivateTemporaryFolder()
      : folder_(fs::temp_directory_path() / ("drvhost-tests-tmp-" + std::to_string(::getpid()))) {
    std::error_code error;
    fs::create_directories(folder_, error);
    ::setenv("TMPDIR", folder_.c_str(), 1);
  }
  ~PrivateTemporaryFolder() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }

 private:
  fs::path folder_;
};

const PrivateTemporaryFolder folder;

}  // namespace
