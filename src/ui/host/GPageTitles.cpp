/*
 * Each title's buffer address is also its key in a process-wide map, so a bare pointer is enough
 * to recognise and free it.
 */
#include "ui/host/GPageTitles.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

std::map<const char16_t*, std::unique_ptr<char16_t[]>>& Titles() {
  static std::map<const char16_t*, std::unique_ptr<char16_t[]>> titles;
  return titles;
}

}  // namespace

char16_t* GPageTitles::Allocate(const OLWString& text) {
  auto copy = std::make_unique<char16_t[]>(text.Length() + 1);
  std::copy(text.Data(), text.Data() + text.Length(), copy.get());
  copy[text.Length()] = u'\0';
  char16_t* title = copy.get();
  // The move keeps the buffer's address, so key and result stay valid.
  Titles().emplace(title, std::move(copy));
  return title;
}

bool GPageTitles::Free(const char16_t* title) { return title != nullptr && Titles().erase(title) != 0; }

bool GPageTitles::IsOwned(const char16_t* title) { return Titles().count(title) != 0; }
