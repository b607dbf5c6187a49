/*
 * Turns the growing list of shown property sheets into notes on the events they appeared at. The
 * constructor remembers how many sheets there are already, After describes those added since, and
 * AddTo writes the notes out. After must follow each event directly, or a sheet is credited to a
 * later one.
 */
#include "PromptWatch.h"

#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "platform/windows/PropertySheetHost.h"

namespace {

const std::vector<plat::PropertySheetHost::Shown>& ShownSheets() {
  return plat::Current<plat::PropertySheetHost>().ShownSheets();
}

}  // namespace

PromptWatch::PromptWatch() : seen_(ShownSheets().size()), shown_(Report::Value::array()) {}

void PromptWatch::After(const char* event) {
  const auto& sheets = ShownSheets();
  for (; seen_ < sheets.size(); ++seen_) {
    std::string pages;
    for (const std::u16string& title : sheets[seen_].pageTitles) {
      pages += (pages.empty() ? "" : ", ") + plat::ToUtf8(title);
    }
    shown_.push_back(std::string("shown at ") + event + ", page " + pages);
  }
}

void PromptWatch::AddTo(Report::Value& result) const {
  if (shown_.empty()) return;
  // One prompt is given as a plain string, several as an array of strings.
  result["manual-duplex prompt"] = shown_.size() == 1 ? shown_.front() : shown_;
}
