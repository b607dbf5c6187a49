#pragma once
// Test doubles for what the pipeline reaches outside itself: a job driver and the driver
// server's directory of them, a port opener with a memory channel, a concrete peripheral
// that records the operations called on it, and a command whose execution answers a
// chosen status.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "pipeline/GCommand.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/GPeripheral.h"
#include "pipeline/services/JobDriver.h"
#include "pipeline/services/JobDriverDirectory.h"
#include "pipeline/services/PortOpener.h"
#include "pipeline/services/SystemVersionSource.h"

namespace pipeline::test {

inline constexpr uint16_t kRecordingPeripheralClassId = 0x7E80;
inline constexpr uint16_t kStatusCommandClassId = 0x7E82;

// A job driver with the configuration, locale paper, port and port opener a test gives it.
class FakeJobDriver : public JobDriver {
 public:
  explicit FakeJobDriver(uint32_t handle) : handle_(handle) {}
  uint32_t Handle() const override { return handle_; }
  MPersistentObject* GetConfiguration() const override { return configuration; }
  int16_t GetDefaultMediaForLocale() const override { return localeMedia; }
  OLWString PortName() const override { return OLWString(port.c_str()); }
  PortOpener* GetPortOpener() const override { return portOpener; }

  MPersistentObject* configuration = nullptr;
  int16_t localeMedia = kA4MediaCode;
  std::u16string port = u"LPT1:";
  PortOpener* portOpener = nullptr;

 private:
  uint32_t handle_;
};

class FakeJobDriverDirectory : public JobDriverDirectory {
 public:
  std::map<uint32_t, JobDriver*> drivers;
  JobDriver* FindJobDriver(uint32_t handle) override {
    auto found = drivers.find(handle);
    return found == drivers.end() ? nullptr : found->second;
  }
};

// A channel that keeps what is written in memory; `open` says what IsOpen answers. A
// non-zero `writeStatus` makes every write fail with it. With an event list, the
// channel records its flushes, closes, aborts and its deletion there ("Flush", "Close",
// "Abort", "Deleted"), so that a test sees what happened to a channel it no longer holds.
class MemoryOutputChannel : public GOutputChannel {
 public:
  explicit MemoryOutputChannel(bool open = true, std::vector<std::string>* events = nullptr)
      : GOutputChannel(OLCString("memory")), open_(open), events_(events) {}
  ~MemoryOutputChannel() override;
  uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) override;
  uint16_t Flush() override;
  uint16_t Close() override;
  uint16_t Abort() override;
  bool IsOpen() override { return open_; }
  std::string bytes;
  uint16_t writeStatus = 0;
  // The bytes the channel takes: a write beyond them fails with kFullStatus, as a device
  // that fills up half way through a job.
  uint32_t capacity = std::numeric_limits<uint32_t>::max();
  static constexpr uint16_t kFullStatus = 0x71;
  // Where the written bytes also go, so that they outlive the channel.
  std::string* alsoTo = nullptr;

 private:
  void Log(const char* event) {
    if (events_ != nullptr) events_->emplace_back(event);
  }
  bool open_;
  std::vector<std::string>* events_;
};

// A channel that writes to a file of the simulated machine; not open when the file
// could not be created.
class FileOutputChannel : public GOutputChannel {
 public:
  explicit FileOutputChannel(const std::string& windowsPath);
  ~FileOutputChannel() override;
  uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) override;
  bool IsOpen() override { return file_ != nullptr; }

 private:
  FILE* file_;
};

// Opens a memory channel for every job, or a file channel when `filePath` is set; with
// `opens` false it answers none, with `channelsOpen` false a memory channel that is not
// open. Remembers the names it was asked for.
class MemoryPortOpener : public PortOpener {
 public:
  bool opens = true;
  bool channelsOpen = true;
  std::string filePath;
  std::vector<std::u16string> requested;
  // What happened to the memory channels opened (see MemoryOutputChannel).
  std::vector<std::string> events;
  // The status every write of the channels opened answers.
  uint16_t writeStatus = 0;
  // Every byte written to the memory channels opened, in order.
  std::string written;
  MemoryOutputChannel* last = nullptr;
  GOutputChannel* OpenPort(JobDriver* driver, const OLWString& outputName, int32_t capability) override;
};

// A fixed system version, Windows 2000 (code 13, 5.0, build 2195) unless changed.
class FixedSystemVersion : public SystemVersionSource {
 public:
  SystemVersion Query() const override { return version; }
  SystemVersion version{13, 0x50000, 2195};
};

// Installs the doubles as the pipeline's services for the lifetime of the object.
class InstalledServices {
 public:
  InstalledServices();
  ~InstalledServices();
  InstalledServices(const InstalledServices&) = delete;
  InstalledServices& operator=(const InstalledServices&) = delete;
  FakeJobDriverDirectory directory;
  MemoryPortOpener opener;
  FixedSystemVersion system;
};

// A concrete peripheral that records, in order, the device operations and attribute
// setters called on it ("StartPage", "SetValueAttribute:<id>", "DrawRectangle", ...). A setter clears the
// attribute's changed flag, as a device that has sent it does. `failWith` makes the
// job operation of that name answer a status.
class RecordingPeripheral : public GPeripheral {
 public:
  static constexpr uint16_t kClassId = kRecordingPeripheralClassId;
  RecordingPeripheral() = default;
  explicit RecordingPeripheral(const int32_t& id) : GPeripheral(id) {}
  RecordingPeripheral(const OLCString& name, MPersistentObject* attributes, int32_t addOnListId, int32_t addOnType,
                      int32_t addOnMode)
      : GPeripheral(name, nullptr, attributes, 0, addOnListId, addOnType, addOnMode) {}
  RecordingPeripheral(const RecordingPeripheral& other) : GPeripheral(other) {}
  RecordingPeripheral& operator=(const RecordingPeripheral& other) = default;

  RecordingPeripheral* CreateSameKind() const override { return new RecordingPeripheral(); }
  RecordingPeripheral* CreateCopy() const override { return new RecordingPeripheral(*this); }
  uint16_t ClassId() const override { return kClassId; }
  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || GPeripheral::IsDerivedFrom(classId);
  }

  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;
  uint16_t HandleError(GErrorCommand* command) override;
  uint16_t PassThrough(GPassThroughCommand* command) override;
  uint16_t DownloadHeader(GDownloadHeaderCommand* command) override;
  uint16_t SetValueAttribute(GValueAttribute* attribute) override;
  uint16_t SetTransform(GTransformAttribute* attribute) override;
  uint16_t SetPen(GPen* attribute) override;
  uint16_t DrawPath(GPathGraphic* path) override;
  uint16_t DrawPolyBezier(GPolyBezierGraphic* graphic) override;
  uint16_t DrawPolygon(GPolygonGraphic* graphic) override;
  uint16_t DrawRectangle(GRectangleGraphic* graphic) override;
  uint16_t DrawRaster(GRasterGraphic* graphic) override;

  // Opens the job's channel as the job-framing peripherals do.
  uint16_t OpenChannelFor(GDocumentStart* command) { return OpenJobChannel(command); }
  GOutputChannel* HeldChannel() const { return Channel(); }
  bool HoldsOwnChannel() const { return OwnsChannel(); }

  std::vector<std::string> calls;
  std::map<std::string, uint16_t> failWith;

 private:
  uint16_t Record(const std::string& call);
  uint16_t RecordSetter(const std::string& name, GAttribute* attribute);
};

// A command that counts its executions and answers `status`.
class StatusCommand : public GCommand {
 public:
  static constexpr uint16_t kClassId = kStatusCommandClassId;
  explicit StatusCommand(uint16_t status = 0, MPersistentObject* state = nullptr, int32_t id = 0)
      : GCommand(state, id), status_(status) {}
  StatusCommand* CreateSameKind() const override { return new StatusCommand(); }
  StatusCommand* CreateCopy() const override { return new StatusCommand(*this); }
  uint16_t ClassId() const override { return kClassId; }
  uint16_t Execute(GPeripheral*) override {
    ++executions;
    return status_;
  }
  int executions = 0;

 private:
  uint16_t status_;
};

}  // namespace pipeline::test
