#pragma once

#include <memory>
#include <optional>

#include "ui/controls/watermarks/GWatermarkFeature.h"
#include "ui/wrappers/GControlWrapper.h"
#include "ui/wrappers/GListBox.h"

// The watermark list of Watermark Details with New, Delete and the message text: picks
// the record edited, creates and deletes records, and names a record after its text. A
// record keeps its text in the ANSI code page; a typed text that code page cannot hold is
// never applied, and leaving the field or OK tells the user and leaves it to be changed.
class GWMListWrapper : public GControlWrapper {
 public:
  static constexpr int kList = 5002;
  static constexpr int kNew = 5003;
  static constexpr int kDelete = 5004;
  static constexpr int kMessage = 5006;
  static constexpr int kMaxText = 255;

  explicit GWMListWrapper(std::unique_ptr<GWatermarkFeature> feature);

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override;
  // False while the message field holds a text the record cannot keep.
  [[nodiscard]] bool MayCloseOnOk() override;

 private:
  GWatermarkFeature& Editor() const { return static_cast<GWatermarkFeature&>(*Feature()); }
  void Fill();
  void SelectCurrent();
  // The message field's text in the record's narrow form; nullopt when the ANSI code page
  // cannot hold it.
  std::optional<OLCString> MessageText() const;
  // A typed text becomes the record's text and name; the reserved "(none)" (with blanks
  // around it or not) is refused. Whether it was applied.
  bool ApplyTyped(const OLCString& text);
  void SetMessageText(const OLCString& text);
  void MoveSelection(UINT key);
  void ChooseSelected();
  void OnDelete();
  void OnNew();
  void OnListChange();
  bool OnMessageChange();
  void OnMessageLeft();
  void OnUnkeptTextLeft();
  void TellTextNotKept();
  void RevertTyping();
  void Enable(int id, bool enable);

  // The record's text and edit state when the user began typing the message.
  struct TypingStart {
    OLCString text;
    int16_t state;
  };

  GListBox list_;
  bool reservedName_ = false;
  // The user was told about the field's text as the focus left it for OK, which then
  // refuses without telling again.
  bool okAlreadyTold_ = false;
  std::optional<TypingStart> typingStart_;
};
