#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "pipeline/peripherals/GPeripheralComposite.h"

// The top of the printer's output chain (attribute Printer in the printer model). Its
// children are the printer's devices; it knows two of them by id: the PJL device and
// the page-description device. It owns the job's output channel, frames each job by
// passing the job commands to both devices in a fixed order, sends everything else
// straight to the page-description device, and merges its children's states so that all
// of them work from one current and one default state.
class GPrinter : public Persistable<GPrinter, GPeripheralComposite> {
 public:
  static constexpr uint16_t kClassId = 761;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kDefaultPrinterMode = 2;
  static constexpr uint16_t kPageDescriptionDeviceClassId = 765;

  GPrinter();
  explicit GPrinter(const int32_t& id);
  GPrinter(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes, const int32_t& id);
  // The device pointers designate the shared children.
  GPrinter(const GPrinter& other);
  GPrinter& operator=(const GPrinter&) = delete;
  ~GPrinter() override;

  uint32_t StoredSize() const override;
  // The peripheral parts and the printer mode; the children are not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // A page-description device gets a JobName attribute with its own name in its current
  // state when it is added, and loses it when it is removed.
  void Add(MPersistentObject* object) override;
  [[nodiscard]] MPersistentObject* Remove(const MPersistentObject* object) override;
  [[nodiscard]] MPersistentObject* RemoveById(const int32_t& id) override;
  [[nodiscard]] MPersistentObject* RemoveByClassId(const uint16_t& classId) override;

  // The plain peripheral pass: state merged, then ExecuteCommand.
  [[nodiscard]] GCommand* PutCommand(GCommand* command) override;
  // Routes the command through the devices as its class requires.
  GCommandRef ExecuteCommand(const GCommandRef& command) override;
  // The printer applies nothing itself: its devices do.
  void ApplyChangedAttributes(const int32_t& stateId) override;
  // Rebuilds the attribute set, finds the devices again and gives every child the same
  // merged current and default state.
  void ChildChanged(GPeripheral* child) override;

  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;
  // Each installs a private copy of the given object as the matching device.
  uint16_t SetPCLXLWriter(GPeripheral* writer) override;
  uint16_t SetPcl5eWriter(GPeripheral* writer) override;
  uint16_t SetPostScriptWriter(GPeripheral* writer) override;
  uint16_t SetPJLWriter(GPeripheral* writer) override;

  bool IsPrinterModeOne() const { return printerMode_ == 1; }
  int32_t PrinterMode() const { return printerMode_; }
  void SetPrinterMode(int32_t mode) { printerMode_ = mode; }
  GPeripheral* PJLDevice() const { return pjlDevice_; }
  GPeripheral* PageDescriptionDevice() const { return pdlDevice_; }

 private:
  friend class PersistablePart<GPrinter, GPeripheralComposite>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void LocateDevices();
  // The devices hold the printer's merged states, also where they sit in a composite of
  // their own below it; what a device's own states held is merged in first.
  void ShareStatesWithDevices();
  uint16_t InstallDevice(GPeripheral* device, int32_t deviceId);
  // Hands a removed child back without the job name it was given.
  MPersistentObject* WithoutJobName(MPersistentObject* removed);
  GCommandRef FrameDocumentStart(GCommandRef command, int32_t stateId);
  GCommandRef FrameDocumentEnd(GCommandRef command, int32_t stateId);
  GCommandRef FrameJobAbort(GCommandRef command);
  GCommandRef FramePageEnd(GCommandRef command, int32_t stateId);
  GCommandRef ExecuteOnPageDevice(GCommandRef command, int32_t stateId);

  int32_t printerMode_ = kDefaultPrinterMode;
  GPeripheral* pjlDevice_ = nullptr;
  GPeripheral* pdlDevice_ = nullptr;
};

extern template class PersistablePart<GPrinter, GPeripheralComposite>;
