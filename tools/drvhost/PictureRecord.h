#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The record a page's picture of a PostScript job carries (PagePictures), by which a later
// job tells the pictures drvhost wrote beside it from a user's files of the same names: a
// PNG text chunk (plat::PngTextChunk) right after the picture's header chunk, of the keyword
// "drvhost" and the text "page <N> of <the job's path>", N a decimal from 1 with no leading
// zero. The path is where the picture was written: the path of the job's folder, its links
// resolved, then the job file's name as the user named it (a link's name, not its target's),
// its bytes as they are. So the second page of /home/u/office.ps, office-2.png, carries
// "page 2 of /home/u/office.ps", and a copy of it in another folder is told from it.
// Earlier builds wrote the job file's name alone ("page 2 of office.ps"), which cannot tell
// the picture beside its job from a copy of it elsewhere: no record is read from that form,
// so such a picture counts as a user's file.
class PictureRecord {
 public:
  static constexpr std::string_view kKeyword = "drvhost";
  // How many of a picture's first bytes the record is looked for in: it follows the
  // signature and header chunk (33 bytes), and a folder's path with its links resolved is
  // shorter than 4096 bytes (PATH_MAX), a job file's name at most 255 bytes.
  static constexpr size_t kHeadBytes = 8192;

  PictureRecord(std::string job, int page) : job_(std::move(job)), page_(page) {}

  // The record in a picture's first bytes; none when they hold no record of this form (one
  // whose job is no absolute path among them).
  [[nodiscard]] static std::optional<PictureRecord> Of(std::span<const uint8_t> head);
  // The picture with this record; none when the bytes are no PNG picture.
  [[nodiscard]] std::optional<std::vector<uint8_t>> Marked(std::span<const uint8_t> png) const;
  // The record's text: "page 2 of /home/u/office.ps".
  [[nodiscard]] std::string Text() const;

  [[nodiscard]] const std::string& Job() const { return job_; }
  [[nodiscard]] int Page() const { return page_; }
  bool operator==(const PictureRecord&) const = default;

  // The page a decimal names: 1 or more, no leading zero, no sign, within an int; none else.
  [[nodiscard]] static std::optional<int> PageNumber(std::string_view decimal);

 private:
  std::string job_;
  int page_;
};
