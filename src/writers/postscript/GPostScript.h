#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/core/Persistable.h"
#include "model/values/GPoint.h"
#include "model/values/GRect.h"
#include "ol/strings/OLCString.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"
#include "writers/postscript/PSLIB.h"

class GBitmap;
class GClip;
class GDeviceFontDescription;
class GDownloadableFontProxy;
class GFontSource;
class GPSCharCodeMapper;
class GPSDownloadedFontList;
class GPSFontHandle;
class GTextCodeConverter;
class GTextEscapements;
class GTextString;
class PSDownloadMap;
namespace psfont {
struct Type42Layout;
struct Type42Sfnt;
}
class GDitherMatrix;
class GMedia;
class GPaletteTable;
class GPointListGraphic;

// The PostScript writer: the page-description device that turns a job's commands into
// level-2 PostScript with structuring comments. It writes through its output layer
// (PSLIB, 8192 bytes, the writer its sink) into the job's output channel. A failing
// channel write silences the sink; the failure is kept as the output status, which every
// later operation of the job answers. The output layer keeps its own first failure, which
// the page and document ends answer.
//
// Drawing happens in device pixels with y downwards (coordinate mode 1); pass-through
// PostScript expects the page's own space, 72 units per inch with y upwards (mode 2).
class GPostScript : public Persistable<GPostScript, GPageDescriptionDevice>, public PSLIBSink {
 public:
  static constexpr uint16_t kClassId = 768;
  static constexpr uint32_t kVersion = 1;
  enum CoordinateMode : int32_t { kNoCoordinates = 0, kDeviceSpace = 1, kPageSpace = 2 };
  // Uses of a pattern: the brush or the pen.
  static constexpr int32_t kBrushPattern = 1;
  static constexpr int32_t kPenPattern = 2;
  // Bytes of encoded rows gathered into one data block.
  static constexpr uint32_t kImageBlockBytes = 16384;
  // The application flags the writer reads: pass-through data runs in a saved graphics
  // state, and every font is downloaded as bitmaps.
  static constexpr uint32_t kSavedStatePassThroughFlag = 1u;
  static constexpr uint32_t kBitmapFontsFlag = 1u << 30;

  GPostScript();
  GPostScript(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
              const int32_t& id, int32_t addOnListId, int32_t addOnType, int32_t addOnMode);
  GPostScript(const GPostScript& other);
  GPostScript& operator=(const GPostScript&) = delete;
  ~GPostScript() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
  void Reset() override;

  // Job and page protocol.
  uint16_t StartDocument(GDocumentStart* command) override;
  uint16_t EndDocument(GDocumentEnd* command) override;
  uint16_t StartPage(GPageStart* command) override;
  uint16_t EndPage(GPageEnd* command) override;
  uint16_t AbortJob(GJobAbort* command) override;
  uint16_t PassThrough(GPassThroughCommand* command) override;
  uint16_t DownloadHeader(GDownloadHeaderCommand* command) override;

  // Drawing.
  uint16_t DrawArc(GGraphic* graphic) override;
  uint16_t DrawChord(GGraphic* graphic) override;
  uint16_t DrawEllipse(GGraphic* graphic) override;
  uint16_t DrawPie(GGraphic* graphic) override;
  uint16_t DrawRectangle(GRectangleGraphic* graphic) override;
  uint16_t DrawRoundRectangle(GGraphic* graphic) override;
  uint16_t DrawPolygon(GPolygonGraphic* graphic) override;
  uint16_t DrawPolyline(GGraphic* graphic) override;
  uint16_t DrawPolylineTo(GGraphic* graphic) override;
  uint16_t DrawPolyBezier(GPolyBezierGraphic* graphic) override;
  uint16_t DrawPolyBezierTo(GGraphic* graphic) override;
  uint16_t DrawPath(GPathGraphic* path) override;
  uint16_t BeginScanLines(GGraphic* graphic) override;
  uint16_t DrawScanLine(GGraphic* graphic) override;
  uint16_t EndScanLines(GGraphic* graphic) override;
  uint16_t DrawRaster(GRasterGraphic* graphic) override;
  // Text: the font reaches the printer as a resident font, or downloaded as a Type 3,
  // Type 1 or Type 42 font, with the glyphs the text needs; then the text is shown.
  uint16_t DrawText(GTextStringGraphic* graphic) override;
  // The whole font: Type 42 (block 0 with every glyph) for an outline font, else Type 3
  // (block 0 with all 256 glyph images).
  uint16_t DownloadFace(GDownloadFace* command) override;

  // Graphic state.
  uint16_t SetBrush(GBrush* attribute) override;
  uint16_t SetCap(GCap* attribute) override;
  uint16_t SetClipToPage(GClipToPage* attribute) override;
  uint16_t SetClipToPath(GClipToPath* attribute) override;
  uint16_t SetClipToRectangle(GClipToRectangle* attribute) override;
  uint16_t SetClipToSingleRectangle(GClipToSingleRectangle* attribute) override;
  uint16_t SetColorMap(GColorMap* attribute) override;
  uint16_t SetDashedPen(GDashedPen* attribute) override;
  uint16_t SetFillMode(GFillMode* attribute) override;
  uint16_t SetHalftone(GHalftone* attribute) override;
  uint16_t SetJoint(GJoint* attribute) override;
  uint16_t SetMiterJoint(GMiterJoint* attribute) override;
  uint16_t SetNoBrush(GNoBrush* attribute) override;
  uint16_t SetNoPen(GNoPen* attribute) override;
  uint16_t SetPen(GPen* attribute) override;
  uint16_t SetRasterOperation(GRasterOperation* attribute) override;
  uint16_t SetValueAttribute(GValueAttribute* attribute) override;
  uint16_t SetStringAttribute(GStringAttribute* attribute) override;
  uint16_t SetEnumAttribute(GEnumAttribute* attribute) override;
  uint16_t SetRangeAttribute(GRangeAttribute* attribute) override;
  uint16_t SetTransform(GTransformAttribute* attribute) override;
  uint16_t RemoveFont(const OLCString& fontName) override;
  // Far-east and paired-metric outline fonts are left to the print side (128); otherwise
  // the treatment flags of the font's outline and bitmap glyphs, or 8 when a printer font
  // serves it.
  uint32_t QueryFontSupport(const GDownloadableFontProxy& font) override;
  // 8 with the printer font's name (from its list's code-name maps) and description when
  // one serves the font; else 32 for plain text, 48 for the other text kinds, 4 for any
  // other kind. The italic and weight wanted play no part.
  uint32_t FindDeviceFont(const GDownloadableFontProxy& font, int32_t textKind, int32_t codeKind,
                          int32_t italicWanted, int32_t weightWanted, DeviceFontAnswer& answer) override;
  uint16_t SetPenPaint(GPaint* paint) override;
  uint16_t SetPenColor(GColorPaint* paint) override;
  uint16_t SetBrushPaint(GPaint* paint) override;
  uint16_t SetBrushColor(GColorPaint* paint) override;

  // Switches between device space (1) and page space (2), writing what the switch needs.
  virtual void SetCoordinateMode(int32_t mode);
  // One image (pattern 0) or one pattern definition (pattern 1) of the bitmap's source
  // rectangle onto the destination, through a raster pipeline; false, with nothing
  // written, when no pipeline can be built for the bitmap or its palette is refused.
  virtual bool WriteImage(const GRect& source, const GRect& destination, const GClip* clip, const GBitmap& bitmap,
                          int32_t pattern, int32_t transparent);
  // 1 when the paint's bitmap was written as a pattern for the use (brush or pen), 0 when
  // the paint has no usable bitmap (the pen or brush then becomes null).
  virtual int32_t DefinePattern(GPaint* paint, int32_t use);
  // The colour spaces of an image: they answer the colour mapping (0 direct, 1 indexed),
  // or -1 for a palette of more entries than the bits per pixel can index.
  int32_t SetColorPalette(const GPaletteTable* palette, uint32_t bitsPerPixel);
  int32_t SetGrayPalette(const GPaletteTable* palette, uint32_t bitsPerPixel);

  // Writes a removal line for every defined block of the font id and forgets them; kind
  // 2 Type 3, 4 Type 42, any other Type 1. Evicted fonts call it.
  void DeleteFontBlocks(int32_t fontId, int32_t kind);
  // Converts codes between character sets for the text code (the print-time side's
  // converter; borrowed). Without one, codes outside ASCII have no counterpart.
  void SetCodeConverter(const GTextCodeConverter* converter) { codeConverter_ = converter; }
  GPSDownloadedFontList& FontList() const { return *fontList_; }
  GPSCharCodeMapper& CodeMapper() const { return *mapper_; }
  // The job's defined font blocks; null before the first download of a job.
  const PSDownloadMap* DownloadMap() const { return downloadMap_.get(); }

  // The output layer's sink: sends the bytes to the channel while output is enabled.
  void Write(const uint8_t* bytes, uint32_t count) override;

  PSLIB* Output() const { return output_.get(); }
  uint16_t XResolution() const { return xResolution_; }
  uint16_t YResolution() const { return yResolution_; }
  bool ColourOutput() const { return colourOutput_ != 0; }
  int32_t CoordinateModeNow() const { return coordinateMode_; }
  int32_t JobMode() const { return jobMode_; }
  int16_t CurrentX() const { return currentX_; }
  int16_t CurrentY() const { return currentY_; }
  GDitherMatrix* DitherMatrix() const { return ditherMatrix_; }
  // What the text code reads: the font option and handling of the job, and whether the
  // last PSItem601 setting was non-zero.
  int16_t FontOption() const { return fontOption_; }
  int16_t FontHandling() const { return fontHandling_; }
  bool Item601Set() const { return item601_ != 0; }

 private:
  friend class PersistablePart<GPostScript, GPageDescriptionDevice>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  void FlushOutput() override;
  uint16_t JobStatus() const;
  void ReadJobSettings(MPersistentObject* job, pipeline::JobDriver* driver);
  void ChooseDitherMatrix();
  void ReadPageSettings(MPersistentObject* page);
  void ReadPageMedia(MPersistentObject* page, MPersistentObject* job);
  void ReadColourControl(MPersistentObject* job);
  void SendType3Set(bool withEncodings);

  // Drawing helpers.
  void BeginFigure();
  void EndFigure();
  void SetCurrent(int16_t x, int16_t y);
  void MoveOrLine(const GPoint& point);
  void WritePolyLine(const GPointListGraphic& graphic);
  void WritePolyBezier(const GPointListGraphic& graphic);
  int32_t ClipMode(const GClip& clip);
  uint16_t SetSourceColor(GColorPaint* paint, bool pen);
  void WriteRows(class GRasterPipeline& pipeline, bool pattern, int32_t compression);

  // Text and fonts.
  void MakeFontObjects();
  void EndFontJob();
  PSDownloadMap& EnsureDownloadMap();
  void WriteText(const std::string& text);
  void SendFontSet(bool type1);
  void MakePrinterMemory(uint32_t needed);
  uint32_t NextDownloadStamp();
  GPSFontHandle* EntryFor(GDownloadableFontProxy& font, int32_t encoding);
  struct ResidentMatch {
    const class GDeviceFontList* list = nullptr;
    const GDeviceFontDescription* description = nullptr;
  };
  ResidentMatch FindResidentDescription(const GDownloadableFontProxy& font);
  GPSFontHandle* FindResidentFont(GDownloadableFontProxy& font);
  GPSFontHandle* CreateDownloadEntry(GDownloadableFontProxy& font, int32_t glyphEncoding);
  GPSFontHandle* NewEntry(GDownloadableFontProxy& font, int32_t state, const char* kind, int32_t glyphEncoding);
  void SendEncoding(int32_t encoding);
  std::unique_ptr<GTextString> MapToResidentEncoding(const GTextString& text, const GDeviceFontDescription& description,
                                                     int32_t encoding) const;
  void DrawResidentText(GDownloadableFontProxy& font, const GPSFontHandle& handle, const GTextString& text,
                        const GTextEscapements* escapements, GPoint position);
  void DrawDownloadedText(GDownloadableFontProxy& font, GPSFontHandle& handle, const GTextString& text,
                          const GTextEscapements* escapements, GPoint position);
  void SelectFont(const GDownloadableFontProxy& font, const GPSFontHandle& handle, int32_t encoding,
                  const GDeviceFontDescription* description, int32_t block);
  void ShowTextRuns(const GDownloadableFontProxy& font, const GPSFontHandle& handle, int32_t encoding,
                    const GDeviceFontDescription* description, GPoint position, const GTextString& text,
                    const GTextEscapements* escapements);
  void DefineType3Block(const GDownloadableFontProxy& font, GPSFontHandle& handle, int32_t block);
  void DownloadType3Glyphs(GDownloadableFontProxy& font, GPSFontHandle& handle, const GTextString& text,
                           const GTextString& downloadText);
  uint32_t WriteType3Glyph(GFontSource& source, int32_t fontId, uint16_t code, uint16_t lookup, int32_t block,
                           bool standardNames);
  void DefineType1Block(const GDownloadableFontProxy& font, GPSFontHandle& handle, int32_t block);
  void DownloadType1Glyphs(GDownloadableFontProxy& font, GPSFontHandle& handle, const GTextString& text,
                           const GTextString& downloadText);
  void FlushCharStringBatch(std::vector<uint8_t>& batch);
  bool DefineType42Block(GDownloadableFontProxy& font, GPSFontHandle& handle, int32_t block, bool allGlyphs);
  void WriteType42Tables(GFontSource& source, GPSFontHandle& handle, int32_t fontId, int32_t block, bool allGlyphs,
                         const psfont::Type42Layout& layout, const psfont::Type42Sfnt& sfnt);
  void DownloadType42Glyphs(GDownloadableFontProxy& font, GPSFontHandle& handle, const GTextString& text);
  void DownloadType3Face(GDownloadableFontProxy& font);
  void DownloadType42Face(GDownloadableFontProxy& font);

  std::unique_ptr<PSLIB> output_;
  // A word of the stored form that nothing reads: 1, or what a stored writer brought.
  int16_t reservedWord_ = 1;
  GMedia* currentMedia_ = nullptr;
  uint16_t xResolution_ = 0;
  uint16_t yResolution_ = 0;
  int32_t colourOutput_ = 0;
  int32_t patternScaling_ = 1;
  int32_t twoBitMode_ = 0;
  uint16_t imageCompression_ = 1;
  GDitherMatrix* ditherMatrix_ = nullptr;
  int32_t firstPagePending_ = 0;
  int32_t pagesStarted_ = 0;
  int32_t gsaveMode_ = 0;
  int32_t fontFlag_ = 0;
  int32_t coordinateMode_ = kNoCoordinates;
  int32_t transformsOnSwitch_ = 0;
  int16_t currentX_ = 0;
  int16_t currentY_ = 0;
  int16_t lastMediaSource_ = -1;
  std::string lastMediaType_;
  // The Type 3 font set sent: two flags (the text code looks only at the first).
  int32_t type3First_ = 0;
  int32_t type3Second_ = 0;
  int16_t fontOption_ = 2;
  int16_t fontHandling_ = 0;
  int32_t jobMode_ = 0;
  int32_t item601_ = 0;
  int16_t pageWidth_ = 612;
  int16_t pageHeight_ = 792;
  // Text and fonts: the downloaded-font list and code mapper of the writer, the blocks
  // defined in the job, the encoding last made current for a resident font, whether the
  // job made its first entry and sent the Type 1 support set.
  std::unique_ptr<GPSDownloadedFontList> fontList_;
  std::unique_ptr<GPSCharCodeMapper> mapper_;
  std::unique_ptr<PSDownloadMap> downloadMap_;
  int32_t selectedEncoding_ = 0;
  int32_t firstEntryMade_ = 0;
  int32_t type1SetSent_ = 0;
  const GTextCodeConverter* codeConverter_ = nullptr;
};

extern template class PersistablePart<GPostScript, GPageDescriptionDevice>;
