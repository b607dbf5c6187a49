/*
 * Each opening starts a fresh report, shared with the channel it returns.
 */
#include "FilePortOpener.h"

namespace printside {

GOutputChannel* FilePortOpener::OpenPort(pipeline::JobDriver*, const OLWString&, int32_t) {
  last_ = std::make_shared<FileJobReport>();
  ++opened_;
  return new FileOutputChannel(target_, last_);
}

}  // namespace printside
