#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/Persistable.h"
#include "model/values/GPoint.h"
#include "model/values/GRect.h"
#include "ol/strings/OLCString.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"
#include "writers/pclxl/XLStream.h"

class GBitmap;
class GClip;
class GDeviceFontDescription;
class GDitherMatrix;
class GDownloadableFontProxy;
class GFontSource;
class GTextEscapements;
class GTextString;
class GXLCharCodeMapper;
class GXLDownloadedFontList;
class GXLFontHandle;
class GMedia;
class GMode5Compressor;
class GPointListGraphic;
class GRasterPipeline;

namespace plat {
class ByteVectorSink;
}

// The PCL XL writer: the page-description device that turns a job's commands into a
// PCL XL stream. It writes through its own stream (8192 bytes, itself the sink) into the
// job's output channel. A failing channel write silences the sink; the failure is kept
// as the output status, which every later operation of the job answers. A stream that
// refused a value takes nothing more; the page and document ends answer that too.
class GCheetah : public Persistable<GCheetah, GPageDescriptionDevice>, public XLStreamSink {
 public:
  static constexpr uint16_t kClassId = 767;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kStreamBufferBytes = 8192;
  // The application flag that asks for protocol class 2.0 whatever the model says.
  static constexpr uint32_t kProtocolClass2Flag = 0x2000;
  // The page and document ends' answer when the stream refused a value (and with it the
  // rest of the job) while the channel took everything it was given.
  static constexpr uint16_t kStreamRefused = 26;
  // The image compression choices (the job's raster compression, or its debug setting):
  // none, run length (1 or 2), delta row, adaptive (8 or 16), and JPEG for photographs
  // with delta row for other images. Protocol classes before 2.1 take run length only.
  static constexpr uint16_t kUncompressedImages = 0;
  static constexpr uint16_t kRunLengthImages = 1;
  static constexpr uint16_t kRunLengthImagesToo = 2;
  static constexpr uint16_t kDeltaRowImages = 4;
  static constexpr uint16_t kAdaptiveImages = 8;
  static constexpr uint16_t kAdaptiveImagesToo = 16;
  static constexpr uint16_t kJpegPhotographs = 0x200;

  enum SourceKind : int32_t { kSolidSource = 0, kFixedPattern = 1, kScaledPattern = 2, kNoSource = 3 };

  // The font and character attributes the printer was last given; a selection sends only
  // what differs.
  struct TextState {
    std::string fontName;
    float charSize = 0.0F;
    uint16_t symbolSet = 0;
    float bold = 0.0F;
    float shearX = 0.0F;
    float shearY = 0.0F;
    float scaleX = 1.0F;
    float scaleY = 1.0F;
    float angle = 0.0F;
    uint8_t subMode = 0;
    uint8_t writingMode = 0;
  };

  GCheetah();
  GCheetah(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes, const int32_t& id,
           int32_t addOnListId, int32_t addOnType, int32_t addOnMode);
  GCheetah(const GCheetah& other);
  GCheetah& operator=(const GCheetah&) = delete;
  ~GCheetah() override;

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
  int32_t AcceptsPassThrough(const OLCString& data) const override;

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
  // Places the graphic's bitmap on the page, fitted to the page and the clip.
  uint16_t DrawRaster(GRasterGraphic* graphic) override;
  // Finds or downloads the text's font, sends the characters it lacks, selects it and
  // writes the text with its advances.
  uint16_t DrawText(GTextStringGraphic* graphic) override;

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
  // Removes a downloaded font; removing the current font makes the next text select
  // its font again.
  uint16_t RemoveFont(const OLCString& fontName) override;
  uint16_t RasterOpForIndex(uint16_t n) const override;
  // A font that asks for a bitmap download may be served by a printer-resident font:
  // 72 for one on a font DIMM, 8 for another, else its download flags as treatment.
  uint32_t QueryFontSupport(const GDownloadableFontProxy& font) override;
  // The resident font for a text of kind 0 (32), 1 or 2 (48); other kinds answer 4. The
  // mapped code is the resident font's symbol set (code kind 0) or the one of the font's
  // encoding (code kind 1). The font's own weight and italic request decide the match.
  uint32_t FindDeviceFont(const GDownloadableFontProxy& font, int32_t textKind, int32_t codeKind,
                          int32_t italicWanted, int32_t weightWanted, DeviceFontAnswer& answer) override;
  uint16_t SetPenPaint(GPaint* paint) override;
  uint16_t SetPenColor(GColorPaint* paint) override;
  uint16_t SetBrushPaint(GPaint* paint) override;
  uint16_t SetBrushColor(GColorPaint* paint) override;

  // The stream header with the protocol class and, unless emptyComment, the notice and
  // the model name (or the driver version).
  virtual void WriteSessionHeader(int32_t emptyComment);
  // PDLMode and PDLModeFlag of the attribute set, unless the job's application asks
  // for class 2.0 (kProtocolClass2Flag); 2.0 without both.
  virtual void GetProtocolClass(uint16_t& major, uint16_t& minor) const;
  virtual bool IsProtocolClassAtLeast(uint16_t major, uint16_t minor) const;
  // Sends the bitmap as an image (patternFlag 0) or as the raster pattern patternId
  // (patternFlag 1): the source rectangle of the bitmap scaled to the destination, with
  // the colour space, palette and compression the job asks for.
  virtual void WriteImage(const GBitmap& bitmap, const GClip* clip, const GRect& source, const GRect& destination,
                          int32_t patternFlag, int16_t patternId);
  // Defines the pattern paint's bitmap as the raster pattern patternId: 1, or 0 when the
  // paint has no bitmap with an area.
  virtual int32_t DefinePattern(GPaint* paint, int16_t patternId);

  // The stream's sink: sends the buffer to the channel while output is enabled and
  // empties the stream whether or not it went out.
  uint32_t Flush(XLStream* stream, uint32_t userValue, const uint8_t* buffer, int32_t count) override;

  XLStream* Stream() const { return stream_.get(); }
  uint16_t XResolution() const { return xResolution_; }
  uint16_t YResolution() const { return yResolution_; }
  bool ColourOutput() const { return colourOutput_ != 0; }
  int16_t CurrentX() const { return currentX_; }
  int16_t CurrentY() const { return currentY_; }
  int16_t SheetSides() const { return sheetSides_; }
  int16_t CurrentDuplex() const { return currentDuplex_; }
  const TextState& CurrentTextState() const { return textState_; }
  GXLDownloadedFontList& FontList() const { return *fontList_; }

 private:
  friend class PersistablePart<GCheetah, GPageDescriptionDevice>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  void FlushOutput() override;
  // The job's first failure: the channel's, else kStreamRefused after a stream error.
  uint16_t JobStatus() const;
  void ReadJobSettings(MPersistentObject* jobState, MPersistentObject* configuration);
  void ChooseDitherMatrix(MPersistentObject* jobState);
  void WritePageDuplex(MPersistentObject* pageState, MPersistentObject* configuration);
  void WriteMediaSource(MPersistentObject* pageState, const GMedia* media);
  void WriteMediaSize(GMedia* media, uint8_t orientation);
  void WriteColourControl(MPersistentObject* pageState);

  // Drawing helpers.
  void BeginFigure();
  void EndFigure();
  void PaintPath();
  bool NeedsTransparencyBracket(bool brushOnly) const;
  void OpenTransparency(bool brushOnly);
  void CloseTransparency(bool brushOnly);
  void MoveTo(int16_t x, int16_t y);
  void WriteLineRuns(const GPointListGraphic& graphic, uint32_t first);
  void WriteBezierRuns(const GPointListGraphic& graphic);
  uint8_t ClipRegionAndMode(const GClip& clip);
  uint16_t SetSourceColor(GColorPaint* paint, bool pen);
  uint16_t SetSourcePattern(GPaint* paint, bool pen);

  // Images.
  enum CompressorKind { kRawChoice, kPackBitsChoice, kDeltaRowChoice, kAdaptiveChoice, kJpegChoice };
  struct ImageCompression {
    CompressorKind kind;
    uint8_t mode;
  };
  // Whether a 24-bit image is large and smooth enough to travel as JPEG.
  bool IsPhotographic(const GBitmap& bitmap, const GRect& source) const;
  ImageCompression ChooseCompression(const GBitmap& bitmap, const GRect& source, bool pattern,
                                     int32_t sourceMode) const;
  void WriteImagePalette(const GRasterPipeline& pipeline, int32_t sourceMode, uint8_t& mapping);
  void WriteJpegImage(GRasterPipeline& pipeline, const plat::ByteVectorSink& encoded);
  void WriteImageBlocks(GRasterPipeline& pipeline, bool pattern, uint8_t mode, GMode5Compressor* adaptive);

  // Text.
  struct TextCodes;
  void ResetTextState();
  void MakeFontObjects();
  // Evicts fonts while the printer memory is short of the bytes and a font can go.
  void MakePrinterMemory(uint32_t needed);
  // The page scale a font's bitmap glyphs are drawn at: the graphic state's when the font
  // asks for it, else 1.0 by 1.0.
  std::pair<float, float> BitmapPageScale(const GDownloadableFontProxy& font);
  GXLFontHandle* FontHandleFor(GDownloadableFontProxy& font, int32_t textEncoding,
                               const std::pair<float, float>& pageScale);
  GXLFontHandle* NewDownload(GDownloadableFontProxy& font, int32_t textEncoding,
                             const std::pair<float, float>& pageScale);
  GXLFontHandle* MatchDeviceFont(GDownloadableFontProxy& font);
  const GDeviceFontDescription* FindDeviceFontDescription(const GDownloadableFontProxy& font);
  static bool MatchesDeviceFont(const GDownloadableFontProxy& font, const GDeviceFontDescription& description);
  static int32_t DeviceCodeSet(const GDownloadableFontProxy& font, const GXLFontHandle& handle, int32_t textEncoding);
  void SendFontHeaderChunks(const std::vector<uint8_t>& bytes, bool pad);
  bool SendTrueTypeHeader(GDownloadableFontProxy& font, GXLFontHandle& handle, int32_t requestedType);
  void SendBitmapHeader(GDownloadableFontProxy& font, GXLFontHandle& handle);
  void SendDefaultGlyphs(GDownloadableFontProxy& font, GXLFontHandle& handle);
  uint32_t SendTrueTypeGlyph(GFontSource& source, GXLFontHandle& handle, uint16_t code, uint16_t glyph, bool vertical);
  uint32_t SendBitmapGlyph(GDownloadableFontProxy& font, const GXLFontHandle& handle, uint16_t code,
                           uint16_t lookup);
  static std::vector<uint32_t> NewCharacters(const GXLFontHandle& handle, const TextCodes& codes);
  void DownloadCharacters(GDownloadableFontProxy& font, GXLFontHandle& handle, const TextCodes& codes,
                          int32_t requestedType);
  TextState DownloadedFontSelection(const GDownloadableFontProxy& font, const GXLFontHandle& handle) const;
  TextState DeviceFontSelection(const GDownloadableFontProxy& font, const GXLFontHandle& handle,
                                int32_t codeSet) const;
  void SelectFont(const TextState& request);
  void WriteText(const GTextString& text, const GTextEscapements* escapements, GPoint position);

  XLStreamPtr stream_;
  int32_t transparent_ = 0;
  int32_t penKind_ = kSolidSource;
  int32_t brushKind_ = kSolidSource;
  // A word of the stored form that nothing reads: 1, or what a stored writer brought.
  int16_t reservedWord_ = 1;
  GMedia* currentMedia_ = nullptr;
  uint16_t xResolution_ = 0;
  uint16_t yResolution_ = 0;
  int32_t colourOutput_ = 0;
  int32_t patternScaling_ = 1;
  int32_t twoBitMode_ = 0;
  uint16_t imageCompression_ = kRunLengthImages;
  uint16_t rasterCompression_ = 0;
  int32_t edgeToEdge_ = 0;
  int16_t currentX_ = 0;
  int16_t currentY_ = 0;
  int16_t lastMediaSource_ = 0;
  OLCString lastMediaType_;
  int16_t sheetSides_ = -1;
  int32_t duplexEnabled_ = 1;
  int16_t currentDuplex_ = -1;
  // Images halftoned in the driver use it; without one the printer halftones them.
  GDitherMatrix* ditherMatrix_ = nullptr;
  TextState textState_;
  std::unique_ptr<GXLDownloadedFontList> fontList_;
  std::unique_ptr<GXLCharCodeMapper> mapper_;
};

extern template class PersistablePart<GCheetah, GPageDescriptionDevice>;
