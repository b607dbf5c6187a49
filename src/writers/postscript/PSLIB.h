#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Where the output layer hands its full buffer. The layer does not look at what the sink
// makes of it: the writer's sink records its own failures.
class PSLIBSink {
 public:
  virtual ~PSLIBSink() = default;
  virtual void Write(const uint8_t* bytes, uint32_t count) = 0;
};

// The PostScript output layer: turns the writer's requests into level-2 PostScript with
// document-structuring comments. Everything goes through one 8192-byte buffer, which
// reaches the sink only when it is full or flushed. It keeps no drawing state beyond what
// it writes: the procedure sets sent and open, the page count, the pending page-device
// settings and the state of an open data block. Every line it writes ends with CR LF.
//
// Operations answer a status: 0, kUnknownProcSet, kNoSink (a flush was needed and there
// is no sink; nothing is written past the buffer's end) or kBadNumber (a number that has
// no text form: its place holds an error comment). The first failure is also kept as the
// layer's status until a reset or ClearStatus: the writer goes on after a failed call and
// checks the status once per page and at the job's end.
class PSLIB {
 public:
  static constexpr uint32_t kBufferBytes = 8192;
  static constexpr uint16_t kUnknownProcSet = 4;
  static constexpr uint16_t kNoSink = 5;
  static constexpr uint16_t kBadNumber = 6;
  static constexpr int32_t kGraphicsProcSet = 0;
  static constexpr int32_t kCompatibilityProcSet = 1;
  // Sends the graphics procedure set again, whether or not it was sent.
  static constexpr int32_t kGraphicsProcSetAgain = 2;
  static constexpr uint16_t kDefaultScreenFrequency = 1060;  // tenths of a line per inch
  static constexpr uint16_t kDefaultScreenAngle = 450;       // tenths of a degree

  explicit PSLIB(PSLIBSink* sink);
  PSLIB(const PSLIB&) = delete;
  PSLIB& operator=(const PSLIB&) = delete;
  ~PSLIB();

  // Every setting, mask, count and pending entry back to its first value, and no failure
  // kept; the buffer and sink are kept, unflushed output is dropped.
  void Reset();
  // The first failure since the last reset or ClearStatus, or 0.
  uint16_t Status() const { return status_; }
  void ClearStatus() { status_ = 0; }

  // --- Raw output ---
  uint16_t Flush();
  uint16_t WriteString(std::string_view text);
  uint16_t WriteBytes(const uint8_t* bytes, uint32_t count);
  // Tagged-binary quoting: the protocol's control bytes become 0x01 and the byte XOR 0x40.
  uint16_t WriteQuoted(const uint8_t* bytes, uint32_t count);
  uint16_t WriteBinary(const uint8_t* bytes, uint32_t count);

  // --- Numbers: the long forms end with a blank and go through WriteString ---
  uint16_t WriteInt(int64_t value);
  uint16_t WriteShort(int16_t value) { return WriteInt(value); }
  uint16_t WriteUShort(uint16_t value) { return WriteInt(value); }
  // Sign (a blank when not negative), the integer part and four truncated decimals.
  uint16_t WriteReal(float value);
  // The compact forms of operator operands.
  uint16_t PutInt(int64_t value);
  uint16_t PutReal(float value);

  // --- Hex and ASCII85 ---
  uint16_t WriteHexContinued(const uint8_t* bytes, uint32_t count);
  uint16_t WriteHexWords(const uint16_t* values, uint32_t count);
  uint16_t PutHex(const uint8_t* bytes, uint32_t count);
  uint16_t PutHexString(const uint8_t* bytes, uint32_t count);
  uint16_t PutArray(const int16_t* values, uint32_t count);
  // The encoder's group carries over between calls; `final` writes a pending part group.
  uint16_t PutAscii85(const uint8_t* bytes, uint32_t count, bool final);

  // --- Data blocks of images and patterns (kind 1: run-length rows) ---
  uint16_t BeginData(int32_t kind, bool withBracket);
  uint16_t WriteData(const uint8_t* bytes, uint32_t count);
  uint16_t EndData(int32_t kind, bool withBracket);

  // --- Job structure ---
  void SetTitle(std::string_view title) { title_ = title; }
  uint16_t WriteHeader(bool endPreviousJob);
  uint16_t DownloadProcSet(int32_t index);
  uint16_t GetProcSetName(int32_t index, std::string& name) const;
  uint16_t BeginProcSet(int32_t index);
  uint16_t EndProcSet(int32_t index);
  uint16_t BeginPage();
  uint16_t EndPage();
  uint16_t WriteTrailer(bool endOfJob);
  uint16_t WritePageDevice();
  uint16_t WriteHalftoneSetup();
  uint16_t WriteSetupLine1();
  uint16_t WriteSetupLine2();
  uint16_t WriteColorModel();
  uint16_t WriteObjectColorStrings();
  // initmatrix, the mirror, and the move from the page's PostScript space into device
  // pixels with y downwards.
  uint16_t SetPageTransform();

  // --- Page-device settings: stored, written with the next setpagedevice block ---
  void SetDeferredMediaSelection(int32_t value);
  void SetResolution(int16_t x, int16_t y);
  void SetPreRenderingEnhance(int16_t value);
  void SetPageSize(int16_t width, int16_t height);
  void SetMediaType(std::string_view type);
  void SetManualFeed(int32_t value);
  void SetDeviceRotates(int32_t value) { deviceRotates_ = value; }
  void SetMediaPosition(int16_t position);
  void SetOutputBin(int16_t bin, int16_t installed);
  void SetNumCopies(int16_t copies);
  void SetCollate(int32_t value);
  void SetDuplex(int16_t value);
  void SetTumbleInverted() { tumbleInverted_ = 1; }
  void SetPostRenderingEnhance(int16_t value);
  void SetEconoMode(int16_t value);
  void SetExtendedPrintArea(int32_t value);
  void SetOrientation(uint8_t code);

  // --- Other settings ---
  void SetErrorHandler(int32_t flag);
  void SetHalftoneSetup(int32_t choice);
  void SetScreenFrequency(uint16_t tenths) { screenFrequency_ = tenths; }
  void SetScreenAngle(uint16_t tenths) { screenAngle_ = tenths; }
  void SetMirror(int32_t flag) { mirror_ = flag; }
  void SetNegative(int32_t flag) { negative_ = flag; }
  void SetTaggedBinary(int32_t flag) { taggedBinary_ = flag; }
  void SetAscii85(int32_t flag) { ascii85_ = flag; }
  void SetSetupLine1(std::string_view text);
  void SetSetupLine2(std::string_view text);
  void SetColorModel(int32_t cmyk) { cmyk_ = cmyk; }
  void SetObjectColorStrings(const std::array<std::string, 6>& strings);
  void SetDataLength(uint32_t count) { dataLength_ = count; }

  // --- Operator calls of the graphics procedure set ---
  uint16_t NewPath();
  uint16_t PaintPath();
  uint16_t ClosePath();
  uint16_t MoveOrLine(int32_t x, int32_t y);
  uint16_t PolyLine(uint32_t count);
  uint16_t PolyBezier(uint32_t count);
  uint16_t Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, bool paint);
  uint16_t Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  uint16_t Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
               int32_t y2, int32_t direction);
  uint16_t Chord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2);
  uint16_t Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
               int32_t y2);
  uint16_t RoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);
  uint16_t ScanLines(int32_t y, int32_t x, uint32_t runs);
  uint16_t EmptyOperator();
  uint16_t SetFillMode(int32_t mode);
  uint16_t SetClipMode(int32_t mode);
  uint16_t ClipToRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t region);
  uint16_t ClipToPath(int32_t region);
  uint16_t InitClip();
  uint16_t SetLineCap(int32_t cap);
  uint16_t SetLineJoin(int32_t join);
  uint16_t SetMiterLimit(int32_t limit);
  uint16_t SetDash(const int16_t* values, uint32_t count);
  uint16_t SetSolidLine();
  uint16_t SetLineWidth(int32_t width);
  uint16_t SetNullBrush();
  uint16_t SetGrayBrush(uint8_t gray);
  uint16_t SetPatternBrush();
  uint16_t SetRGBBrush(uint8_t red, uint8_t green, uint8_t blue);
  uint16_t SetNullPen();
  uint16_t SetGrayPen(uint8_t gray);
  uint16_t SetPatternPen(int32_t use);
  uint16_t SetRGBPen(uint8_t red, uint8_t green, uint8_t blue);
  uint16_t SetColorSpace(int32_t space);
  uint16_t SetPalette(int32_t space, int32_t depth, const uint8_t* bytes, uint32_t count);
  uint16_t BeginImage(int32_t mapping, int32_t depth, int32_t sourceWidth, int32_t sourceHeight,
                      int32_t destinationWidth, int32_t destinationHeight);
  uint16_t BeginPattern(int32_t mapping, int32_t depth, int32_t sourceWidth, int32_t sourceHeight,
                        int32_t destinationWidth, int32_t destinationHeight, int32_t transparent);
  uint16_t ImageBlock(int32_t startLine, int32_t rows, int32_t compression);
  uint16_t PatternBlock(int32_t startLine, int32_t rows, int32_t compression);
  uint16_t EndImage();
  uint16_t EndPattern();
  uint16_t ShowPage();
  uint16_t GSave();
  uint16_t GRestore();
  uint16_t SetTransparency(int32_t mode);
  uint16_t SetRasterOp(int32_t rop);
  uint16_t Translate(float x, float y);
  uint16_t Rotate(float degrees);
  uint16_t Scale(float x, float y);
  // 1 when the stored raster operation is one the procedure set draws through a mask.
  int32_t RopNeedsMask() const;

  // --- Text (codes of 1 or 2 bytes; advances may be absent) ---
  uint16_t ShowText(const uint8_t* codes, uint32_t count, const int16_t* xAdvances, const int16_t* yAdvances,
                    int32_t codeWidth, uint16_t emboldening);
  uint16_t DefineFont(std::string_view name, float size, float slant, float b, float xFactor, float yFactor,
                      float angle);

  // --- What the writer and the tests read back ---
  uint32_t BytesUsed() const { return used_; }
  const uint8_t* Buffer() const { return buffer_.get(); }
  int32_t PageCount() const { return pageCount_; }
  uint32_t ProcSetsSent() const { return procSetsSent_; }
  int32_t TaggedBinary() const { return taggedBinary_; }
  int32_t Ascii85() const { return ascii85_; }
  int32_t IsInDataBlock() const { return inDataBlock_; }
  uint32_t DataLength() const { return dataLength_; }
  uint8_t Orientation() const { return orientation_; }
  int16_t PageWidth() const { return pageSize_.value.width; }
  int16_t PageHeight() const { return pageSize_.value.height; }
  bool IsPageDevicePending() const { return pageDevicePending_ != 0; }
  void ResetHexColumn() { hexColumn_ = 0; }

 private:
  template <class T>
  struct Pending {
    int32_t changed = 0;
    T value{};
  };
  struct Size {
    int16_t width = 0;
    int16_t height = 0;
  };

  void ResetState();
  // Keeps the status as the layer's when it is the first failure; the status.
  uint16_t Fail(uint16_t status);
  uint16_t Put(std::string_view text);
  uint16_t Operator(std::string_view name);
  uint16_t PutInts(std::initializer_list<int64_t> values);
  uint16_t WriteRealText(float value, bool compact);
  uint16_t WriteAscii85Waiting(bool lineEnd);
  void EncodeAscii85Group(uint32_t group, uint32_t characters);
  std::string PageDeviceEntries();
  std::string DuplexEntry() const;
  template <class T>
  void Mark(Pending<T>& entry, T value);

  uint32_t procSetsSent_ = 0;
  uint32_t procSetsOpen_ = 0;
  std::array<int32_t, 3> openStack_{};
  uint32_t openCount_ = 0;
  uint32_t dataLength_ = 0;
  int32_t halftonePending_ = 0;
  int32_t halftoneChoice_ = 0;
  uint16_t screenFrequency_ = kDefaultScreenFrequency;
  uint16_t screenAngle_ = kDefaultScreenAngle;
  int32_t mirror_ = 0;
  int32_t negative_ = 0;
  int32_t taggedBinary_ = 0;
  int32_t ascii85_ = 0;
  int32_t objectColorsSet_ = 0;
  std::array<std::string, 6> objectColors_;
  int32_t setupLine1Set_ = 0;
  std::string setupLine1_;
  int32_t setupLine2Set_ = 0;
  std::string setupLine2_;
  int32_t cmyk_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  uint32_t used_ = 0;
  PSLIBSink* sink_;
  int32_t pageCount_ = 0;
  uint32_t hexColumn_ = 0;
  std::string title_;
  uint8_t orientation_ = 0;
  int32_t pageDevicePending_ = 0;

  Pending<int32_t> deferredMediaSelection_;
  Pending<Size> resolution_;
  Pending<int16_t> preRenderingEnhance_;
  Pending<Size> pageSize_;
  Pending<std::string> mediaType_;
  Pending<int32_t> manualFeed_;
  int32_t deviceRotates_ = 0;
  Pending<int16_t> mediaPosition_;
  Pending<Size> outputBin_;
  Pending<int16_t> numCopies_;
  Pending<int32_t> collate_;
  Pending<int16_t> duplex_;
  int32_t tumbleInverted_ = 0;
  Pending<int16_t> postRenderingEnhance_;
  Pending<int16_t> econoMode_;
  Pending<int32_t> extendedPrintArea_;

  int32_t levelCheckPending_ = 0;
  int32_t errorHandler_ = 0;
  int32_t rasterOp_ = 0;
  int32_t inDataBlock_ = 0;
  uint32_t ascii85Pending_ = 0;
  uint32_t ascii85Group_ = 0;
  std::string ascii85Waiting_;
  uint16_t status_ = 0;
};
