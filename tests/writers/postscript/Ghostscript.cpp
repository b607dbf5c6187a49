/*
 * Hands a PostScript job to the gs command in a temporary folder of its own and turns what comes
 * back into pages the tests can measure. Render writes the job to a file, runs the shell command,
 * collects the messages and one image per page, then deletes the folder; RenderPictures takes the
 * same path but leaves PNG files at the caller's prefix and reports success alone. Taking off
 * tagged-binary framing is a separate step, which a caller applies to the job before Render.
 */
#include "writers/postscript/Ghostscript.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/HostFiles.h"

namespace pstest {
namespace {

// Reads a binary PPM (P6, maxval 255, comment lines in its header); an empty page when
// the file is not one.
Page ReadPpm(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ::test::ReadHostFileBytes(path);
  size_t at = 0;
  // Stops at the white space after a word without consuming it, which is why one more byte is
  // skipped after maxval. At the end of the bytes it gives an empty word, which atoi turns into 0.
  const auto token = [&]() {
    std::string word;
    while (at < bytes.size()) {
      const char c = static_cast<char>(bytes[at]);
      if (c == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (!word.empty()) break;
        ++at;
      } else {
        word += c;
        ++at;
      }
    }
    return word;
  };
  Page page;
  const std::string magic = token();
  page.width = std::atoi(token().c_str());
  page.height = std::atoi(token().c_str());
  const int maxval = std::atoi(token().c_str());
  ++at;  // the one white-space byte before the pixels
  const size_t size = static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 3;
  // A truncated header ends up here with a zero size or maxval, and short pixel data fails the
  // last test: a 612 x 792 page needs 1454112 bytes after the header.
  if (magic != "P6" || maxval != 255 || page.width <= 0 || page.height <= 0 || at + size > bytes.size()) return {};
  page.rgb.assign(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + size));
  return page;
}

std::filesystem::path FreshFolder() {
  // The counter separates calls within one process and the random number separates processes
  // running at the same time.
  static std::atomic<int> counter{0};
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("z410-gs-" + std::to_string(std::random_device{}()) + '-' + std::to_string(counter++));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

int Page::GrayAt(int x, int y) const {
  // The pixel must lie on the page, as the index isn't checked.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return (rgb[at] * 30 + rgb[at + 1] * 59 + rgb[at + 2] * 11) / 100;
}

// Right and bottom are exclusive. An empty rectangle gives 0, the same value as black.
double Page::MeanGray(int left, int top, int right, int bottom) const {
  double sum = 0;
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      sum += GrayAt(x, y);
      ++count;
    }
  }
  return count == 0 ? 0 : sum / count;
}

std::vector<int> Page::RgbAt(int x, int y) const {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

bool Rendering::Clean() const {
  return exitCode == 0 && messages.find("Error:") == std::string::npos &&
         messages.find("ERROR:") == std::string::npos;
}

std::string StripTaggedBinary(const std::string& job) {
  std::string plain;
  size_t i = 0;
  while (i < job.size() && job[i] == '\x04') ++i;
  // The switch is looked for behind leading 0x04 bytes. Without it, 0x01 is ordinary data and just
  // the 0x04 bytes are dropped.
  const bool tagged = job.compare(i, 2, "\x01\x4D") == 0;
  if (tagged) i += 2;
  for (; i < job.size(); ++i) {
    if (job[i] == '\x04') continue;
    if (tagged && job[i] == '\x01' && i + 1 < job.size()) {
      // A quoted byte is appended directly, so 0x01 0x44 becomes a 0x04 that stays in the job.
      plain += static_cast<char>(job[++i] ^ 0x40);
    } else {
      plain += job[i];
    }
  }
  return plain;
}

Rendering Render(const std::string& job, int dpi) {
  const std::filesystem::path folder = FreshFolder();
  {
    // The inner scope closes the stream, so the whole job is on disk before gs opens it.
    std::ofstream out(folder / "job.ps", std::ios::binary);
    out << job;
  }
  const std::string command = "cd '" + folder.string() + "' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r" +
                              std::to_string(dpi) + " -sOutputFile=page-%03d.ppm job.ps > messages.txt 2>&1";
  Rendering rendering;
  const int status = std::system(command.c_str());
  // The shell's exit status sits in the second byte of what std::system answers.
  rendering.exitCode = status == -1 ? -1 : (status >> 8) & 0xFF;
  rendering.messages = ::test::ReadHostFileText(folder / "messages.txt");
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%03d.ppm", n);
    // The first gap in the numbering ends the list.
    if (!std::filesystem::exists(folder / name)) break;
    rendering.pages.push_back(ReadPpm(folder / name));
  }
  std::filesystem::remove_all(folder);
  return rendering;
}

bool RenderPictures(const std::string& job, int dpi, const std::string& prefix) {
  const std::filesystem::path folder = FreshFolder();
  {
    std::ofstream out(folder / "job.ps", std::ios::binary);
    out << job;
  }
  // The prefix is resolved after the cd, so it has to be absolute for the pictures to outlive the
  // folder.
  const std::string command = "cd '" + folder.string() + "' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" +
                              std::to_string(dpi) + " -sOutputFile='" + prefix + "-%d.png' job.ps > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::filesystem::remove_all(folder);
  return status == 0;
}

}  // namespace pstest
