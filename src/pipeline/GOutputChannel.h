#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"

class OLWString;

// The byte sink of one job (a print port or a spool stream). Port providers supply the
// implementations; peripherals hold at most one. The base keeps the job state machine
// (closed, document open, page open, aborted) that implementations call back into where
// they want its rules; a status of 0 is success everywhere, and the base's only failure
// is 1: the operation is not allowed in the current state.
class GOutputChannel {
 public:
  enum State : int32_t { kClosed = 0, kDocumentOpen = 1, kPageOpen = 2, kAborted = 3 };
  static constexpr uint16_t kNotAllowed = 1;

  explicit GOutputChannel(const OLCString& name);
  GOutputChannel(const GOutputChannel&) = delete;
  GOutputChannel& operator=(const GOutputChannel&) = delete;
  // Ends what is still open with the base page break and close (an implementation's
  // overrides are gone by then); the statuses are dropped.
  virtual ~GOutputChannel();

  [[nodiscard]] virtual uint16_t StartDocument(const OLWString& documentName);
  [[nodiscard]] virtual uint16_t StartPage();
  [[nodiscard]] virtual uint16_t Flush();
  [[nodiscard]] virtual uint16_t Write(const void* bytes, uint32_t count, uint32_t& written) = 0;
  // Opens a page first when only the document is open.
  [[nodiscard]] virtual uint16_t WriteText(const OLCString& text, uint32_t& written);
  [[nodiscard]] virtual uint16_t PageBreak();
  [[nodiscard]] virtual uint16_t Close();
  // Always ends in the aborted state, which accepts no new document.
  [[nodiscard]] virtual uint16_t Abort();
  virtual bool IsOpen() = 0;

  uint32_t BytesWritten() const { return bytesWritten_; }
  State CurrentState() const { return state_; }
  const OLCString& Name() const { return name_; }

 protected:
  void AddBytesWritten(uint32_t count) { bytesWritten_ += count; }

 private:
  uint32_t bytesWritten_ = 0;
  OLCString name_;
  State state_ = kClosed;
};
