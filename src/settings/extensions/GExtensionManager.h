#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "driver/ExtensionRegistrar.h"
#include "pipeline/services/ExtensionHooks.h"
#include "platform/WinTypes.h"
#include "settings/extensions/ExtensionInterface.h"
#include "settings/extensions/GExtensionContext.h"

class GCommand;
class GDriver;
class MPersistentObject;

// The add-on extensions of one printer: registers and removes them in the driver's
// default settings (ExtensionRoot 368, ExtensionSettingsRoot 367) and merges their trays
// and bins into the printer's named printer data; answers their value queries; and at
// print time lets their job-time modules see document and page events.
//
// Registration and removal are all or nothing: when a step fails, the default settings
// and the stored pool and maps are left as they were, and the status says why.
class GExtensionManager : public ExtensionRegistrar, public pipeline::ExtensionHooks {
 public:
  // The flags an extension's job-time module starts with, and keeps when its start fails.
  static constexpr uint32_t kDefaultEventFlags = 0x10;
  // Event bits a job-time module asks for.
  static constexpr uint32_t kDocumentStartPjl = 0x20;
  static constexpr uint32_t kDocumentEndPjl = 0x40;
  static constexpr uint32_t kDocumentStartPdl = 0x80;
  static constexpr uint32_t kDocumentEndPdl = 0x100;
  static constexpr uint32_t kPageStartFirst = 0x200;
  static constexpr uint32_t kPageEndFirst = 0x400;
  static constexpr uint32_t kPageStartSecond = 0x800;
  static constexpr uint32_t kPageEndSecond = 0x1000;

  // Without a driver there is no context: every query answers 1 and nothing registers.
  explicit GExtensionManager(GDriver* driver);
  ~GExtensionManager() override;
  GExtensionManager(const GExtensionManager&) = delete;
  GExtensionManager& operator=(const GExtensionManager&) = delete;

  // The module is loaded from this module's directory under its plain file name.
  [[nodiscard]] uint16_t Register(const OLCString& name) override;
  [[nodiscard]] uint16_t Remove(const OLCString& name) override;

  // A value for a property sheet, read from its settings.
  [[nodiscard]] uint16_t GetSheetValue(uint16_t valueId, int16_t* value, MPersistentObject* settings);
  // A value at print time, read from the current command or the default settings.
  [[nodiscard]] uint16_t GetPrintValue(uint16_t valueId, int16_t* value);

  // Job time: the pipeline's first hook filter calls the document start and the page
  // operations with `secondFilter` 0, the second the document end and the page operations
  // with 1. The page operations answer the command to pass on in place of the one given:
  // the same, or a new command composite holding it and the extensions' pass-through data.
  void OnDocumentStart(GCommand* command) override;
  void OnDocumentEnd(GCommand* command) override;
  [[nodiscard]] GCommand* OnPageStart(GCommand* command, int32_t secondFilter) override;
  [[nodiscard]] GCommand* OnPageEnd(GCommand* command, int32_t secondFilter) override;
  pipeline::ExtensionHooks* JobHooks() override { return this; }

  // Null without a driver.
  GExtensionContext* Context() { return context_.get(); }
  uint16_t Count() const { return count_; }

 private:
  // One extension's job-time module while a job runs.
  struct JobModule {
    KZExtJobHookTable table{};
    HMODULE module = nullptr;
    uint32_t flags = kDefaultEventFlags;
  };

  MPersistentObject* DefaultSettings() const;
  uint16_t ApplyChange(const OLCString& name, bool registering);
  uint16_t RecordRegistration(const GExtensionDescriptor& descriptor, const KZExtRegistrationTable& table);
  uint16_t RecordRemoval(const GExtensionDescriptor& descriptor, const KZExtRegistrationTable& table);
  void UnloadJobModules();
  void CollectDocumentLines(GCommand* command, uint32_t pjlEvent, uint32_t pdlEvent);
  GCommand* WrapPage(GCommand* command, uint32_t event, bool dataFirst);

  GDriver* driver_;
  std::unique_ptr<GExtensionContext> context_;
  std::array<JobModule, GExtensionSet::kMaxExtensions> jobs_;
  uint16_t count_ = 0;
};
