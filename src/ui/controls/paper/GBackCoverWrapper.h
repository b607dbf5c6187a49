#pragma once

#include <memory>

#include "ui/controls/paper/GBackCoverFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The back cover's three radio buttons (2056 none, 2057 the first page's source, 2058 an
// alternate source) and the two notes below them: on the Other Pages tab the note that
// those pages use its source, on the Back Cover tab the note on the blank page appended.
// An alternate source cannot be chosen while trays have forms assigned.
class GBackCoverWrapper : public GControlWrapper {
 public:
  static constexpr int kNone = 2056;
  static constexpr int kFirstPageSource = 2057;
  static constexpr int kAlternateSource = 2058;
  static constexpr int kOtherPagesNote = 2059;
  static constexpr int kBlankPageNote = 2060;

  GBackCoverWrapper(std::unique_ptr<GBackCoverFeature> feature, const GControlHelpEntry* helpMap)
      : GControlWrapper(std::move(feature), helpMap) {}

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;
  virtual void ShowTexts();

 private:
  GBackCoverFeature& BackCover() const { return static_cast<GBackCoverFeature&>(*Feature()); }
  void Show(int id, bool shown) const;
};
