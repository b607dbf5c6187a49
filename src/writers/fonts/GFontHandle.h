#pragma once

#include "ol/strings/OLCString.h"

class GDownloadedFont;

// A counted reference to one downloaded-font record: the record lives while a handle
// holds it and is deleted with the last one. The writers subclass it for their languages.
class GFontHandle {
 public:
  // Takes a reference to the record (a new one, or one another handle holds).
  explicit GFontHandle(GDownloadedFont& record);
  GFontHandle(const GFontHandle&) = delete;
  GFontHandle& operator=(const GFontHandle&) = delete;
  virtual ~GFontHandle();

  GDownloadedFont& Font() const { return record_; }
  const OLCString& Name() const;
  void SetName(const OLCString& name);

 private:
  GDownloadedFont& record_;
};
