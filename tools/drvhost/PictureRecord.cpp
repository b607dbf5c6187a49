/*
 * Converts between a picture's record and the text its PNG chunk holds: Marked inserts what Text
 * builds, and Of takes such a text apart, giving nothing where a piece does not fit.
 */
#include "PictureRecord.h"

#include <charconv>

#include "platform/gdi/PngTextChunk.h"

namespace {

constexpr std::string_view kPagePrefix = "page ";
constexpr std::string_view kOf = " of ";

}  // namespace

std::optional<int> PictureRecord::PageNumber(std::string_view decimal) {
  // Requiring 1 to 9 in front refuses "0", "02" and "-1", which from_chars would read.
  if (decimal.empty() || decimal.front() < '1' || decimal.front() > '9') return std::nullopt;
  int page = 0;
  const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), page);
  // Refuses trailing characters ("2x") and overflow (2147483648 for a 32-bit int).
  if (error != std::errc() || end != decimal.data() + decimal.size()) return std::nullopt;
  return page;
}

std::optional<PictureRecord> PictureRecord::Of(std::span<const uint8_t> head) {
  const std::optional<std::string> text = plat::PngTextChunk::Find(head, kKeyword);
  if (!text || !text->starts_with(kPagePrefix)) return std::nullopt;
  // The first " of " ends the page number, so a path that holds " of " itself stays whole.
  const size_t of = text->find(kOf, kPagePrefix.size());
  if (of == std::string::npos) return std::nullopt;
  const std::optional<int> page =
      PageNumber(std::string_view(*text).substr(kPagePrefix.size(), of - kPagePrefix.size()));
  std::string job = text->substr(of + kOf.size());
  if (!page || !job.starts_with('/')) return std::nullopt;
  return PictureRecord(std::move(job), *page);
}

std::optional<std::vector<uint8_t>> PictureRecord::Marked(std::span<const uint8_t> png) const {
  return plat::PngTextChunk::Inserted(png, kKeyword, Text());
}

std::string PictureRecord::Text() const {
  return std::string(kPagePrefix) + std::to_string(page_) + std::string(kOf) + job_;
}
