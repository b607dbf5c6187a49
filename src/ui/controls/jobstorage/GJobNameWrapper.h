#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/jobstorage/GJobNameFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The Job Storage page's controls but the job-ID check box: the storage mode, the PIN,
// the user and job names and the unique-name choice. Names are kept to what the
// printer's panel can show: with its character table, characters it lacks become "~";
// without one, names are plain upper-case ASCII. Empty or unusable names fall back to
// the Windows user name, "Untitled", "UNTITLED" and "<Automatic>".
class GJobNameWrapper : public GControlWrapper {
 public:
  // Which name a filter works on.
  enum class Name { kUser, kJob };
  // When the table filter runs: the page is read, a name edit is left, a check only,
  // a name is being typed.
  enum class Step { kRead = 0, kLeaving = 1, kCheck = 2, kTyping = 3 };

  explicit GJobNameWrapper(std::unique_ptr<GJobNameFeature> feature);
  ~GJobNameWrapper() override;

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  // Reads the page into the settings.
  void OnCommand() override;
  void UpdateState() override {}

  bool FilterPlainName(std::u16string& text, bool leaving, Name name);
  bool FilterTableName(std::u16string& text, Step step, Name name);
  bool FilterPin(std::u16string& text, bool pad);
  void FillEmptyNames();

  // The Windows user name, at most 16 characters; empty when it cannot be had.
  static std::u16string WindowsUserName();

 private:
  GJobNameFeature& Job() const { return static_cast<GJobNameFeature&>(*Feature()); }
  bool UsesTable() const { return table_.has_value(); }
  bool Filter(std::u16string& text, Name name, bool leaving);
  std::u16string EditText(int id, size_t limit) const;
  void SetEditText(int id, const std::u16string& text, bool keepSelection = false);
  void StoreName(Name name, const std::u16string& text);
  std::u16string StoredName(Name name) const;
  void OnNameLeft(Name name);
  // Whether a filtered user name was stored.
  bool OnNameTyped(Name name);
  void OnPinLeft();
  void OnPinTyped();
  int OnCommandMessage(int id, WORD code);
  void ShowMode(int16_t mode, bool disk);
  bool FocusOnCancel() const;

  std::optional<std::vector<uint8_t>> table_;
  bool userNameFilled_ = false;
  bool replaced_ = false;
  int userFallback_ = 0;
  bool cancelPressed_ = false;
  HFONT font_ = nullptr;
};
