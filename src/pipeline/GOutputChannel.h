#pragma once

#include <cstdint>

class OLCString;
class OLWString;

// The byte sink of one job (a print port or a spool stream). Port providers supply the
// implementations; peripherals hold at most one. A status of 0 is success everywhere.
class GOutputChannel {
 public:
  GOutputChannel() = default;
  GOutputChannel(const GOutputChannel&) = delete;
  GOutputChannel& operator=(const GOutputChannel&) = delete;
  virtual ~GOutputChannel();

  virtual uint16_t StartDocument(const OLWString& documentName) = 0;
  virtual uint16_t StartPage() = 0;
  virtual uint16_t Flush() = 0;
  virtual uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) = 0;
  virtual uint16_t WriteText(const OLCString& text, uint32_t& written) = 0;
  virtual uint16_t PageBreak() = 0;
  virtual uint16_t Close() = 0;
  virtual uint16_t Abort() = 0;
  virtual bool IsOpen() = 0;

  uint32_t BytesWritten() const { return bytesWritten_; }

 protected:
  void AddBytesWritten(uint32_t count) { bytesWritten_ += count; }

 private:
  uint32_t bytesWritten_ = 0;
};
