#pragma once

#include <iterator>
#include <span>

// Administrator words that stand for a narrow name of the driver's (a tray name or a media
// key) rather than for a value: the first row with an equal word gives the name, the first
// row with an equal name gives the word.
struct DMCNameRow {
  const char* name;
  const char16_t* word;
};

namespace dmc {

// The tray names of the paper sources; "PrinterSelect" is the automatic selection.
extern const std::span<const DMCNameRow> kPaperSourceRows;
// The media keys of the media types; the empty key is the automatic choice.
extern const std::span<const DMCNameRow> kMediaTypeRows;

}  // namespace dmc
