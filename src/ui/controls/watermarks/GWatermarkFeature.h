#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLCString.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/controls/watermarks/GWatermarkEditorState.h"
#include "ui/wrappers/GFeature.h"

class MPersistentObject;

// The watermark pool and the record Watermark Details edits. Every feature of one UI
// context shares one editor state. The record being edited is a copy of a pool record
// (or a new one); Commit puts it into the pool.
class GWatermarkFeature : public GFeature {
 public:
  // UI state: the Watermark Details controls' availability, and the tip beside "New".
  static constexpr int32_t kDetailsState = rules::kWatermarkPermissionPair.state;
  static constexpr int32_t kNewTipState = rules::kNewWatermarkTipPair.state;
  static constexpr int32_t kNewTipReason = rules::kNewWatermarkTipPair.reason;
  static constexpr int32_t kEditorStateKey = 0x4000006E;
  static constexpr int16_t kUserMade = 2;

  explicit GWatermarkFeature(GUIContext* context);
  ~GWatermarkFeature() override;

  int16_t DetailsState() const;

  // The pool record named by the selection becomes the record edited (the empty name's
  // when the selection names none); the four defaults are made in an empty pool first.
  void LoadCurrent();
  // A new or changed record goes into the pool (a changed one replaces its original)
  // and is selected.
  void Commit();
  void DeleteSelected();
  void SelectByName(const OLCString& name);
  void SetFirstPageState(const OLCString& name);
  // Whether no record can be added; writes the tip beside "New".
  bool PoolFull();
  void EnsureDefaults();

  void SetText(const OLCString& text);
  // The name made from the text: unique in the pool, " #2", " #3", ... added as needed.
  void SetName();
  void MarkUserMade();
  void SetAngleMode(int16_t mode);
  // Held to 0-360.
  void SetCustomAngle(int32_t degrees);
  // Held to the device's size range.
  void SetFontSize(int32_t size);
  void SetFontName(const OLCString& face);
  void SetFontCharSet(int16_t charSet);
  void SetStyleByStringId(uint16_t stringId);
  void SetShadeByStringId(uint16_t stringId);
  void SetColorByStringId(uint16_t stringId);

  OLCString GetCurrentText() const;
  OLCString GetCurrentName() const;
  OLCString GetFontName() const;
  int16_t FontCharSet() const;
  int16_t AngleMode() const;
  // 0-359 for a stored angle outside 0-360.
  int16_t CustomAngle() const;
  int16_t FontSize() const;
  int16_t CurrentOrigin() const;
  uint16_t FontStyleStringId() const;
  uint16_t ShadeStringId() const;
  uint16_t ColorStringId() const;
  OLCString GetSelectedName() const;
  int16_t EditState() const { return state_->editState; }
  void SetEditState(int16_t state);
  bool IsColorDevice() const;
  int16_t FontSizeMinimum() const;
  int16_t FontSizeMaximum() const;
  // WatermarkItem1126, only when the settings hold it.
  void SetDetailsItem(int16_t value);

  bool SelectionChanged() const;
  bool NameChanged() const;
  bool PoolChanged() const;
  bool AnyStateChanged() const;

  MPersistentObject* Pool() const;
  const MPersistentObject* Current() const { return state_->current.get(); }

 private:
  MPersistentObject* MakePool();
  void RecordFieldChange(MPersistentObject* field);
  void SetField(int32_t id, int16_t value);
  void NoteEdited();

  std::shared_ptr<GWatermarkEditorState> state_;
};
