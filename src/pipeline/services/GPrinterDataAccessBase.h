#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLWString.h"

class MPersistentObject;

// The printer data of one driver's printer, as the writers and the driver reach it: each
// operation is the services factory's printer-data operation of the same kind, bound to
// the driver. Names made from a number are its decimal text ("366").
class GPrinterDataAccessBase {
 public:
  GPrinterDataAccessBase() = default;
  GPrinterDataAccessBase(const GPrinterDataAccessBase&) = delete;
  GPrinterDataAccessBase& operator=(const GPrinterDataAccessBase&) = delete;
  virtual ~GPrinterDataAccessBase();

  virtual bool SetDword(const OLWString& name, uint32_t value) = 0;
  virtual bool SetString(const OLWString& name, const OLWString& value) = 0;
  virtual bool SaveBlob(const OLWString& name, const void* data, uint32_t size) = 0;
  virtual bool SaveObject(const OLWString& name, const MPersistentObject& object) = 0;
  virtual bool SaveObjectById(int32_t id, const MPersistentObject& object) = 0;
  virtual uint32_t GetDword(const OLWString& name, uint32_t defaultValue) = 0;
  virtual void GetString(OLWString& value, const OLWString& name, const OLWString& defaultValue) = 0;
  [[nodiscard]] virtual bool LoadBlob(const OLWString& name, void* buffer, uint32_t bufferSize, uint32_t& size) = 0;
  [[nodiscard]] virtual std::unique_ptr<MPersistentObject> LoadObject(const OLWString& name, int textFlag) = 0;
  [[nodiscard]] virtual std::unique_ptr<MPersistentObject> LoadObjectById(int32_t id, int textFlag) = 0;
};
