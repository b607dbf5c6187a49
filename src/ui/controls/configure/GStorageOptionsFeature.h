#pragma once

#include "ui/wrappers/GValueFeature.h"

// The printer hard disk (PrinterHardDisk) with job storage (JobRetention) of More
// Configuration Options. The disk decides the driver work space, and on printers whose
// mopier follows the disk, the mopier, collation and ignoring the application's
// collation. Job storage exists only where the printer offers it.
class GStorageOptionsFeature : public GValueFeature {
 public:
  static constexpr int16_t kWorkSpaceWithDisk = 1157;
  static constexpr int16_t kWorkSpaceWithoutDisk = 414;
  static constexpr int16_t kJobStorageMemory = 64;

  explicit GStorageOptionsFeature(GUIContext* context);

  int SetValue(int16_t value) override;
  // Also 1 when job storage's offer or the memory changed.
  int HasChanged() override;

  bool JobStorageOffered();
  // 0 when job storage is not offered.
  int16_t JobRetention();
  // Written only where job storage is offered.
  void SetJobRetention(int16_t value);
  // 0 when job storage may stay on without a hard disk.
  int16_t JobStorageRule();
  // The installed memory in megabytes, 0 when unknown.
  int16_t Memory() const;

 private:
  int16_t DefaultSetting(int32_t id);
  int16_t WorkSpaceFor(bool disk);
};
