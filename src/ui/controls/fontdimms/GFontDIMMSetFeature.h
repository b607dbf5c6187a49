#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/fontdimms/GFontDIMM.h"
#include "ui/wrappers/GFeature.h"

class GDriver;

// The font DIMMs of the Configure Font DIMMs dialog: the DIMM sets in use, read from
// their font-data files, and the DIMMs the user removed while the dialog is open. A
// removal only marks the set (state 2) until it is committed; OK commits (the removed
// DIMMs' files are deleted and the enabled flags written back), Cancel reverts (DIMMs
// imported meanwhile are marked for removal and their files deleted).
class GFontDIMMSetFeature : public GFeature {
 public:
  static constexpr int kNoSet = 10;

  GFontDIMMSetFeature(GUIContext* context, GDriver& printer);
  ~GFontDIMMSetFeature() override;

  // Appends the DIMM. A second DIMM of a name already loaded is kept too: its file is
  // another set's and must not be lost.
  virtual void AddDIMM(std::unique_ptr<GFontDIMM> dimm);
  // Marks the set of the first loaded DIMM of that name for removal and moves it to the
  // removed DIMMs.
  virtual void RemoveDIMM(const std::u16string& name);
  virtual void Commit();
  virtual void Revert();

  // Loads every DIMM set in use whose file reads as a font DIMM file.
  void Reload();
  [[nodiscard]] size_t DIMMCount() const { return dimms_.size(); }
  [[nodiscard]] GFontDIMM& DIMMAt(size_t index) const { return *dimms_.at(index); }
  // The first free DIMM set; kNoSet when all four are in use.
  [[nodiscard]] int FreeSet() const;
  [[nodiscard]] GDriver& Printer() const { return printer_; }

 private:
  bool IsCommitted(const std::u16string& name) const;
  // A set in use whose file is there but does not read as a font DIMM file: reported, and
  // left as it is (neither its file nor its state changes).
  void ReportUnreadableFile(int set);
  // True when the path is the device's own font file, which the driver never deletes.
  bool IsDeviceFontFile(const std::u16string& path) const;
  // A DIMM imported since the first commit and now cancelled: its set forgets its file and
  // the file is deleted, so that no file is left that no set names.
  void DropImportedFile(const GFontDIMM& dimm);
  // Notes the files of the sets not in use when the dialog opens: what such a set named
  // before a cancelled import that nothing deleted, or before a removal never confirmed.
  void RecordUnusedFiles();
  bool IsNamedBySomeSet(const std::u16string& path) const;
  // Deletes each noted file that no set names any longer (a set given a new file forgot
  // it), so that no file is left that nothing can reach.
  void DropUnnamedFiles();
  // Deletes the removed DIMMs' files, unless the device's own font file is among them,
  // and takes their sets' fonts out of the stored added fonts.
  void CommitRemovals();
  // Writes the changed enabled flags of a DIMM into its file.
  void WriteEnabledFlags(GFontDIMM& dimm);

  GDriver& printer_;
  std::vector<std::unique_ptr<GFontDIMM>> dimms_;
  std::vector<std::unique_ptr<GFontDIMM>> removed_;
  std::vector<std::u16string> committed_;
  struct UnusedFile {
    int set;
    std::u16string path;
  };
  std::vector<UnusedFile> unusedFiles_;
  bool committedOnce_ = false;
};
