#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/colour/GPaletteTable.h"
#include "model/core/Persistable.h"
#include "model/media/GMedia.h"
#include "model/values/GPoint.h"
#include "model/values/GRect.h"
#include "ol/strings/OLCString.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"
#include "writers/pcl5/GPcl5PatternCache.h"
#include "writers/pcl5/GPclTemplate.h"
#include "writers/pcl5/fonts/GPcl5CharCodeMapper.h"
#include "writers/pcl5/fonts/GPcl5DownloadedFontList.h"
#include "writers/pclxl/XLStream.h"

class GBitmap;
class GDownloadableFontProxy;
class GPcl5FontHandle;
class GScaledFont;
class GDeviceFontDescription;
class GDeviceFontList;
struct GFontDescriptor;
struct GGlyphBox;
class GTextString;
class GTextStringGraphic;
class GClip;
class GDitherMatrix;
class GPaint;
class GPointListGraphic;
class GRasterGraphic;

// The PCL 5 writer: the page-description device that turns a job's commands into PCL 5
// with vector graphics in the vector language. Nearly every command comes from a fixed
// template run by the writer's template interpreter into its stream (8192 bytes, the
// writer itself the sink), which flushes into the job's output channel. A failing
// channel write silences the sink; the failure is kept as the status that every later
// operation of the job answers.
//
// The writer keeps the printer's state (language, cursor, orientation, paper, duplex,
// pen width, rotation, transparency, clip window) and sends a command only when a value
// changes; a value not known to the printer is held as -1 or flagged unknown.
class GPcl5e : public Persistable<GPcl5e, GPageDescriptionDevice>, public XLStreamSink {
 public:
  static constexpr uint16_t kClassId = 788;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kStreamBufferBytes = 8192;
  // A page start fails with this status when the model's paper size command for the
  // page's paper is not a printer command (a paper name, say): nothing of it is sent.
  static constexpr uint16_t kPaperCommandRefused = 25;

  // The printer's language.
  enum Language : int32_t { kPcl = 0, kVector = 1 };
  // State bits kept in step on entry to a language: in PCL source transparency, pattern
  // transparency and the logical operation; in the vector language transparency, merge
  // control and the input window.
  enum PendingBit : int32_t {
    kSourceTransparencyBit = 1,
    kTransparencyBit = 2,
    kLogicalOperationBit = 4,
    kInputWindowBit = 8,
  };
  // What the draw flags say is set.
  enum DrawFlag : int32_t { kStrokeFlag = 1, kFillFlag = 2 };
  enum ClipKind : int32_t { kClipPage = 0, kClipOneRectangle = 1, kClipOther = 2 };
  // Colour modes: grey and colour with palettes and object types, or neither.
  enum ColourMode : int32_t { kGreyMode = 0, kColourMode = 1, kUnmanagedColour = 2 };
  static constexpr uint8_t kNoObjectType = 10;
  // The raster operation a page starts with (the pattern alone: the current colour).
  static constexpr int16_t kDefaultRasterOperation = 240;

  // The printer capabilities the model's PCL capability bits give.
  struct Capabilities {
    int32_t universalFontFormats = 0;   // bit 0
    int32_t pixelPlacement = 0;         // bit 1
    int32_t logicalOperations = 0;      // bit 2
    int32_t swappedRotations = 0;       // bit 3
    int32_t uncentredRegistration = 0;  // bit 4
    int32_t vectorRectangles = 0;       // bit 8
    int32_t customSizeCommand = 0;      // bit 9
    int32_t customSizeDimensions = 0;   // bit 10
    int32_t duplexControl = 0;          // bit 11 clear
  };

  // The page transform of the graphic state, in page coordinates.
  struct PageTransform {
    float scaleX = 1.0F;
    float scaleY = 1.0F;
    int32_t translateX = 0;
    int32_t translateY = 0;
    int32_t angle = 0;
  };

  GPcl5e();
  GPcl5e(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes, const int32_t& id,
         int32_t addOnListId, int32_t addOnType, int32_t addOnMode);
  // Copies the settings and the printer state; the copy makes its own stream and working
  // objects, starts without a page's media and reads its capabilities again.
  GPcl5e(const GPcl5e& other);
  // The peripheral bases cannot be assigned, so neither can the writer.
  GPcl5e& operator=(const GPcl5e&) = delete;
  ~GPcl5e() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
  void Reset() override;

  // Job and page protocol.
  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t FlushDocument(GCommand* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;
  uint16_t PassThrough(GPassThroughCommand* command) override;
  // 1 when the data holds an escape character.
  int32_t AcceptsPassThrough(const OLCString& data) const override;
  // Fonts are removed by their ids when the font download takes them back.
  uint16_t RemoveFont(const OLCString& fontName) override;

  // Graphic state.
  uint16_t SetBrush(GBrush* attribute) override;
  uint16_t SetCap(GCap* attribute) override;
  uint16_t SetClipToPage(GClipToPage* attribute) override;
  uint16_t SetClipToPath(GClipToPath* attribute) override;
  uint16_t SetClipToRectangle(GClipToRectangle* attribute) override;
  uint16_t SetClipToSingleRectangle(GClipToSingleRectangle* attribute) override;
  uint16_t SetDashedPen(GDashedPen* attribute) override;
  uint16_t SetFillMode(GFillMode* attribute) override;
  uint16_t SetJoint(GJoint* attribute) override;
  uint16_t SetMiterJoint(GMiterJoint* attribute) override;
  uint16_t SetNoBrush(GNoBrush* attribute) override;
  uint16_t SetNoPen(GNoPen* attribute) override;
  uint16_t SetPen(GPen* attribute) override;
  uint16_t SetValueAttribute(GValueAttribute* attribute) override;
  uint16_t SetStringAttribute(GStringAttribute* attribute) override;
  uint16_t SetEnumAttribute(GEnumAttribute* attribute) override;
  uint16_t SetRangeAttribute(GRangeAttribute* attribute) override;
  // Within a page: the print direction and the vector language's scaling and rotation
  // for the transform; outside a page it is ignored.
  uint16_t SetTransform(GTransformAttribute* attribute) override;

  // Raster output and colour treatment.
  uint16_t DrawRaster(GRasterGraphic* graphic) override;
  // The raster operation and its transparency, sent on the next entry to a language.
  uint16_t SetRasterOperation(GRasterOperation* attribute) override;
  // The operation becomes the state's; the printer receives it with the next drawing (or,
  // without logical operations, the pattern is ignored when the operation ignores it).
  void ChangeRasterOperation(int32_t rop);
  uint16_t SetHalftone(GHalftone* attribute) override;
  uint16_t SetColorMap(GColorMap* attribute) override;

  // Reads the capability flags from the model's PCL capabilities; flags the model does
  // not give keep their values.
  virtual void ReadCapabilities();
  // Sends the source rectangle of the bitmap as a raster image at the destination, or
  // (patternFlag 1) as the user pattern patternId.
  virtual void WriteImage(const GBitmap& bitmap, const GClip* clip, GRect source, GRect destination,
                          int32_t patternFlag, int16_t patternId, int32_t preScaled);
  // Downloads the pattern paint's bitmap as the user pattern patternId and gives the
  // object type it was defined under: 1, or 0 when the paint has no bitmap.
  virtual int32_t DefinePattern(GPaint* paint, int16_t patternId, uint8_t& objectType);

  // The stream's sink: sends the buffer to the channel while output is enabled and
  // empties the stream whether or not it went out.
  uint32_t Flush(XLStream* stream, uint32_t userValue, const uint8_t* buffer, int32_t count) override;

  // The status: a refused paper command of the page start (answered once), else the
  // output status, which stays for the rest of the job.
  uint16_t TakeStatus();

  // Language switching.
  void SetLanguage(int32_t language);
  // Enters the vector language (with its page set-up the first time on a page) and
  // sends the pending state bits asked for.
  void EnterVectorMode(int32_t bits);
  // Returns to PCL and sends the pending PCL bits asked for; forget makes the next entry
  // to the vector language repeat its set-up.
  void EnterPclMode(int32_t bits, bool forget);
  void SetSourceTransparency(int32_t value);
  void SetPatternTransparency(int32_t value);
  void SetObjectType(uint8_t value);
  // Positions the PCL cursor in dots; a forced coordinate is sent even when unchanged.
  void MoveCursor(int16_t x, int16_t y, bool forceX, bool forceY);
  // The same cursor move appended to a text run's bytes.
  void AppendCursorMove(std::string& buffer, int16_t x, int16_t y, bool forceX, bool forceY);
  void SetPenWidth(int16_t width);
  void SetRotation(int16_t angle);

  // The graphic state's transform (scale 1, no translation or rotation without one).
  PageTransform GetPageTransform();
  // The chain's page-scale question stays the peripheral's; this one reads the graphic state.
  using GPageDescriptionDevice::GetPageScale;
  void GetPageScale(float& scaleX, float& scaleY);
  void TransformPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY);
  void ScalePoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY);

  // Colour configuration at page start and the palettes of indexed images.
  void ConfigureColour();
  // 1 when the image's palette was downloaded as an indexed palette.
  int32_t ConfigureImagePalette(const GPaletteTable* palette, uint8_t bitsPerPixel, int32_t patternFlag);
  void DownloadPalette(uint8_t bitsPerPixel, uint8_t paletteId, const GPaletteTable& palette);
  uint16_t DrawRasterClipped(GRasterGraphic* graphic, const GClip* clip);

  // Read access for the tests and the other parts of the writer.
  XLStream* Stream() const { return stream_.get(); }
  const Capabilities& CapabilityFlags() const { return state_.capabilities; }
  uint16_t XResolution() const { return state_.xResolution; }
  uint16_t YResolution() const { return state_.yResolution; }
  int32_t ColourMode() const { return state_.colourMode; }
  int32_t DeviceColourClass() const { return state_.deviceColourClass; }
  int32_t LanguageMode() const { return state_.languageMode; }
  int16_t SideCounter() const { return state_.sideCounter; }
  int16_t DuplexModeSent() const { return state_.duplexSent; }
  int16_t CursorX() const { return state_.cursorX; }
  int16_t CursorY() const { return state_.cursorY; }
  uint8_t ObjectTypeSent() const { return state_.objectTypeSent; }
  int32_t PclPendingMask() const { return state_.pclPending; }
  int32_t VectorPendingMask() const { return state_.vectorPending; }
  int32_t DrawFlags() const { return state_.drawFlags; }
  uint8_t FillRule() const { return state_.fillRule; }
  int16_t RasterOperation() const { return state_.rasterOperation; }
  int32_t ColourControlKind() const { return state_.colourControlKind; }
  int32_t TextAndGraphicsAlike() const { return state_.textAndGraphicsAlike; }
  int16_t PatternId() const { return state_.patternId; }
  GDitherMatrix* DitherMatrix() const { return ditherMatrix_; }
  const GMedia* CurrentMedia() const { return currentMedia_; }
  // The left edge of the page's logical page on its paper, in the paper's dots (0 before
  // a paper is set up).
  int32_t LogicalPageLeft() const { return currentMedia_ == nullptr ? 0 : state_.logicalPageLeft; }

 private:
  friend class PersistablePart<GPcl5e, GPageDescriptionDevice>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  // Runs a fixed template with the registers A, B, ... set from the values.
  void Send(std::string_view text, std::initializer_list<int32_t> registers = {});
  // Runs a template that comes from the model; false, with nothing written, when the
  // interpreter refuses it.
  bool SendModelTemplate(std::string_view text);
  void SendRaw(const void* data, size_t length);
  void FlushStream();
  void FlushOutput() override;
  void MakeWorkingObjects();
  void CopySettingsFrom(const GPcl5e& other);
  void ResetFields();

  // Job and page set-up.
  void ReadJobSettings(MPersistentObject* job);
  void ChooseDitherMatrix(MPersistentObject* job);
  // The matrix the writer halftones greys and images with: the job's, or, when the model
  // has none for the job, the writer's own screen at the job's resolution.
  GDitherMatrix& HalftoneMatrix();
  void ResetPageBookkeeping(uint8_t orientation);
  void WriteDuplex(MPersistentObject* page);
  void WritePaperSource(MPersistentObject* page);
  bool WritePaper(GMedia& media, int32_t& angle, uint8_t& orientation);
  void WriteMediaType(const GMedia& media);
  void WritePaperSize(const GMedia& media, bool custom, MPersistentObject* entry, uint8_t orientation);
  [[nodiscard]] bool SendPaperCommand(std::string_view text);
  void WriteMargins(const GMedia& media, bool custom, uint8_t orientation);
  void WriteLogicalPage(const GMedia& media, uint8_t orientation);
  void ChoosePrinterLogicalPage(const GMedia& media, uint8_t orientation);
  void WriteCustomRegistration(const GMedia& media);
  void WritePageFrame(bool custom, uint8_t orientation);
  void WriteRegistrationOffset(uint8_t orientation);

  // Raster output.
  void WritePatternHeader(int16_t patternId, int32_t width, int32_t height, uint8_t bitsPerPixel);
  void WriteRasterStart(const GRect& destination, int32_t width, int32_t height, bool forcedScaling,
                        int32_t compressionMode);
  void WriteRasterBlocks(class GRasterPipeline& pipeline, bool pattern, int32_t compressionMode,
                         class GMode5Compressor* adaptive);
  GRect RasterPageRect(const GRasterGraphic& graphic, const PageTransform& transform) const;

  // The writer's plain state: what a copy takes over and a reset starts again from.
  struct State {
    // Job and page.
    int32_t languageMode = kPcl;
    int16_t lastPaperCode = -1;
    int16_t sideCounter = -1;
    int16_t duplexSent = -1;
    int32_t edgeToEdge = 0;
    Capabilities capabilities;
    uint8_t orientationSent = 0;
    int16_t cursorX = 0;
    int16_t cursorY = 0;
    int32_t cursorXUnknown = 1;
    int32_t cursorYUnknown = 1;
    // The page start's paper command was refused: the page start fails.
    int32_t paperRefused = 0;
    // Where the PCL cursor's column 0 lies on the page's paper, in the paper's dots: the
    // left edge of the logical page the printer prints the page on.
    int32_t logicalPageLeft = 0;
    uint16_t xResolution = 0;
    uint16_t yResolution = 0;
    int32_t colourMode = kUnmanagedColour;
    int32_t deviceColourClass = 2;
    int16_t patternId = 1;
    int32_t patternScaling = 1;
    int32_t highResolution = 0;
    int16_t rasterCompressionChoice = 1;
    int16_t inputBinSent = 0;
    OLCString lastMediaType;
    // Languages and graphics state.
    int32_t vectorSetUpSent = 0;
    int32_t scalingSent = 0;
    int32_t pclPending = 0;
    int32_t vectorPending = 0;
    int32_t drawFlags = kStrokeFlag;
    uint8_t fillRule = 0;
    int16_t rasterOperation = kDefaultRasterOperation;
    int32_t transparency = 1;
    int32_t sourceTransparency = 1;
    int32_t clipKind = kClipPage;
    int32_t clipKindSent = kClipPage;
    GRect clipRect;
    uint8_t objectTypeSent = kNoObjectType;
    int16_t rotationSent = -1;
    int16_t penWidthSent = -1;
    int32_t dashedPen = 0;
    float pageScaleX = 1.0F;
    float pageScaleY = 1.0F;
    // The transform the page's graphics were last placed with (SetTransform): text and
    // images follow it as the vector language's scaling does.
    int32_t transformApplied = 0;
    float appliedScaleX = 1.0F;
    float appliedScaleY = 1.0F;
    int32_t appliedTranslateX = 0;
    int32_t appliedTranslateY = 0;
    int32_t appliedAngle = 0;
    // Colour configuration and raster output.
    int32_t colourControlKind = 0;
    int32_t textAndGraphicsAlike = 1;
    uint8_t paletteLastDownloaded = kNoObjectType;
    GPaletteTable cachedPalette;
    int16_t rasterPresentationPending = 0;
  };

  XLStreamPtr stream_;
  GPclTemplate template_;
  State state_;
  // The page's paper: the page state's media, or rotatedMedia_ when it had to be turned.
  GMedia* currentMedia_ = nullptr;
  GMedia rotatedMedia_;
  // The job's halftone matrix: the model's, or ownMatrix_ (the model's negated).
  GDitherMatrix* ditherMatrix_ = nullptr;
  std::unique_ptr<GDitherMatrix> ownMatrix_;
  // The writer's own screen at the job's resolution, made when a grey is halftoned in a
  // job whose model has no matrix for it (GPcl5eRaster.cpp).
  std::unique_ptr<GDitherMatrix> ownScreen_;

  // --- Vector paths, colours, pens and patterns ---
  // Vector paths (GPcl5eVectors.cpp): figures in the vector language, filled through the
  // printer's polygon buffer so that a path of several figures fills as one polygon, the
  // last filled polygon kept so that drawing it again only fills or strokes the buffer,
  // and arcs and ellipses as Bezier curves. Paints (GPcl5ePaints.cpp): solid colours and
  // pattern paints of the pen and brush, sent lazily when a drawing selects them, as PCL
  // colours or patterns and vector pens, fill types and screened vectors; greys of
  // monochrome output become halftone patterns kept in the pattern cache.
 public:
  uint16_t SetPenPaint(GPaint* paint) override;
  uint16_t SetPenColor(GColorPaint* paint) override;
  uint16_t SetBrushPaint(GPaint* paint) override;
  uint16_t SetBrushColor(GColorPaint* paint) override;

  uint16_t DrawArc(GGraphic* graphic) override;
  uint16_t DrawChord(GGraphic* graphic) override;
  uint16_t DrawEllipse(GGraphic* graphic) override;
  uint16_t DrawPie(GGraphic* graphic) override;
  uint16_t DrawPath(GPathGraphic* path) override;
  uint16_t DrawPolyBezier(GPolyBezierGraphic* graphic) override;
  uint16_t DrawPolyBezierTo(GGraphic* graphic) override;
  uint16_t DrawPolyline(GGraphic* graphic) override;
  uint16_t DrawPolylineTo(GGraphic* graphic) override;
  uint16_t DrawPolygon(GPolygonGraphic* graphic) override;
  uint16_t DrawRectangle(GRectangleGraphic* graphic) override;
  uint16_t DrawRoundRectangle(GGraphic* graphic) override;
  uint16_t BeginScanLines(GGraphic* graphic) override;
  uint16_t DrawScanLine(GGraphic* graphic) override;
  uint16_t EndScanLines(GGraphic* graphic) override;

  // Paint kinds of the pen and the brush.
  enum PaintKind : int32_t { kSolidPaint = 0, kTransparentPattern = 1, kOpaquePattern = 2, kNoPaint = 3 };
  // What a colour is selected for: the pen (strokes) or the brush (fills).
  enum PaintUse : int32_t { kPenUse = 1, kBrushUse = 2 };

  // Makes the printer's current colour the pen's or the brush's in the current language;
  // forced puts the object type back afterwards.
  virtual void SelectColor(int32_t kind, int32_t use, int32_t forced);
  void SelectPen(uint8_t number);
  void SetFillType(int16_t type);

  // Read access for the tests.
  int32_t PenKind() const { return paints_.penKind; }
  int32_t BrushKind() const { return paints_.brushKind; }
  uint8_t CurrentVectorPen() const { return paints_.currentVectorPen; }
  uint8_t PolygonFlags() const { return vectors_.polygonFlags; }
  bool HasRememberedPolygon() const { return vectors_.hasRememberedPolygon; }
  const GPcl5PatternCache* PatternCache() const { return patternCache_.get(); }

 private:
  // The working objects of the paints (the pattern cache), made anew with the stream.
  void MakePaintWorkingObjects();
  // The paint and pen settings of a writer being copied.
  void CopyPaintStateFrom(const GPcl5e& other);
  // The paint, pen and vector-path state of a new writer (a reset).
  void ResetPaintState();
  // The colour, pen and pattern bookkeeping of a new page.
  void ResetPageColours();
  // The pen colour sent counts as unknown (the object type changed).
  void ForgetPenColour();
  // The vector set-up selected pen 1.
  void ResetVectorPen();
  // The polygon kept for reuse is let go.
  void ReleaseRememberedPolygon();
  // Selects the current paint for raster output.
  void SelectPaintForRaster();
  // The raster operation does (not) use the pattern.
  void SetPatternIgnored(int32_t ignored);

  // Paints.
  struct PaintColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t objectType = kNoObjectType;  // the object type it was sent under
    bool valid = true;                   // false: counts as changed whatever it is
    bool SameColour(const PaintColour& other) const {
      return red == other.red && green == other.green && blue == other.blue;
    }
  };
  struct PaintState {
    int32_t penKind = kNoPaint;
    int32_t brushKind = kNoPaint;
    bool hasBrushColour = false;  // the brush's own solid colour, kept until the next page
    PaintColour brushColour;
    int32_t pclColourSelected = 0;
    int32_t vectorColourSelected = 0;
    PaintColour lastPenColour;
    PaintColour lastBrushColour;
    uint8_t currentVectorPen = 1;
    int16_t fillTypeSent = 0;
    int32_t patternIgnored = 0;
  };
  void ClearColourSelected();
  PaintColour PaintColourOf(const GColorPaint* paint) const;
  PaintColour GreyOf(const PaintColour& colour) const;
  uint8_t GreyLevelOf(const PaintColour& colour) const;
  // The printer's id of the grey pattern for the colour, downloaded when no cached one
  // serves it; the printer's id of a pattern paint, always downloaded.
  int32_t PatternForColour(const PaintColour& colour);
  int32_t PatternForPaint(GPaint* paint);
  void SelectPatternColour();
  void SelectSolidColour(int32_t use, int32_t forced);
  void SelectMonochromeColour(const PaintColour& colour);
  void SendFillParameter(int16_t fillType, int32_t value);

  // Vector paths.
  enum PolygonFlag : uint8_t { kCollectingPolygon = 1, kPolygonModeOpen = 2 };
  struct VectorState {
    uint8_t polygonFlags = 0;
    bool hasRememberedPolygon = false;
    std::vector<GPoint> rememberedPolygon;
    // Where the vector pen is: the PCL cursor moves on its own.
    int32_t currentX = 0;
    int32_t currentY = 0;
  };
  void StartSubPolygon();
  void BeginFigure(bool fillWanted);
  void EndFigure(uint8_t saved);
  void FillAndEdge();
  void SelectPenFor(int32_t kind, int32_t use);
  void SelectPenForced(int32_t kind, int32_t use);
  bool IsRememberedPolygon(const GPolygonGraphic& polygon);
  void RememberPolygon(const GPolygonGraphic& polygon);
  void ForgetPolygon();
  uint16_t RefillRememberedPolygon();
  void EnterVectorForDrawing();
  void SetCurrentPosition(int32_t x, int32_t y);
  // The pen-up move to the figure's start, "PE=<x,y;".
  void SendEncodedMove(int32_t x, int32_t y);
  // "PE" with the offsets of the points from the current position, each point becoming it.
  void SendEncodedOffsets(const GPointListGraphic& graphic, bool backToFirst);
  // "x,y,x,y,..." of the points, after the instruction that takes them.
  // "x,y,x,y,..." of the points first to end - 1, after the instruction that takes them.
  template <class Points>
  void SendPointList(const Points& points, size_t first, size_t end);
  void WritePolylineTo(const GPointListGraphic& graphic);
  void WritePolyBezierTo(const GPointListGraphic& graphic);
  enum class ArcFigure { kArc, kChord, kPie, kEllipse };
  uint16_t DrawArcFigure(GGraphic* graphic, ArcFigure figure);
  void DrawRectangleRun(const GRect& rectangle);
  void FillRectangleRun(GRect rectangle);
  // A rectangle input window sent before is dropped ("IW" at the front of the next
  // instruction), to come back with the next operation that needs it.
  bool DropRectangleWindow();
  void SendScanRun(int32_t xStart, int32_t xEnd, int32_t row);

  PaintState paints_;
  std::unique_ptr<GPcl5PatternCache> patternCache_;
  VectorState vectors_;

  // --- Fonts and soft-font download ---
  // (GPcl5eFonts.cpp) The fonts the writer makes known to the printer: TrueType soft fonts
  // (header format 15, or 16 on a universal printer) with their glyphs sent as the texts
  // need them, bitmap soft fonts (format 20 or 16) and label fonts built glyph by glyph in
  // pages of 256 codes. Older fonts are evicted first when the printer memory runs short.
 public:
  // Makes, registers and sends the header of a soft font for the text font (TrueType when
  // it has outlines, else bitmaps); null for a font with neither.
  GPcl5FontHandle* CreateSoftFont(GDownloadableFontProxy& font, int32_t downloadEncoding);
  // 1 when the header went out; 0, with nothing sent, when a required table is missing.
  int32_t DownloadTrueTypeHeader(GDownloadableFontProxy& font);
  void DownloadSpecialGlyphs(GDownloadableFontProxy& font);
  // Sends the glyphs of the text's characters not yet in the printer under the codes
  // (the text in the download encoding, one code per character of the text).
  void DownloadTrueTypeCharacters(GDownloadableFontProxy& font, const GTextString& text, const GTextString& codes);
  // Sends one glyph (and the components of a composite one) under the code; the bytes sent.
  uint32_t DownloadTrueTypeGlyph(GDownloadableFontProxy& font, GPcl5FontHandle& handle, uint16_t glyph,
                                 uint16_t code);
  void DownloadBitmapHeader(const GScaledFont& font);
  void DownloadBitmapCharacters(const GScaledFont& font, const GTextString& text, const GTextString& codes);
  // One page header of a label font, and one glyph of it; the bytes sent.
  uint32_t DownloadLabelFontHeader(const GScaledFont& font, int32_t pageFontId);
  uint32_t DownloadLabelGlyph(const GScaledFont& font, uint16_t glyphCode, uint16_t labelCode, int32_t pageFontId);
  // Deletes the printer font with the id; a font selection of it is forgotten.
  void RemoveFontById(int32_t fontId);
  // The point size of a scaled height in dots at the vertical resolution.
  static uint16_t PointSize(int32_t sizeInDots, int32_t yResolution);

  // Font selection (GPcl5eFontSelection.cpp): soft fonts by id, resident fonts by their
  // selection templates, emulated bold and italic, the text path and the label direction.
  void SelectFontId(int32_t fontId);
  void SetTextPath(int16_t path);
  void SetTextAngle(float angle);
  void SelectBitmapFont(const GScaledFont& font, int32_t encoding);
  void SelectTrueTypeFont(const GDownloadableFontProxy& font, int32_t encoding);
  void SelectDeviceFont(const GDownloadableFontProxy& font, const GDeviceFontDescription& description,
                        int32_t codeSet);
  // A resident font of the model that serves the font, registered; null when none does
  // or the font refuses resident fonts.
  GPcl5FontHandle* FindResidentFont(GDownloadableFontProxy& font);
  // 1 when the description serves the request's descriptor.
  static int32_t MatchDeviceFont(const GDeviceFontDescription& description, const GFontDescriptor& request);
  uint32_t QueryFontSupport(const GDownloadableFontProxy& font) override;
  uint32_t FindDeviceFont(const GDownloadableFontProxy& font, int32_t textKind, int32_t codeKind,
                          int32_t italicWanted, int32_t weightWanted, DeviceFontAnswer& answer) override;
  // Text output (GPcl5eText.cpp): a text's characters in PCL where they lie wholly in the
  // clip box, as vector-language labels where they cross it (the printer clips those) and
  // not at all outside it; texts an 8-bit printer's fonts cannot carry become label fonts
  // built from glyph bitmaps.
  uint16_t DrawText(GTextStringGraphic* graphic) override;
  virtual uint16_t WriteLabelText(GTextStringGraphic* graphic);
  // The box characters are tested against, in device dots.
  GRect TextClipBox();
  // 0: wholly inside the box (PCL), 1: crossing it (a label), 2: outside (dropped).
  struct CharacterCell {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };
  static int32_t ClassifyCharacter(const CharacterCell& cell, const GRect& box, int32_t x, int32_t y,
                                   bool clippedByPrinter);
  // Encodings 1 and 16 to 23 download as mapper codes (2); any other as itself.
  static int32_t DownloadEncoding(int32_t encoding);
  void SelectDeviceFontForLabels(const GDownloadableFontProxy& font, const GDeviceFontDescription& description,
                                 int32_t codeSet);
  // Forgets the text state (at a page start and the document end).
  void ResetTextState();
  // Frees every downloaded font and forgets the text state (the document end).
  void EndDocumentFonts();
  float LabelDirection() const { return fontState_.labelAngle; }
  int16_t TextPath() const { return fontState_.textPath; }

  GPcl5DownloadedFontList& FontList() const { return *fontList_; }
  GPcl5CharCodeMapper& CodeMapper() const { return *mapper_; }
  int32_t SelectedFontId() const { return fontState_.selectedFontId; }
  int32_t TextStateFontId() const { return fontState_.fontId; }
  const OLCString& TextStateFontName() const { return fontState_.fontName; }

 private:
  // The list and the mapper, made anew with the other working objects.
  void MakeFontWorkingObjects();
  // Evicts least recently used fonts until the free printer memory reaches the bytes or
  // nothing more can go.
  void MakeRoomForFont(uint64_t bytes);
  // The handle the font's attachment holds, or null.
  static GPcl5FontHandle* AttachedHandle(const GDownloadableFontProxy& font);
  void RegisterSoftFont(GDownloadableFontProxy& font, std::unique_ptr<GPcl5FontHandle> handle);
  uint32_t SendTrueTypeRecord(uint16_t glyph, uint16_t code, std::span<const uint8_t> data);
  uint32_t SendBitmapCharacter(uint16_t code, const GGlyphBox& box, const std::vector<uint8_t>& image);
  void SendCurrentFontId(int32_t fontId);

  // What the printer was last told of fonts: the text state (the font name is the
  // selection template of a resident font, "No Font" for a soft font), the font id last
  // selected (-1: none, the next selection is sent whatever it is) and the text path sent.
  struct FontState {
    OLCString fontName;
    int32_t fontId = 0;
    float size = 0.0F;
    uint16_t symbolSet = 0;
    float boldValue = 0.0F;
    float italicValue = 0.0F;
    float scaleX = 1.0F;
    float scaleY = 1.0F;
    float labelAngle = 0.0F;
    int16_t textPath = 0;
    int32_t italicOn = 0;
    int32_t boldOn = 0;
    int32_t selectedFontId = -1;
    uint8_t textPathSent = 0;
  };
  // Records a selection in the text state; true when anything in it changed.
  bool RecordSelection(const OLCString& name, int32_t fontId, float size, uint16_t symbolSet, int16_t path,
                       int32_t angle);
  // The first device font description that serves the descriptor, with its list.
  const GDeviceFontDescription* FindResidentDescription(const GFontDescriptor& descriptor,
                                                        const GDeviceFontList** list);
  // The character height in hundredths of a point at the y scale.
  static int32_t HundredthsOfPoint(const GFontDescriptor& descriptor, float scaleY);
  struct TextRun;
  GPcl5FontHandle* TextHandleFor(GDownloadableFontProxy& font, int32_t textEncoding);
  bool NeedsLabelText(const GDownloadableFontProxy& font) const;
  int32_t ResidentCodeSet(const GDownloadableFontProxy& font, const GDeviceFontDescription& description,
                          int32_t textEncoding) const;
  void WriteCharacters(const TextRun& run);
  void WriteRotatedLabels(const TextRun& run);
  void WriteLabelCharacter(const TextRun& run, uint32_t index, int32_t x, int32_t y);
  void SelectLabelFontFor(const TextRun& run);
  void WriteTextBytes(const std::vector<uint16_t>& codes, bool transparent);
  void SendTextBuffer(std::string& buffer);
  CharacterCell CellOf(const TextRun& run, uint16_t code, int32_t x, int32_t y) const;
  void ToDevicePoint(int32_t x, int32_t y, int32_t& deviceX, int32_t& deviceY);
  int32_t LabelX(int32_t x) const;
  void LabelCharacter(int32_t pageFontId, uint16_t code);
  void SelectLabelFont(int32_t pageFontId, float size);
  // The selection template of a resident font (disk fonts load their selection data).
  static std::string DeviceSelectionTemplate(const GDeviceFontDescription& description);
  std::unique_ptr<GPcl5DownloadedFontList> fontList_;
  std::unique_ptr<GPcl5CharCodeMapper> mapper_;
  FontState fontState_;
};

extern template class PersistablePart<GPcl5e, GPageDescriptionDevice>;
