#pragma once
// A page-description writer for the tests: it opens (or adopts) the job's channel at the
// document start as the writers do, writes a marker for each page and graphic it is
// given, and records its calls in a log that several peripherals and channels share.

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/peripherals/GPageDescriptionDevice.h"

namespace pipeline::test {

inline constexpr uint16_t kWriterDoubleClassId = 0x7E84;

class WriterDouble : public GPageDescriptionDevice {
 public:
  static constexpr uint16_t kClassId = kWriterDoubleClassId;
  WriterDouble() = default;
  // A writer named `name` (its PJL personality) with the device id 101.
  explicit WriterDouble(const char* name, std::vector<std::string>* log = nullptr);
  WriterDouble(const WriterDouble& other) : GPageDescriptionDevice(other), log_(other.log_) {}

  WriterDouble* CreateSameKind() const override { return new WriterDouble(); }
  WriterDouble* CreateCopy() const override { return new WriterDouble(*this); }
  uint16_t ClassId() const override { return kClassId; }
  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || GPageDescriptionDevice::IsDerivedFrom(classId);
  }

  // Executes every command on itself, as the writers do.
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override { return GPeripheral::PutCommand(command); }
  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;
  uint16_t DrawRectangle(GRectangleGraphic* graphic) override;
  uint16_t SetValueAttribute(GValueAttribute* attribute) override;
  uint16_t RemoveFont(const OLCString&) override { return 0; }
  uint16_t SetPenPaint(GPaint*) override { return 0; }
  uint16_t SetPenColor(GColorPaint*) override { return 0; }
  uint16_t SetBrushPaint(GPaint*) override { return 0; }
  uint16_t SetBrushColor(GColorPaint*) override { return 0; }

  GOutputChannel* HeldChannel() const { return Channel(); }
  bool HoldsOwnChannel() const { return OwnsChannel(); }
  // The status the named operation answers ("DrawRectangle", ...), 0 by default.
  std::string failing;
  uint16_t failStatus = 0;

 private:
  uint16_t Log(const std::string& call);
  uint16_t Emit(const std::string& text);
  std::vector<std::string>* log_ = nullptr;
};

}  // namespace pipeline::test
