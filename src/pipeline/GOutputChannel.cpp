/*
 * Keeps the job state machine of an output channel: closed, document open, page open and back,
 * with aborted as the end state that no method leaves. The bytes themselves go to the
 * implementation's Write.
 */
#include "pipeline/GOutputChannel.h"

GOutputChannel::GOutputChannel(const OLCString& name) : name_(name) {}

GOutputChannel::~GOutputChannel() {
  if (state_ == kPageOpen) (void)GOutputChannel::PageBreak();
  if (state_ == kDocumentOpen) (void)GOutputChannel::Close();
}

uint16_t GOutputChannel::StartDocument(const OLWString&) {
  if (state_ != kClosed) return kNotAllowed;
  state_ = kDocumentOpen;
  return 0;
}

uint16_t GOutputChannel::StartPage() {
  // Starting a page that is already open succeeds and changes nothing.
  if (state_ == kPageOpen) return 0;
  if (state_ != kDocumentOpen) return kNotAllowed;
  state_ = kPageOpen;
  return 0;
}

uint16_t GOutputChannel::Flush() { return state_ == kDocumentOpen || state_ == kPageOpen ? 0 : kNotAllowed; }

uint16_t GOutputChannel::WriteText(const OLCString& text, uint32_t& written) {
  if (state_ == kDocumentOpen) {
    if (uint16_t status = StartPage(); status != 0) return status;
  }
  if (state_ != kPageOpen) return kNotAllowed;
  return Write(text.Data(), text.Length(), written);
}

uint16_t GOutputChannel::PageBreak() {
  if (state_ == kDocumentOpen) return 0;
  if (state_ != kPageOpen) return kNotAllowed;
  state_ = kDocumentOpen;
  return 0;
}

uint16_t GOutputChannel::Close() {
  uint16_t status = 0;
  if (state_ == kPageOpen) status = PageBreak();
  // PageBreak is virtual, so the state is read again: an override that did not end the page makes
  // the close fail.
  if (state_ != kDocumentOpen) return kNotAllowed;
  state_ = kClosed;
  return status;
}

uint16_t GOutputChannel::Abort() {
  uint16_t status = 0;
  if (state_ == kPageOpen) status = PageBreak();
  if (state_ == kDocumentOpen) status = Close();
  // Set last and whatever the statuses were, so a failed close still ends aborted.
  state_ = kAborted;
  return status;
}
