/*
 * Answers the printer-data interface for one fixed pair of driver and services factory. Values are
 * reached by name or by number, a number being turned into a name through NameOfId, and objects
 * come back as owned pointers that the caller must keep or drop.
 */
#pragma once

#include "pipeline/services/GPrinterDataAccessBase.h"

class GDriver;
class GOSFactory;

// The printer data of one driver's printer through one services factory (neither owned).
class GPrinterDataAccess : public GPrinterDataAccessBase {
 public:
  // Only the pointer and the reference are stored, so the driver and the factory must both outlive
  // this object.
  GPrinterDataAccess(GDriver* driver, GOSFactory& factory) : driver_(driver), factory_(factory) {}

  bool SetDword(const OLWString& name, uint32_t value) override;
  bool SetString(const OLWString& name, const OLWString& value) override;
  bool SaveBlob(const OLWString& name, const void* data, uint32_t size) override;
  bool SaveObject(const OLWString& name, const MPersistentObject& object) override;
  bool SaveObjectById(int32_t id, const MPersistentObject& object) override;
  uint32_t GetDword(const OLWString& name, uint32_t defaultValue) override;
  void GetString(OLWString& value, const OLWString& name, const OLWString& defaultValue) override;
  // The capacity goes in through bufferSize, and size is a separate result.
  bool LoadBlob(const OLWString& name, void* buffer, uint32_t bufferSize, uint32_t& size) override;
  std::unique_ptr<MPersistentObject> LoadObject(const OLWString& name, int textFlag) override;
  std::unique_ptr<MPersistentObject> LoadObjectById(int32_t id, int textFlag) override;

  // The name a number is stored under: its decimal text.
  static OLWString NameOfId(int32_t id);

 private:
  GDriver* driver_;
  GOSFactory& factory_;
};
