#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"
#include "ui/controls/custompaper/GCustomPaperFeature.h"
#include "ui/controls/paper/GPaperSizeFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The paper size list 2015 with the size text 2014 below it ("8.5 by 11 inches"): the
// forms the printer offers that some installed tray can feed. A click on the size text
// switches it between inches and millimetres. The list is filled again whenever the
// user's custom sizes change.
class GPaperSizeWrapper : public GControlWrapper {
 public:
  static constexpr int kSizeText = 2014;
  static constexpr int kSizeList = 2015;
  static constexpr UINT kHandCursor = 11270;

  GPaperSizeWrapper(std::unique_ptr<GPaperSizeFeature> size, std::unique_ptr<GCustomPaperFeature> custom,
                    const GControlHelpEntry* helpMap);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;
  virtual void FillList();
  // Adds the paper when an installed tray can feed it; 1 (go on).
  virtual int AddEntry(int16_t code, const OLWString& name);

  static int32_t MediaNameCallback(int32_t ignored, int16_t code, const OLWString& name, void* wrapper);

 private:
  bool IsOffered(int16_t code);
  GPaperSizeFeature& Size() const { return *size_; }
  bool OverSizeText(LPARAM lParam) const;

  GPaperSizeFeature* size_;
  std::unique_ptr<GCustomPaperFeature> custom_;
  GComboBox combo_;
  HCURSOR hand_ = nullptr;
};
