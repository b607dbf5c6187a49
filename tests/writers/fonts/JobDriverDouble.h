#pragma once
// A job driver that holds a downloaded-font database, and the driver server's directory
// that finds it by its handle, for the proxies' save and restore.

#include <cstdint>
#include <map>

#include "pipeline/services/JobDriver.h"
#include "pipeline/services/JobDriverDirectory.h"
#include "pipeline/services/Services.h"
#include "writers/fonts/GFontDatabase.h"

namespace writers::fonts::test {

class JobDriverDouble : public pipeline::JobDriver {
 public:
  explicit JobDriverDouble(uint32_t handle) : handle_(handle), database_(this) {}
  uint32_t Handle() const override { return handle_; }
  GFontDatabase* GetFontDatabase() const override { return &database_; }
  GFontDatabase& Database() { return database_; }

 private:
  uint32_t handle_;
  mutable GFontDatabase database_;
};

// Installed for its lifetime; finds the drivers registered with it.
class DirectoryScope : public pipeline::JobDriverDirectory {
 public:
  DirectoryScope() { pipeline::Services::InstallJobDriverDirectory(this); }
  ~DirectoryScope() override { pipeline::Services::InstallJobDriverDirectory(nullptr); }
  DirectoryScope(const DirectoryScope&) = delete;
  DirectoryScope& operator=(const DirectoryScope&) = delete;

  void Register(JobDriverDouble& driver) { drivers_[driver.Handle()] = &driver; }
  void Forget(uint32_t handle) { drivers_.erase(handle); }
  pipeline::JobDriver* FindJobDriver(uint32_t handle) override {
    auto found = drivers_.find(handle);
    return found != drivers_.end() ? found->second : nullptr;
  }

 private:
  std::map<uint32_t, JobDriverDouble*> drivers_;
};

}  // namespace writers::fonts::test
