/*
 * Fixes name and rights at opening; a request passes only when every bit was granted.
 */
#include "platform/spooler/PrinterHandle.h"

namespace plat {

PrinterHandle::PrinterHandle(std::u16string printerName, ACCESS_MASK access)
    : printerName_(std::move(printerName)), access_(access) {}

bool PrinterHandle::Allows(ACCESS_MASK rights) const { return (access_ & rights) == rights; }

}  // namespace plat
