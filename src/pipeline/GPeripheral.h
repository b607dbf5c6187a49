#pragma once

#include <cstdint>
#include <vector>

#include "model/attributes/GAttribute.h"
#include "model/core/GCountedPtr.h"
#include "model/core/PersistablePart.h"
#include "ol/strings/OLCString.h"
#include "pipeline/GCommandRef.h"

class GOutputChannel;
class GCommand;
class GGraphic;
class GPathGraphic;
class GPolyBezierGraphic;
class GPolygonGraphic;
class GRectangleGraphic;
class GRasterGraphic;
class GTextStringGraphic;
class GDownloadFace;
class GDocumentStart;
class GDocumentEnd;
class GPageStart;
class GPageEnd;
class GJobAbort;
class GErrorCommand;
class GPassThroughCommand;
class GDownloadHeaderCommand;
class GBrush;
class GCap;
class GClipToPage;
class GClipToPath;
class GClipToRectangle;
class GClipToSingleRectangle;
class GColorMap;
class GDashedPen;
class GFillMode;
class GHalftone;
class GHalftoneEnhanced;
class GNeutralGrays;
class GEdgeControl;
class GSRGBColor;
class GSRGBExtension;
class GJoint;
class GMiterJoint;
class GNoBrush;
class GNoPen;
class GPen;
class GRasterOperation;
class GValueAttribute;
class GStringAttribute;
class GEnumAttribute;
class GRangeAttribute;
class GMedia;
class GTray;
class GTransformAttribute;

// The abstract element of the printer's output chain. It is also an attribute of the
// printer model. A command put to a peripheral has its state merged into the
// peripheral's own, the attributes that changed applied, and is then executed, which
// calls exactly one device operation; a failing operation turns the command into an
// error command. Every operation below has the base behaviour a peripheral without
// devices of its own keeps: drawing and attribute setters do nothing and answer 0, the
// job operations move the job state.
class GPeripheral : public PersistablePart<GPeripheral, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 760;
  static constexpr int32_t kPeripheralStateId = 243;
  static constexpr int32_t kAttributeSetId = 198;
  static constexpr int32_t kDefaultAddOnListId = 64;
  static constexpr int32_t kNoAddOnType = 6;
  static constexpr int32_t kNoAddOnProxies = 2;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kGraphicStateId = 244;
  static constexpr int32_t kJobStateId = 246;
  static constexpr int32_t kPageStateId = 256;
  // The status of a document start whose output channel could not be opened.
  static constexpr uint16_t kChannelNotOpened = 601;

  enum JobState : int32_t { kIdle = 0, kInDocument = 1, kInPage = 2 };

  struct PageScale {
    float x;
    float y;
  };

  GPeripheral();
  explicit GPeripheral(const int32_t& id);
  // A missing default state or attribute set starts empty; the peripheral is reset.
  GPeripheral(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
              const int32_t& id, int32_t addOnListId, int32_t addOnType, int32_t addOnMode);
  // Shares states and attribute set; the copy has no channel and is idle.
  GPeripheral(const GPeripheral& other);
  // From a peripheral that is not equivalent: as the copy, and an owned channel is
  // deleted (the job it served is over for this peripheral).
  GPeripheral& operator=(const GPeripheral& other);
  ~GPeripheral() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // A copy with deep copies of its own of the states and the attribute set.
  MPersistentObject* DeepCopy() const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // State and command handling. PutCommand hands the resulting command back unheld when
  // nobody else holds it: the caller takes it into a GCommandRef of its own.
  [[nodiscard]] virtual GCommand* PutCommand(GCommand* command);
  virtual void SetDefaultState(MPersistentObject* state);
  virtual void SetCurrentState(MPersistentObject* state);
  virtual void SetAttributes(MPersistentObject* attributes);
  // The Take operations put a new empty object in place and hand the old one over (a
  // copy when others still hold it).
  [[nodiscard]] virtual MPersistentObject* TakeDefaultState();
  [[nodiscard]] virtual MPersistentObject* TakeCurrentState();
  [[nodiscard]] virtual MPersistentObject* TakeAttributes();
  // Enabled again, the current state a fresh deep copy of the default state, an owned
  // channel deleted.
  virtual void Reset();
  virtual void SetName(const OLCString& name);
  virtual GCommandRef ExecuteCommand(const GCommandRef& command);
  // Passes the composite's children one by one, replacing those that came back changed.
  // Answers the composite, or the error command of the first child that failed: the
  // children after it are not passed, and the failure travels on to whoever put the
  // composite (a document replayed from spooled pages fails as its page did).
  virtual GCommandRef PutComposite(const GCommandRef& composite);
  virtual void MergeCommandState(MPersistentObject* state);
  virtual void ApplyChangedAttributes(const int32_t& stateId);
  virtual void AddParent(GPeripheral* parent);
  virtual void RemoveParent(GPeripheral* parent);
  virtual void ChildChanged(GPeripheral* child);
  // The peripheral's own state of the id: the document, page and graphic states are
  // found (or made empty) once and cached; any other id answers the current state.
  virtual MPersistentObject* FindState(const int32_t& stateId);
  virtual void SetInDocument();
  virtual void SetInPage();
  virtual void SetIdle();
  virtual MPersistentObject* GetCurrentState() const;
  virtual MPersistentObject* GetDefaultState() const;
  virtual MPersistentObject* GetAttributes() const;
  virtual OLCString GetName() const;
  virtual bool IsInDocument() const;
  virtual bool IsInPage() const;
  virtual bool CanScalePages() const;
  // (1, 1): the base does not scale; the mode word is left as it is.
  virtual PageScale GetPageScale(MPersistentObject* jobSettings, MPersistentObject* pageSettings, int32_t pageNumber,
                                 int32_t* mode);
  // Buffering and layout bits of the concrete peripheral; none in the base.
  virtual uint32_t GetPageFlags();

  // Drawing operations.
  virtual uint16_t DrawArc(GGraphic* graphic);
  virtual uint16_t DrawChord(GGraphic* graphic);
  virtual uint16_t DrawEllipse(GGraphic* graphic);
  virtual uint16_t EndScanLines(GGraphic* graphic);
  virtual uint16_t DrawPath(GPathGraphic* path);
  virtual uint16_t DrawPie(GGraphic* graphic);
  virtual uint16_t DrawPolyBezier(GPolyBezierGraphic* graphic);
  virtual uint16_t DrawPolyBezierTo(GGraphic* graphic);
  virtual uint16_t DrawPolyline(GGraphic* graphic);
  virtual uint16_t DrawPolylineTo(GGraphic* graphic);
  virtual uint16_t DrawPolygon(GPolygonGraphic* graphic);
  virtual uint16_t DrawRectangle(GRectangleGraphic* graphic);
  virtual uint16_t DrawRaster(GRasterGraphic* graphic);
  virtual uint16_t DrawRoundRectangle(GGraphic* graphic);
  virtual uint16_t DrawScanLine(GGraphic* graphic);
  virtual uint16_t BeginScanLines(GGraphic* graphic);
  virtual uint16_t DrawText(GTextStringGraphic* graphic);
  virtual uint16_t DownloadFace(GDownloadFace* command);

  // Job operations.
  virtual uint16_t StartDocument(GDocumentStart* command);
  virtual uint16_t EndDocument(GDocumentEnd* command);
  virtual uint16_t FlushDocument(GCommand* command);
  virtual uint16_t StartPage(GPageStart* command);
  virtual uint16_t EndPage(GPageEnd* command);
  virtual uint16_t AbortJob(GJobAbort* command);
  virtual uint16_t HandleError(GErrorCommand* command);
  virtual uint16_t PassThrough(GPassThroughCommand* command);
  virtual uint16_t DownloadHeader(GDownloadHeaderCommand* command);
  virtual uint16_t ReservedJobOperation1(GCommand* command);
  virtual uint16_t ReservedJobOperation2(GCommand* command);

  // Attribute setters: the base ignores the attribute and answers 0.
  virtual uint16_t SetBrush(GBrush* attribute);
  virtual uint16_t SetCap(GCap* attribute);
  virtual uint16_t SetClipToPage(GClipToPage* attribute);
  virtual uint16_t SetClipToPath(GClipToPath* attribute);
  virtual uint16_t SetClipToRectangle(GClipToRectangle* attribute);
  virtual uint16_t SetClipToSingleRectangle(GClipToSingleRectangle* attribute);
  virtual uint16_t SetColorMap(GColorMap* attribute);
  virtual uint16_t SetDashedPen(GDashedPen* attribute);
  virtual uint16_t SetFillMode(GFillMode* attribute);
  virtual uint16_t SetHalftone(GHalftone* attribute);
  virtual uint16_t SetHalftoneEnhanced(GHalftoneEnhanced* attribute);
  virtual uint16_t SetNeutralGrays(GNeutralGrays* attribute);
  virtual uint16_t SetEdgeControl(GEdgeControl* attribute);
  virtual uint16_t SetSRGBColor(GSRGBColor* attribute);
  virtual uint16_t SetSRGBExtension(GSRGBExtension* attribute);
  virtual uint16_t ReservedSetter(GAttribute* attribute);
  virtual uint16_t SetJoint(GJoint* attribute);
  virtual uint16_t SetMiterJoint(GMiterJoint* attribute);
  virtual uint16_t SetNoBrush(GNoBrush* attribute);
  virtual uint16_t SetNoPen(GNoPen* attribute);
  virtual uint16_t SetPen(GPen* attribute);
  virtual uint16_t SetRasterOperation(GRasterOperation* attribute);
  virtual uint16_t SetValueAttribute(GValueAttribute* attribute);
  virtual uint16_t SetStringAttribute(GStringAttribute* attribute);
  virtual uint16_t SetEnumAttribute(GEnumAttribute* attribute);
  virtual uint16_t SetRangeAttribute(GRangeAttribute* attribute);
  virtual uint16_t SetPCLXLWriter(GPeripheral* writer);
  virtual uint16_t SetPcl5eWriter(GPeripheral* writer);
  virtual uint16_t SetPostScriptWriter(GPeripheral* writer);
  virtual uint16_t SetPJLWriter(GPeripheral* writer);
  virtual uint16_t SetMedia(GMedia* attribute);
  virtual uint16_t SetTray(GTray* attribute);
  virtual uint16_t SetTransform(GTransformAttribute* attribute);

  bool IsEnabled() const { return enabled_ != 0; }
  void Enable() { enabled_ = 1; }
  void Disable() { enabled_ = 0; }
  int32_t AddOnListId() const { return addOnListId_; }
  int32_t AddOnType() const { return addOnType_; }
  int32_t AddOnMode() const { return addOnMode_; }
  const std::vector<GPeripheral*>& Parents() const { return parents_; }
  int32_t JobStateValue() const { return jobState_; }

  // Puts a proxy for every add-on module named in the attribute set's add-on list ahead
  // of the child peripherals, and takes them out again; nothing in add-on mode 2.
  void InsertAddOnProxies();
  void RemoveAddOnProxies();

 protected:
  GOutputChannel* Channel() const { return channel_; }
  bool OwnsChannel() const { return ownsChannel_ != 0; }
  void ClearCachedStates();
  // Opens the job's output channel at a document start: the channel the command carries,
  // or a new one from the port opener, which this peripheral then owns and hands on with
  // the command. kChannelNotOpened when none opens; else the channel's document start.
  [[nodiscard]] uint16_t OpenJobChannel(GDocumentStart* command);
  // Ends the job on the channel this peripheral owns (closing it, or aborting it) and
  // deletes it; the channel's status, 0 when none is owned. A channel only used is left
  // to its owner.
  [[nodiscard]] uint16_t EndOwnedChannel(bool abort);

 private:
  friend class PersistablePart<GPeripheral, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  template <class Medium>
  void SaveParents(Medium& medium) const;
  template <class Medium>
  [[nodiscard]] bool RestoreParents(Medium& medium, std::vector<GPeripheral*>& parents);
  GCountedPtr* CachedStateSlot(int32_t stateId);
  void DropOwnedChannel();

  OLCString name_;
  GOutputChannel* channel_ = nullptr;
  int32_t ownsChannel_ = 0;
  std::vector<GPeripheral*> parents_;
  // Counted, so that a cached state replaced inside the current state never dangles.
  GCountedPtr graphicState_;
  GCountedPtr pageState_;
  GCountedPtr documentState_;
  int32_t jobState_ = kIdle;
  int32_t addOnListId_ = kDefaultAddOnListId;
  int32_t addOnType_ = kNoAddOnType;
  int32_t addOnMode_ = kNoAddOnProxies;
  GCountedPtr currentState_;
  GCountedPtr defaultState_;
  GCountedPtr attributes_;
  int32_t enabled_ = 1;
  // Set while the parents are told of a change, so that a cycle of parents ends.
  bool notifying_ = false;
};

extern template class PersistablePart<GPeripheral, GAttribute>;
