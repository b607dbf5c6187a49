#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/HostWorkFolder.h"

// The installation medium: the build's module directory and its directory of driver data
// files, as an installer finds the driver's files on its disk. The medium is checked on the
// host before the machine is loaded, so that a run whose medium is missing or empty touches
// no machine. Each file an install takes from it is read once, into a work folder of the
// run's own, and checked against the medium's catalogue as it is read; the machine sees
// those copies, mounted as its Windows directories, so that what it loads and places is
// byte for byte what was checked, whatever becomes of the medium's files meanwhile.
class SetupMedium {
 public:
  // The driver's user-interface module, and the helper modules installed beside it: those it
  // loads and the print module (Z410JOB.DLL).
  static constexpr const char16_t* kDriverModule = u"Z410UI.DLL";
  static const std::vector<std::u16string>& HelperModules();

  // Checks both directories: a missing one, a module directory without the driver's
  // module, a driver or helper module there that is not a regular file (a folder, a FIFO)
  // or is larger than a module may be (FileArgument::kModuleLimit), or a model directory
  // without a driver data file is a HostFailure. Mounts nothing.
  SetupMedium(const std::filesystem::path& moduleDirectory, const std::filesystem::path& modelDirectory);

  // Mounts the checked copies of both directories (TakeCheckedCopies) into the current
  // machine (once it is loaded); a HostFailure when there are none.
  void Mount() const;

  // The models whose data files are on the medium, by name ("z410c"), sorted: regular
  // files (or links to one) only.
  std::vector<std::string> Models() const;
  // Checks that the medium holds the model's data file: an unknown model is a HostFailure
  // naming those there are, and a data file that is not a regular file, or is larger than
  // one may be (FileArgument::kDriverDataFileLimit), one naming it.
  void RequireModel(const std::string& model) const;
  // The models whose data files were taken (TakeCheckedCopies), in that order.
  const std::vector<std::string>& ModelsTaken() const { return modelsTaken_; }
  // The Windows path of the checked copy of a model's data file; a model not taken is a
  // HostFailure.
  std::u16string ModelFile(const std::string& model) const;
  // The helper modules (of HelperModules) the medium held when it was checked; one there
  // that was not a regular file, or was larger than a module may be, was refused then.
  const std::vector<std::u16string>& HelperModulesHeld() const { return helpers_; }
  // Reads every file an install of the models places (the driver module, the helper modules
  // held, the models' data files) once, into a work folder of the run's own, and checks the
  // bytes read against the catalogue of the file's folder (MediumCatalogue), before any of
  // them is placed or loaded: a folder without a catalogue, a damaged catalogue, or a file
  // it does not list or whose bytes read are not those listed is a HostFailure naming that
  // file, as is a copy that cannot be written.
  void TakeCheckedCopies(const std::vector<std::string>& models);
  // The models whose driver data files the catalogue of the model folder lists: every model
  // the build made, whether or not its file is still there; none without a catalogue.
  std::vector<std::string> ListedModels() const;
  // Checks that every file the medium's catalogues list that an install of the models needs
  // is on the medium: each helper module the module folder's catalogue lists (an install
  // without the print module would place printers that cannot print) and each of the
  // models' data files the model folder's catalogue lists. One that is not there is a
  // HostFailure naming it, as is a damaged catalogue; a folder without one is left to
  // TakeCheckedCopies, which refuses it once each file has been checked for what it is.
  void RequireListedFilesThere(const std::vector<std::string>& models) const;
  // Where the host keeps a file of the machine named by its Windows path, as a user finds
  // it: one of the medium in the folder the user gave (not the run's copy), any other in the
  // machine's world folder.
  std::string HostPathOf(std::u16string_view windowsPath) const;
  // The Windows path of a module on the medium.
  std::u16string ModuleFile(std::u16string_view module) const;
  // Whether a file of the machine exists.
  static bool Holds(const std::u16string& windowsPath);

 private:
  std::filesystem::path moduleDirectory_;
  std::filesystem::path modelDirectory_;
  std::vector<std::u16string> helpers_;
  // The checked copies, held until the run ends.
  std::unique_ptr<const plat::HostWorkFolder> copies_;
  std::vector<std::string> modelsTaken_;
};
