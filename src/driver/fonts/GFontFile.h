#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ol/strings/OLWString.h"

class GDriver;
class OLBinaryFile;

// The font-data file of one of a printer's font sets, opened and loaded for one read. The
// set's path is resolved from the printer's data when the reader is made; nothing is opened
// until asked. Deleting the reader closes the file and frees what it loaded.
class GFontFile {
 public:
  GFontFile(const GFontFile&) = delete;
  GFontFile& operator=(const GFontFile&) = delete;
  virtual ~GFontFile();

  // Closes any open file and opens the set's file for reading; `fontListId` gets the set's
  // font list. Null when the set has no file or it cannot be opened.
  virtual OLBinaryFile* Open(int32_t& fontListId);
  // Loads the whole file; `fontListId` gets the set's font list. Empty (and `fontListId`
  // 0) when no file is open, the file is too short to hold a header, or it holds fewer
  // bytes than its header names at offset 4.
  virtual std::span<const uint8_t> ReadAll(int32_t& fontListId);
  virtual void Close();
  // The stamp of the loaded file; 0 when nothing is loaded.
  [[nodiscard]] virtual uint32_t Stamp() const;

  const OLWString& Path() const { return path_; }
  int Set() const { return set_; }

 protected:
  GFontFile(GDriver& printer, int set);

  bool IsLoaded() const { return loaded_ != nullptr; }
  std::span<const uint8_t> Loaded() const;
  bool IsOpen() const { return file_ != nullptr; }

 private:
  GDriver& printer_;
  OLWString path_;
  std::unique_ptr<OLBinaryFile> file_;
  std::unique_ptr<std::vector<uint8_t>> loaded_;
  int set_;
};
