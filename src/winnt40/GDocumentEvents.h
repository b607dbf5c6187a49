#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/SpoolerRecords.h"
#include "settings/extensions/GJobHookState.h"

class GNTUIDriver;
class GJobIdentification;
class MPersistentObject;

// What a printer device context's document events do with the UI driver object that the
// context holds from creation to deletion: DEVMODE copies stamped for the rendering side,
// the job information escapes, the job hook library, the job identification notice and the
// manual-duplex prompt at the document's end.
// The document's state (pages, n-up count, notice thread, hook library) is the object's,
// and so the device context's: two documents printing at once never share it.
class GDocumentEvents {
 public:
  // The DEVMODE copy handed out at creation and reset: never below this size.
  static constexpr uint32_t kMinimumCopySize = 264;
  static constexpr uint32_t kSmallestUnpaddedSize = 262;
  static constexpr size_t kApplicationFlagsAt = 256;
  static constexpr size_t kTimeBiasAt = 260;
  // A time-zone bias is at most 14 hours either way.
  static constexpr int32_t kMaxBiasMinutes = 14 * 60;

  explicit GDocumentEvents(GNTUIDriver& driver);
  // Waits for a notice still shown and frees the copies no POST event took back.
  ~GDocumentEvents();
  GDocumentEvents(const GDocumentEvents&) = delete;
  GDocumentEvents& operator=(const GDocumentEvents&) = delete;

  // 1 success, -1 failure, 0 not handled.
  INT Handle(HDC dc, INT event, ULONG inputSize, void* input, ULONG outputSize, void* output);

  // The copy of a DEVMODE: dmSize + dmDriverExtra bytes, 264 when that is below 262;
  // with `stamp`, the application flags at 256-259 and the time-zone bias (clamped to
  // 14 hours) at 260-261.
  [[nodiscard]] static std::vector<BYTE> MakeDevModeCopy(const DEVMODEW& devMode, bool stamp, uint32_t flags,
                                                         int32_t biasMinutes);
  // The minutes from local time to UTC; from the C run-time's local time when the time
  // zone cannot be asked.
  [[nodiscard]] static int32_t CurrentTimeBias();
  int32_t PagesEnded() const { return pagesEnded_; }
  int32_t NUpCount() const { return nUpCount_; }

 private:
  INT CreateDcPre(ULONG inputSize, void* input, ULONG outputSize, void* output);
  INT ResetDcPre(ULONG inputSize, void* input, ULONG outputSize, void* output);
  INT DcPost(ULONG inputSize, void* input);
  INT StartDoc(HDC dc, ULONG inputSize, void* input);
  INT EndPage(HDC dc);
  INT EndDoc(HDC dc);
  INT EndDocPost();
  INT StartDocPost(HDC dc);
  // The device context is deleted: a notice still shown is waited for, a hook job still
  // open is aborted and the copies are freed, so a reused object starts clean.
  void EndOfContext();

  // Hands out a copy through the output (a DEVMODEW pointer), kept until its POST event.
  INT HandOutCopy(const DEVMODEW* devMode, bool stamp, ULONG outputSize, void* output);
  void SendUserEscapes(HDC dc);
  // The manual-duplex record when the settings print duplex by hand; at the document's end
  // (state 1) an answered record prompts the user unless the settings hold
  // ManualDuplexActive, which leaves the prompt to the page count at ENDDOCPOST.
  void SendManualDuplexRecord(HDC dc, uint32_t state);
  OLWString UserNameForJob(const OLWString& name);
  void TakeUniqueJobName(MPersistentObject* printing);
  void StartIdentification(HDC dc, MPersistentObject* settings);
  [[nodiscard]] OLWString ResourceString(uint16_t id);

  GNTUIDriver& driver_;
  std::vector<std::vector<BYTE>> copies_;
  int32_t pagesEnded_ = 0;
  int32_t nUpCount_ = 0;
  GJobHookState jobHook_;
  std::unique_ptr<GJobIdentification> identification_;
};
