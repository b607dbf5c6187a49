/*
 * Carries out the commands of a parsed PCL stream in order, on a model of a printer, and returns
 * the pages they mark, each as a list of painted elements and a picture. Interpret runs one
 * Pcl5Machine; Execute routes each command to the PCL side or the vector side, which share the
 * page, the palettes, the downloaded patterns and the unit. Marks are painted through an
 * InterpTexture built from the state in force at that moment. Pen lines and raster rows are
 * gathered first and painted when the line or the image ends, so the order of commands decides how
 * they look. The first failure is kept in the printout and stops the run.
 */
#include "writers/pcl5/reader/Pcl5Interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace pcl5test {

// The first point sets all four edges, so whatever the edges held while the box was empty never
// enters the minimum and maximum.
void DotBox::Add(const DotPoint& point) {
  if (Empty()) {
    left = right = point.x;
    top = bottom = point.y;
    return;
  }
  left = std::min(left, point.x);
  right = std::max(right, point.x);
  top = std::min(top, point.y);
  bottom = std::max(bottom, point.y);
}

// Two opposite corners are enough to take in the whole box. An empty box is skipped, since its
// edges would otherwise count as real points.
void DotBox::Add(const DotBox& box) {
  if (box.Empty()) return;
  Add(DotPoint{box.left, box.top});
  Add(DotPoint{box.right, box.bottom});
}

namespace {

// Units in one inch. A length divided by one of these and multiplied by unit_ is in dots: 360
// decipoints at 300 dots per inch are 150 dots.
constexpr double kInterpDecipoints = 720;
constexpr double kInterpPlotterUnits = 1016;
constexpr double kInterpMillimetres = 25.4;
constexpr uint8_t kInterpDefaultRop = 252;
// The straight pieces that stand in for one curve.
constexpr int kInterpBezierSteps = 24;
// The vector language's fill types that are not solid; a screened vector of type 1
// (shading) paints as fill type 10.
constexpr int kInterpShadingFill = 10;
constexpr int kInterpUserPatternFill = 22;

// A paper by its size command: its upright size in inches and the offset of the logical
// page from its edge in portrait and in landscape, in 1/300 inch.
struct InterpPaper {
  int code;
  double width;
  double height;
  int portraitOffset;
  int landscapeOffset;
};

// Inches in a millimetre, so that the metric papers below come out in inches like the others: 210
// mm is about 8.27.
constexpr double kInterpMm = 1 / kInterpMillimetres;
constexpr InterpPaper kInterpPapers[] = {
    {1, 7.25, 10.5, 75, 60},
    {2, 8.5, 11, 75, 60},
    {3, 8.5, 14, 75, 60},
    {25, 148 * kInterpMm, 210 * kInterpMm, 71, 59},
    {26, 210 * kInterpMm, 297 * kInterpMm, 71, 59},
    {45, 182 * kInterpMm, 257 * kInterpMm, 71, 59},
    {80, 3.875, 7.5, 75, 60},
    {81, 4.125, 9.5, 75, 60},
    {90, 110 * kInterpMm, 220 * kInterpMm, 71, 59},
    {91, 162 * kInterpMm, 229 * kInterpMm, 71, 59},
};

// The custom size: its dimensions come from the custom width and length commands; the
// printer's own logical page on it is a quarter inch in upright and a fifth turned.
constexpr int kInterpCustomPaper = 101;

// Null for a code outside the table. The size command then fails, while Page and LogicalLeft fall
// back to 8.5 by 11 inches and an offset of 75. The custom code is not in the table; Paper deals
// with it before it asks here.
const InterpPaper* InterpPaperOf(int code) {
  for (const InterpPaper& paper : kInterpPapers) {
    if (paper.code == code) return &paper;
  }
  return nullptr;
}

// A palette: its colours by index and the pixel encoding of raster data under it.
struct InterpPalette {
  std::map<int, Rgb> colours{{0, Rgb{255, 255, 255}}, {1, Rgb{0, 0, 0}}};
  int encoding = 0;  // 0 indexed by plane, 1 indexed by pixel, 2 direct by plane, 3 direct by pixel
  int bitsPerIndex = 1;

  // An index without an entry is black. A palette starts with entries 0 and 1 alone, so higher
  // indexes stay black until a command sets them.
  Rgb ColourOf(int index) const {
    const auto found = colours.find(index);
    return found == colours.end() ? Rgb{0, 0, 0} : found->second;
  }
};

// A user-defined pattern as downloaded: a 1-bit pattern prints its 1 bits in the colour
// that paints with it and leaves its 0 bits white; a colour pattern holds its own colours.
struct InterpPattern {
  // One of bits and colours is filled, row after row from the top; TexelAt takes the pattern for a
  // colour one when colours is not empty.
  int width = 0;
  int height = 0;
  double resolution = 300;  // pattern pixels per inch
  std::vector<uint8_t> bits;  // 1-bit: one byte a pixel, 0 or 1
  std::vector<Rgb> colours;   // colour: one colour a pixel
};

// What paints: a solid colour, a shading of it (the share of the colour, the rest white) or
// a user pattern anchored at a page point, seen through a raster operation with a black
// source on white.
struct InterpTexture {
  enum class Kind { kSolid, kShade, kPattern };
  Kind kind = Kind::kSolid;
  Rgb colour{0, 0, 0};
  double share = 1;
  // Not owned: it points into the machine's patterns_, so a texture may not be used after a reset
  // has cleared them.
  const InterpPattern* pattern = nullptr;
  DotPoint anchor;
  double dotsPerInch = 300;
  std::optional<uint8_t> operation;

  // Share 0 gives white and share 1 the ink itself; black at a share of 0.4 gives 255 - 0.4 * 255
  // = 153.
  static uint8_t Mixed(uint8_t ink, double share) {
    return static_cast<uint8_t>(std::lround(255 - share * (255 - ink)));
  }

  // The texture's colour at a page dot, before the raster operation.
  Rgb TexelAt(double x, double y) const {
    if (kind == Kind::kShade) return {Mixed(colour.red, share), Mixed(colour.green, share), Mixed(colour.blue, share)};
    if (kind == Kind::kSolid || pattern == nullptr || pattern->width <= 0 || pattern->height <= 0) return colour;
    // A pattern pixel covers several dots when the page is finer than the pattern: at 600 dots per
    // inch and a resolution of 300 it is two dots wide and high.
    const double dotsPerCell = dotsPerInch / pattern->resolution;
    const auto cell = [&](double at, double from, int count) {
      // Rounding down and the second remainder keep the tiling even to the left of and above the
      // anchor, where the distance is negative. Cell -1 of 8 gives -1 % 8 = -1, then 7, the last
      // cell of the tile before; cutting towards zero would make the cell at the anchor twice as
      // wide.
      const long index = static_cast<long>(std::floor((at - from) / dotsPerCell));
      return static_cast<size_t>(((index % count) + count) % count);
    };
    const size_t at = cell(y, anchor.y, pattern->height) * static_cast<size_t>(pattern->width) +
                      cell(x, anchor.x, pattern->width);
    if (!pattern->colours.empty()) return pattern->colours[at];
    return pattern->bits[at] != 0 ? colour : Rgb{};
  }

  // Without an operation the texel is used as it is, which is how vector fills paint while merge
  // control is off.
  Rgb At(double x, double y) const {
    const Rgb texel = TexelAt(x, y);
    return operation ? RasterOperation(*operation, texel, Rgb{0, 0, 0}, Rgb{}) : texel;
  }

  // The mean colour over a box of page dots, sampled at every dot in it.
  Rgb MeanOver(double left, double top, double right, double bottom) const {
    // Solid colours and shadings are the same at every dot, so one sample will do.
    if (kind != Kind::kPattern) return At(left, top);
    // At least one sample each way, so that a picture pixel smaller than a dot still gets a colour
    // and the division below is never by zero.
    const int columns = std::max(1, static_cast<int>(std::lround(right - left)));
    const int rows = std::max(1, static_cast<int>(std::lround(bottom - top)));
    double sums[3] = {0, 0, 0};
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        // Half a dot is added to sample the middle of each dot, away from the edges between
        // pattern cells. A box four dots square takes 16 samples.
        const Rgb c = At(left + column + 0.5, top + row + 0.5);
        sums[0] += c.red;
        sums[1] += c.green;
        sums[2] += c.blue;
      }
    }
    const double count = static_cast<double>(rows) * columns;
    return {static_cast<uint8_t>(std::lround(sums[0] / count)), static_cast<uint8_t>(std::lround(sums[1] / count)),
            static_cast<uint8_t>(std::lround(sums[2] / count))};
  }

  // The mean colour of one cell of the pattern (the colour of a solid texture).
  Rgb MeanColour() const {
    // A solid or shaded texture needs one sample. For a pattern, one whole tile is averaged: 8 by
    // 8 pixels of resolution 300 at 600 dots per inch are 16 by 16 dots, and if half of them are
    // black on white the mean is 128.
    if (kind != Kind::kPattern || pattern == nullptr) return At(anchor.x, anchor.y);
    const double dotsPerCell = dotsPerInch / pattern->resolution;
    return MeanOver(anchor.x, anchor.y, anchor.x + pattern->width * dotsPerCell,
                    anchor.y + pattern->height * dotsPerCell);
  }

  // The picture's pixels painted with the texture: each the mean over the dots it covers.
  PagePicture::PixelColour Painter(const PagePicture& picture) const {
    const double span = picture.DotsPerPixel();
    // The function holds a pointer to this texture, so the texture must outlive it. The callers
    // pass it straight to a painting call while the texture is still a local of theirs.
    return [this, span](int x, int y) { return MeanOver(x * span, y * span, (x + 1) * span, (y + 1) * span); };
  }
};

// A raster image being received.
struct InterpRaster {
  // The sizes and the compression are set by commands of their own, before or between images, and
  // outlast the end of an image. The rows and the seed start afresh with each image, and the
  // palette, texture, operation and transparency are copies taken at its start.
  bool open = false;
  DotPoint origin;
  int sourceWidth = 0;
  int sourceHeight = 0;
  double destinationWidth = 0;  // dots
  double destinationHeight = 0;
  int compression = 0;
  std::vector<std::vector<uint8_t>> rows;
  // The row added last: a delta row changes it and a repeated row copies it.
  std::vector<uint8_t> seed;
  InterpPalette palette;
  InterpTexture texture;
  uint8_t operation = kInterpDefaultRop;
  bool sourceTransparent = true;
};

// Reading past the end gives 0, so a row shorter than the image reads as if filled up with zero
// bytes, and so does a short header.
uint8_t InterpByte(const std::vector<uint8_t>& data, size_t at) { return at < data.size() ? data[at] : 0; }

// The compressions of raster rows: each gives the row it decodes (seeded by the row before).
std::vector<uint8_t> InterpRunLength(const uint8_t* data, size_t size) {
  std::vector<uint8_t> row;
  // Pairs of a count less one and a value: 02 FF gives three bytes FF. A last byte without a
  // partner is ignored.
  for (size_t i = 0; i + 1 < size; i += 2) row.insert(row.end(), static_cast<size_t>(data[i]) + 1, data[i + 1]);
  return row;
}

std::vector<uint8_t> InterpPackBits(const uint8_t* data, size_t size) {
  std::vector<uint8_t> row;
  size_t i = 0;
  while (i < size) {
    // The control byte is signed: 0 to 127 copies the next control + 1 bytes, -1 to -127 repeats
    // the next byte 1 - control times, and -128 does nothing. FE is -2, so FE 41 gives three bytes
    // 41.
    const auto control = static_cast<int8_t>(data[i++]);
    if (control >= 0) {
      // A run that claims more bytes than are left is cut to what is there.
      const size_t count = std::min<size_t>(static_cast<size_t>(control) + 1, size - i);
      row.insert(row.end(), data + i, data + i + count);
      i += count;
    } else if (control != -128 && i < size) {
      row.insert(row.end(), static_cast<size_t>(1 - control), data[i++]);
    }
  }
  return row;
}

// The seed is taken by value: the changes are laid over a copy of the row before, and bytes no
// command touches carry over. Empty data therefore repeats that row.
std::vector<uint8_t> InterpDeltaRow(const uint8_t* data, size_t size, std::vector<uint8_t> seed) {
  size_t i = 0;
  size_t at = 0;
  while (i < size) {
    const uint8_t command = data[i++];
    // The top three bits hold the number of new bytes less one, the low five the bytes to skip
    // before them.
    size_t count = (command >> 5) + 1;
    size_t offset = command & 0x1F;
    // A skip of 31 goes on in the next bytes, each added to it, until one is below 255. 5F FF 02
    // means three new bytes after a skip of 31 + 255 + 2 = 288.
    if (offset == 31) {
      while (i < size) {
        const uint8_t more = data[i++];
        offset += more;
        if (more != 255) break;
      }
    }
    // The skip counts from the byte after the last one replaced, not from the start of the row.
    at += offset;
    for (; count > 0 && i < size; --count, ++at, ++i) {
      // A row may reach beyond the one before it; the gap is filled with zeros.
      if (seed.size() <= at) seed.resize(at + 1, 0);
      seed[at] = data[i];
    }
  }
  return seed;
}

// The state of the printer and the printout it builds. An object serves for one run, because Run
// moves the printout out of it.
class Pcl5Machine {
 public:
  explicit Pcl5Machine(double pixelsPerInch) : pixelsPerInch_(pixelsPerInch) {}

  Printout Run(const Parsed& parsed) {
    for (const Command& command : parsed.commands) {
      // The check comes before each command, so nothing after a failed one is carried out. The
      // pages finished until then stay in the printout.
      if (!printout_.ok()) break;
      Execute(command);
    }
    // A stream that broke off in parsing is still carried out as far as it was read. Its error is
    // reported when no command failed earlier, so the first cause is the one kept.
    if (!parsed.ok() && printout_.ok()) printout_.error = "the stream breaks off: " + parsed.error;
    return std::move(printout_);
  }

 private:
  // Keeps an error that is already there, so later ones do not hide it.
  void Fail(const Command& command, const std::string& why) {
    if (printout_.ok()) printout_.error = command.ToString() + ": " + why;
  }

  // --- The page ---
  void Reset() {
    // The unit goes first because StartVectorDefaults, at the end, converts a point to dots with
    // it.
    unit_ = 300;
    paperCode_ = 2;
    orientation_ = 0;
    topMarginLines_.reset();
    logicalPage_.reset();
    definedPage_.reset();
    cursor_ = {};
    palettes_.clear();
    palettes_[0] = InterpPalette{};
    activeInterpPalette_ = 0;
    paletteControlId_ = 0;
    foreground_ = Rgb{0, 0, 0};
    patternType_ = 0;
    patternId_ = 0;
    selectedPattern_ = 0;
    referencePoint_ = {};
    // An image being received may have a texture that points into these patterns, so raster_ is
    // replaced as well before anything can paint with it.
    patterns_.clear();
    operation_ = kInterpDefaultRop;
    sourceTransparent_ = true;
    rasterResolution_ = 75;
    raster_ = InterpRaster{};
    // Drops the open page without printing it; a caller that wants it has to eject it first, as
    // ESC E does.
    ClosePage(false);
    StartVectorDefaults();
  }

  // Opens the page at the first mark or form feed. Its size, orientation and unit are fixed at
  // that moment, so a size command given later sets the sheet of the next page, though the offsets
  // used for the cursor change at once.
  PrintedPage& Page() {
    if (!page_) {
      page_ = std::make_unique<PrintedPage>();
      page_->paperCode = paperCode_;
      page_->orientation = orientation_;
      // A defined page gives the sheet as it lies, so it is not turned again; a paper from the
      // table is upright and is.
      if (definedPage_) {
        page_->widthDots = definedPage_->x;
        page_->heightDots = definedPage_->y;
      } else {
        const InterpPaper* paper = Paper();
        // Odd orientations swap the sides: 8.5 by 11 inches at 300 dots per inch become 3300 by
        // 2550 dots.
        const bool landscape = orientation_ % 2 == 1;
        const double width = (paper == nullptr ? 8.5 : paper->width) * unit_;
        const double height = (paper == nullptr ? 11 : paper->height) * unit_;
        page_->widthDots = landscape ? height : width;
        page_->heightDots = landscape ? width : height;
      }
      page_->picture = std::make_unique<PagePicture>(page_->widthDots, page_->heightDots, unit_, pixelsPerInch_);
    }
    return *page_;
  }

  void ClosePage(bool eject) {
    // A page enters the printout here and nowhere else, so the last page of a stream needs a form
    // feed, or a reset once it has elements.
    if (page_ && eject) printout_.pages.push_back(std::move(*page_));
    page_.reset();
  }

  // A logical page of its own: left and top offsets in decipoints (16 bits each, high
  // byte first), the orientation, a reserved byte, then its width and height. A printer
  // prints the page on a sheet of that width and height (as the orientation turns it),
  // with the logical page at the offsets, and sets the margins back to their defaults.
  void DefineLogicalPage(const Command& command) {
    // The length is checked first because the fields below index the data directly.
    if (command.data.size() != 10) return Fail(command, "a logical page definition of other than 10 bytes");
    const auto field = [&](size_t at) {
      // Bytes 01 68 are 360 decipoints, half an inch, or 150 dots at a unit of 300. The result is
      // in the unit in force now; a later change of the unit does not convert it.
      return (command.data[at] << 8 | command.data[at + 1]) / kInterpDecipoints * unit_;
    };
    orientation_ = command.data[4];
    logicalPage_ = DotPoint{field(0), field(2)};
    definedPage_ = DotPoint{field(6), field(8)};
    topMarginLines_.reset();
  }

  // The paper the size command chose; a custom size once both its dimensions are set.
  const InterpPaper* Paper() const {
    if (paperCode_ != kInterpCustomPaper) return InterpPaperOf(paperCode_);
    return customPaper_.width > 0 && customPaper_.height > 0 ? &customPaper_ : nullptr;
  }

  // The logical page's left edge on the paper, in dots.
  double LogicalLeft() const {
    if (logicalPage_) return logicalPage_->x;
    const InterpPaper* paper = Paper();
    // The offsets are in 1/300 inch whatever the unit: 75 gives 150 dots at 600 dots per inch.
    const int offset = paper == nullptr ? 75 : orientation_ % 2 == 1 ? paper->landscapeOffset : paper->portraitOffset;
    return offset * unit_ / 300.0;
  }

  // Without a margin command the text starts three lines down at six lines to the inch, 150 dots
  // at a unit of 300. The offset of a defined logical page comes on top of that.
  double TopMargin() const { return (logicalPage_ ? logicalPage_->y : 0) + topMarginLines_.value_or(3) * unit_ / 6.0; }

  // The cursor on the paper.
  DotPoint CursorOnPage() const { return {LogicalLeft() + cursor_.x, TopMargin() + cursor_.y}; }

  // A sign makes the value a step from where the cursor is: from 100, "+30" gives 130 and "-30"
  // gives 70, while "30" gives 30. A negative value is therefore never a position.
  static double Move(const Command& command, double current, double unitsPerDot) {
    const double value = command.Number() * unitsPerDot;
    return !command.value.empty() && (command.value[0] == '+' || command.value[0] == '-') ? current + value : value;
  }

  // --- Commands ---
  void Execute(const Command& command) {
    switch (command.kind) {
      case Command::Kind::kEscape:
        return Escape(command);
      case Command::Kind::kText:
        return PrintText(command.data);
      case Command::Kind::kControl:
        return Control(command);
      case Command::Kind::kPjl:
        return;
      case Command::Kind::kVector:
      case Command::Kind::kLabel:
      case Command::Kind::kEncoded:
        return Vector(command);
    }
  }

  void Control(const Command& command) {
    if (command.name == "FF") {
      // Opens a page if there is none, so a form feed with no marks before it still gives a blank
      // page.
      Page();
      ClosePage(true);
      // The column is kept; a stream that wants the left edge sends CR too.
      cursor_.y = 0;
    } else if (command.name == "CR") {
      cursor_.x = 0;
    } else if (command.name == "LF") {
      cursor_.y += unit_ / 6.0;
    } else {
      // Any other control byte prints like a character.
      PrintText(command.data);
    }
  }

  void Escape(const Command& command) {
    // A pending line is painted with the palette, unit and page in force when it is finished, so
    // it has to be finished before a PCL command can change them.
    FinishStroke();
    const std::string& n = command.name;
    // Cut to a whole number for codes and indexes; commands that take fractions read the number
    // again. A command with a name not listed below changes nothing.
    const int value = static_cast<int>(command.Number());
    if (n == "ESC E") {
      // A page with elements is printed; a page without any is dropped by Reset, so a reset at the
      // start of a job adds no blank page.
      if (page_ && !page_->elements.empty()) ClosePage(true);
      Reset();
    } else if (n == "ESC&uD") {
      unit_ = command.Number();
      printout_.dotsPerInch = unit_;
    } else if (n == "ESC&fI") {
      customPaper_.width = command.Number() / kInterpDecipoints;
    } else if (n == "ESC&fJ") {
      customPaper_.height = command.Number() / kInterpDecipoints;
    } else if (n == "ESC&lA") {
      paperCode_ = value;
      // The custom size passes here only after ESC&fI and ESC&fJ have both given it a positive
      // dimension, so these come first in the stream.
      if (Paper() == nullptr) return Fail(command, "a paper size this interpreter does not know");
      logicalPage_.reset();
      definedPage_.reset();
    } else if (n == "ESC&lO") {
      orientation_ = value;
      logicalPage_.reset();
      definedPage_.reset();
    } else if (n == "ESC&lE") {
      topMarginLines_ = value;
    } else if (n == "ESC&aP") {
      if (value != 0) return Fail(command, "a print direction other than 0");
    } else if (n == "ESC&aW") {
      DefineLogicalPage(command);
    } else if (n == "ESC*pX") {
      cursor_.x = Move(command, cursor_.x, 1);
    } else if (n == "ESC*pY") {
      cursor_.y = Move(command, cursor_.y, 1);
    } else if (n == "ESC*cX") {
      // In dots, by the unit in force: 720 decipoints at 300 are 300 dots.
      frameWidth_ = command.Number() / kInterpDecipoints * unit_;
    } else if (n == "ESC*cY") {
      frameHeight_ = command.Number() / kInterpDecipoints * unit_;
    } else if (n == "ESC*cT") {
      // The frame stands where the cursor is now and P1 is worked out from its height, so the size
      // of the frame has to be set before this command.
      frameAnchor_ = CursorOnPage();
      DefaultScalingPoints();
    } else if (n == "ESC&pI") {
      paletteControlId_ = value;
    } else if (n == "ESC&pC") {
      // Copies the active palette over the one the control id names; other values do nothing.
      if (value == 6) palettes_[paletteControlId_] = palettes_[activeInterpPalette_];
    } else if (n == "ESC&pS") {
      // Choosing a palette that was never stored keeps the present one.
      if (palettes_.contains(value)) activeInterpPalette_ = value;
    } else if (n == "ESC*vW") {
      ConfigureImageData(command);
    } else if (n == "ESC*vA") {
      // The three components wait here until ESC*vI writes them to an index. They are not cleared
      // then, so a later index takes over those not set again.
      component_[0] = value;
    } else if (n == "ESC*vB") {
      component_[1] = value;
    } else if (n == "ESC*vC") {
      component_[2] = value;
    } else if (n == "ESC*vI") {
      palettes_[activeInterpPalette_].colours[value] =
          Rgb{static_cast<uint8_t>(component_[0]), static_cast<uint8_t>(component_[1]),
              static_cast<uint8_t>(component_[2])};
    } else if (n == "ESC*vS") {
      // The colour is looked up now; changing the palette afterwards does not change the
      // foreground.
      foreground_ = palettes_[activeInterpPalette_].ColourOf(value);
    } else if (n == "ESC*vT") {
      SelectPclPattern(command, value);
    } else if (n == "ESC*cG") {
      patternId_ = value;
    } else if (n == "ESC*cW") {
      DownloadPattern(command);
    } else if (n == "ESC*pR") {
      // Anchors user patterns in textures made from now on; an image already started keeps its own
      // anchor.
      referencePoint_ = CursorOnPage();
    } else if (n == "ESC*vN") {
      sourceTransparent_ = value == 0;
    } else if (n == "ESC*lO") {
      operation_ = static_cast<uint8_t>(value);
    } else if (n == "ESC*tR") {
      rasterResolution_ = command.Number();
    } else if (n == "ESC*rS") {
      raster_.sourceWidth = value;
    } else if (n == "ESC*rT") {
      raster_.sourceHeight = value;
    } else if (n == "ESC*tH") {
      raster_.destinationWidth = command.Number() / kInterpDecipoints * unit_;
    } else if (n == "ESC*tV") {
      raster_.destinationHeight = command.Number() / kInterpDecipoints * unit_;
    } else if (n == "ESC*rA") {
      StartRaster(value);
    } else if (n == "ESC*bM") {
      raster_.compression = value;
    } else if (n == "ESC*bW") {
      RasterData(command);
    } else if (n == "ESC*rC" || n == "ESC*rB") {
      EndRaster();
    } else if (n == "ESC(sV") {
      pointSize_ = command.Number();
    } else if (n == "ESC&pX") {
      PrintText(command.data);
    }
  }

  void ConfigureImageData(const Command& command) {
    InterpPalette palette;
    palette.encoding = InterpByte(command.data, 1);
    palette.bitsPerIndex = InterpByte(command.data, 2);
    // Replaces the whole active palette, so colours set before are lost and just the white and
    // black entries remain. Colours have to be set after this command.
    palettes_[activeInterpPalette_] = palette;
  }

  // --- Patterns ---
  // The printer takes the pattern id given last when the pattern type is selected.
  void SelectPclPattern(const Command& command, int type) {
    patternType_ = type;
    selectedPattern_ = patternId_;
    // Type 4 is the one that paints with a downloaded pattern, so it is the one noted.
    if (type == 4) NoteSelection(command, patternId_);
  }

  void NoteSelection(const Command& command, int id) {
    // Records whether the pattern was there at this moment; downloading it later does not change
    // the entry.
    printout_.patternSelections.push_back({id, patterns_.contains(id), command.ToString(), command.offset});
  }

  // A user-defined pattern for the pattern id in force: a header (format, continuation,
  // pixel encoding, reserved, height and width, high byte first; format 20 adds its x and
  // y resolution) and the rows, each padded to whole bytes. Format 0 and 20 patterns are 1
  // bit a pixel; format 1 ones give each pixel an index of the palette in force.
  void DownloadPattern(const Command& command) {
    const std::vector<uint8_t>& data = command.data;
    const auto word = [&](size_t at) { return InterpByte(data, at) << 8 | InterpByte(data, at + 1); };
    const int format = InterpByte(data, 0);
    const int bits = format == 1 ? InterpByte(data, 2) : 1;
    const size_t header = format == 20 ? 12 : 8;
    if ((format != 0 && format != 1 && format != 20) || (bits != 1 && bits != 2 && bits != 4 && bits != 8)) {
      return Fail(command, "a user-defined pattern format this interpreter does not know");
    }
    InterpPattern pattern;
    pattern.height = word(4);
    pattern.width = word(6);
    // The first of the two resolutions serves both directions. Zero is raised to 1 because TexelAt
    // divides by it.
    if (format == 20) pattern.resolution = std::max(1, word(8));
    // Rounds up to whole bytes: 10 pixels of one bit take 2 bytes.
    const size_t rowBytes = (static_cast<size_t>(pattern.width) * static_cast<size_t>(bits) + 7) / 8;
    // With this length assured, the loops below can index the data without a check.
    if (data.size() < header + rowBytes * static_cast<size_t>(pattern.height)) {
      return Fail(command, "a user-defined pattern shorter than its rows");
    }
    const InterpPalette& palette = palettes_[activeInterpPalette_];
    for (int y = 0; y < pattern.height; ++y) {
      for (int x = 0; x < pattern.width; ++x) {
        const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
        const uint8_t byte = data[header + static_cast<size_t>(y) * rowBytes + bit / 8];
        // The leftmost pixel is in the highest bits. With 2 bits a pixel, pixel 1 starts at bit 2,
        // so the byte moves right by 8 - 2 - 2 = 4 and the mask 3 keeps its pair.
        const int value = byte >> (8 - bits - static_cast<int>(bit % 8)) & ((1 << bits) - 1);
        // The index becomes a colour now, so a later change of the palette leaves the pattern as
        // it is.
        if (format == 1) pattern.colours.push_back(palette.ColourOf(value));
        else pattern.bits.push_back(static_cast<uint8_t>(value));
      }
    }
    // A second download under the same id takes the place of the first. The entry stays where it
    // is in the map, so pointers to it remain valid and show the new pattern.
    patterns_[patternId_] = std::move(pattern);
  }

  // A texture of a user pattern in the colour; a pattern never downloaded paints solid, as
  // a printer that ignores the selection does.
  InterpTexture UserPattern(int id, const Rgb& colour, const DotPoint& anchor) const {
    InterpTexture texture;
    texture.colour = colour;
    texture.dotsPerInch = unit_;
    const auto found = patterns_.find(id);
    if (found == patterns_.end()) return texture;
    texture.kind = InterpTexture::Kind::kPattern;
    texture.pattern = &found->second;
    texture.anchor = anchor;
    return texture;
  }

  // What PCL paints with: the foreground, white, a shading of the foreground or a user
  // pattern.
  InterpTexture PclTexture() const {
    // Starts as a solid in the foreground, which is what remains for the types not named below.
    InterpTexture texture;
    texture.colour = foreground_;
    if (patternType_ == 1) {
      texture.colour = Rgb{};
    } else if (patternType_ == 2) {
      texture.kind = InterpTexture::Kind::kShade;
      // For a shading the selected id is its percent, held to 0 to 100: id 40 gives a share of
      // 0.4.
      texture.share = std::clamp(selectedPattern_, 0, 100) / 100.0;
    } else if (patternType_ == 4) {
      texture = UserPattern(selectedPattern_, foreground_, referencePoint_);
    }
    return texture;
  }

  // --- Text ---
  // A character's pixels are the source (black) painted through the raster operation
  // with the pattern in force as texture.
  void PrintText(const std::vector<uint8_t>& bytes) {
    InterpTexture texture = PclTexture();
    // Set after PclTexture, which returns a whole new texture without an operation.
    texture.operation = operation_;
    // Printing does not move the cursor, so the bytes of one command all stand at the same point;
    // separate places come from cursor commands between them.
    for (uint8_t byte : bytes) PrintCharacter(byte, CursorOnPage(), texture);
  }

  void PrintCharacter(uint8_t code, const DotPoint& at, const InterpTexture& texture) {
    const Rgb colour = texture.MeanColour();
    PrintedPage& page = Page();
    // A character joins the last element alone, and just when that is text of the same colour and
    // size, on the same baseline to half a dot, and the character is not to the left of the one
    // before. A fill or an image in between therefore starts a new text element.
    PaintedElement* text = page.elements.empty() ? nullptr : &page.elements.back();
    if (text == nullptr || text->kind != PaintedElement::Kind::kText || text->colour != colour ||
        std::abs(text->characters.back().y - at.y) > 0.5 || text->pointSize != pointSize_ ||
        at.x < text->characters.back().x) {
      // A text element gets its first character a few lines below, so characters.back() above
      // never meets an empty list.
      text = &page.elements.emplace_back();
      text->kind = PaintedElement::Kind::kText;
      text->colour = colour;
      text->pointSize = pointSize_;
    }
    text->text += static_cast<char>(code);
    text->characters.push_back(at);
    // The box takes in the positions of the characters, not the extent of their marks.
    text->box.Add(at);
    // A mark on the baseline where the character stands, a third of its height wide.
    const double height = pointSize_ / 72 * unit_;
    // 12 points at a unit of 300 are 50 dots high, so the mark is about 17 dots wide and 5 high,
    // resting on the baseline.
    text->painted.Add(page.picture->FillPolygons({{{at.x, at.y - height / 10},
                                                   {at.x + height / 3, at.y - height / 10},
                                                   {at.x + height / 3, at.y},
                                                   {at.x, at.y}}},
                                                 false, texture.Painter(*page.picture)));
  }

  // --- Raster ---
  void StartRaster(int mode) {
    raster_.open = true;
    raster_.rows.clear();
    raster_.seed.clear();
    const DotPoint at = CursorOnPage();
    // Modes 1 and 3 start at the cursor, others at the left edge of the logical page; the height
    // on the page is the cursor's in each case.
    raster_.origin = {mode == 1 || mode == 3 ? at.x : LogicalLeft(), at.y};
    const bool scaled = mode == 2 || mode == 3;
    if (!scaled || raster_.destinationWidth <= 0 || raster_.destinationHeight <= 0) {
      // Without scaling the image takes its size from the resolution: 100 pixels at 75 per inch on
      // a unit of 300 are 400 dots. This overwrites the destination size, so a scaled image that
      // follows has to set its own again.
      raster_.destinationWidth = raster_.sourceWidth * unit_ / rasterResolution_;
      raster_.destinationHeight = raster_.sourceHeight * unit_ / rasterResolution_;
    }
    // The palette, texture, operation and transparency are fixed here; changing them while rows
    // arrive does not affect this image.
    raster_.palette = palettes_[activeInterpPalette_];
    raster_.texture = PclTexture();
    raster_.operation = operation_;
    raster_.sourceTransparent = sourceTransparent_;
  }

  void RasterData(const Command& command) {
    if (!raster_.open) return Fail(command, "raster data outside a raster image");
    const std::vector<uint8_t>& data = command.data;
    // Outside compression 5 each command carries exactly one row.
    if (raster_.compression != 5) {
      AddRow(DecodeRow(raster_.compression, data.data(), data.size()));
      return;
    }
    size_t i = 0;
    // Compression 5 packs many rows into one command, each block led by a mode and a two-byte
    // count, high byte first: 00 00 02 AA 55 adds a row of two bytes. A tail too short for a
    // block's head is ignored.
    while (i + 3 <= data.size()) {
      const uint8_t mode = data[i];
      const size_t count = static_cast<size_t>(data[i + 1]) << 8 | data[i + 2];
      i += 3;
      if (mode == 4) {
        // Here the count is of rows. An empty row reads as zeros, and it becomes the seed too, so
        // a delta or a repeat after it starts from a blank row.
        for (size_t r = 0; r < count; ++r) AddRow({});
      } else if (mode == 5) {
        for (size_t r = 0; r < count; ++r) AddRow(raster_.seed);
      } else {
        // For the other modes the count is of bytes, cut to what is left so that the decoder stays
        // inside the data.
        const size_t take = std::min(count, data.size() - i);
        AddRow(DecodeRow(mode, data.data() + i, take));
        i += take;
      }
    }
  }

  std::vector<uint8_t> DecodeRow(int mode, const uint8_t* data, size_t size) {
    switch (mode) {
      case 1:
        return InterpRunLength(data, size);
      case 2:
        return InterpPackBits(data, size);
      case 3:
        return InterpDeltaRow(data, size, raster_.seed);
      default:
        // Uncompressed data, and data of a mode not listed, is the row itself.
        return std::vector<uint8_t>(data, data + size);
    }
  }

  void AddRow(std::vector<uint8_t> row) {
    // The seed is copied before the row is moved away; the other way round it would be left
    // without the row's bytes.
    raster_.seed = row;
    raster_.rows.push_back(std::move(row));
  }

  Rgb SourcePixel(const std::vector<uint8_t>& row, int x) const {
    const InterpPalette& palette = raster_.palette;
    // Direct pixels are three bytes each; under the other encodings the row is read as packed
    // indexes, highest bits first.
    if (palette.encoding == 3) {
      const size_t at = static_cast<size_t>(x) * 3;
      return {InterpByte(row, at), InterpByte(row, at + 1), InterpByte(row, at + 2)};
    }
    const int bits = std::max(1, palette.bitsPerIndex);
    const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
    // With 4 bits an index, pixel 3 starts at bit 12: byte 1, moved by 8 - 4 - 4 = 0, so its low
    // half.
    const int index = (InterpByte(row, bit / 8) >> (8 - bits - static_cast<int>(bit % 8))) & ((1 << bits) - 1);
    return palette.ColourOf(index);
  }

  void EndRaster() {
    // An end command without an open image does nothing, so a second one is harmless.
    if (!raster_.open) return;
    raster_.open = false;
    // Without a height set, the number of rows received decides. Without a width the image leaves
    // no mark, as the next check returns before a page is opened.
    const int height = raster_.sourceHeight > 0 ? raster_.sourceHeight : static_cast<int>(raster_.rows.size());
    const int width = raster_.sourceWidth;
    if (width <= 0 || height <= 0) return;
    // An image without a height set is as high as the rows it received.
    if (raster_.destinationHeight <= 0) raster_.destinationHeight = height * unit_ / rasterResolution_;
    PrintedPage& page = Page();
    // The reference stays good because no element is added to the page until this method returns.
    PaintedElement& image = page.elements.emplace_back();
    image.kind = PaintedElement::Kind::kImage;
    image.box = {raster_.origin.x, raster_.origin.y, raster_.origin.x + raster_.destinationWidth,
                 raster_.origin.y + raster_.destinationHeight};
    image.pixelWidth = width;
    image.pixelHeight = height;
    const std::vector<uint8_t> empty;
    const double dotsWide = raster_.destinationWidth / width;
    const double dotsHigh = raster_.destinationHeight / height;
    for (int y = 0; y < height; ++y) {
      const std::vector<uint8_t>& row =
          static_cast<size_t>(y) < raster_.rows.size() ? raster_.rows[static_cast<size_t>(y)] : empty;
      for (int x = 0; x < width; ++x) {
        // The texture is sampled at the middle of the dots a source pixel covers. TexelAt is used
        // and not At, since the operation has to see the image's own pixel as its source instead
        // of black.
        const Rgb texel = raster_.texture.TexelAt(raster_.origin.x + (x + 0.5) * dotsWide,
                                                  raster_.origin.y + (y + 0.5) * dotsHigh);
        // The element keeps every source pixel as combined with Rgb{} as the destination, white
        // ones included even when they are transparent. Its lightness and count are per source
        // pixel, not per pixel of the picture.
        image.pixels.push_back(RasterOperation(raster_.operation, texel, SourcePixel(row, x), Rgb{}));
        image.painted.lightness += LightnessOf(image.pixels.back());
        ++image.painted.pixels;
      }
    }
    PagePicture& picture = *page.picture;
    const int left = picture.PixelOf(image.box.left);
    const int top = picture.PixelOf(image.box.top);
    const int right = picture.PixelOf(image.box.right);
    const int bottom = picture.PixelOf(image.box.bottom);
    for (int py = top; py < bottom; ++py) {
      // Picks the nearest source row: for 2 rows over 4 picture rows, 0 to 3 times 2 / 4 gives 0,
      // 0, 1, 1. Rows missing at the end read as empty ones.
      const int sy = std::clamp((py - top) * height / std::max(1, bottom - top), 0, height - 1);
      const std::vector<uint8_t>& row =
          static_cast<size_t>(sy) < raster_.rows.size() ? raster_.rows[static_cast<size_t>(sy)] : empty;
      for (int px = left; px < right; ++px) {
        const int sx = std::clamp((px - left) * width / std::max(1, right - left), 0, width - 1);
        const Rgb source = SourcePixel(row, sx);
        // With a transparent source, white pixels leave what is on the page untouched.
        if (raster_.sourceTransparent && source.IsWhite()) continue;
        const double span = picture.DotsPerPixel();
        picture.CombinePixel(px, py, raster_.operation, raster_.texture.TexelAt((px + 0.5) * span, (py + 0.5) * span),
                             source);
      }
    }
  }

  // --- The vector language ---
  void StartVectorDefaults() {
    // P1 and the scaling are cleared before the anchor is worked out at the end, because ToPage
    // uses both. A pending line is dropped unpainted, so it has to be finished before this call.
    p1_ = {};
    scaled_ = false;
    penDown_ = false;
    pen_ = 1;
    penWidthMm_ = 0.35;
    polygonMode_ = false;
    mergeOperation_.reset();
    polygon_.clear();
    stroke_.clear();
    fillType_ = 1;
    fillParameter_ = 0;
    screenType_ = 0;
    screenParameter_ = 0;
    characterFill_ = 0;
    vectorAnchor_ = ToPage(0, 0);
  }

  // A new picture frame puts P1 at its lower left corner (the vector state is otherwise
  // kept while PCL runs between two entries to the vector language).
  void DefaultScalingPoints() { p1_ = {frameAnchor_.x, frameAnchor_.y + frameHeight_}; }

  // User units to page dots through the scaling.
  DotPoint ToPage(double x, double y) const {
    const double perUnit = unit_ / kInterpPlotterUnits;
    // Vector y grows upwards and page y downwards, hence the minus. 1016 plotter units at a unit
    // of 300 are 300 dots.
    if (!scaled_) return {p1_.x + x * perUnit, p1_.y - y * perUnit};
    // The factors are plotter units to a user unit: with a minimum of 100 and a factor of 2, x =
    // 608 is 508 * 2 = 1016 units, or 300 dots to the right of P1.
    return {p1_.x + (x - scaleMin_.x) * scaleFactor_.x * perUnit, p1_.y - (y - scaleMin_.y) * scaleFactor_.y * perUnit};
  }

  // The pen's colour as it paints with a fill type (1 or 2 solid, 10 shading of the
  // parameter in percent, 22 the user pattern of the id the parameter gives), through the
  // merge control's raster operation when that is on (the object black as source, the
  // pen's colour as texture).
  InterpTexture PenTexture(int type, double parameter) const {
    const auto found = palettes_.find(activeInterpPalette_);
    // Pens are entries of the active palette, looked up each time a texture is made, so a colour
    // changed before a line is finished would show in that line.
    const Rgb pen = found == palettes_.end() ? Rgb{0, 0, 0} : found->second.ColourOf(pen_);
    InterpTexture texture;
    texture.colour = pen;
    if (type == kInterpShadingFill) {
      texture.kind = InterpTexture::Kind::kShade;
      texture.share = std::clamp(parameter, 0.0, 100.0) / 100;
    } else if (type == kInterpUserPatternFill) {
      texture = UserPattern(static_cast<int>(parameter), pen, vectorAnchor_);
    }
    // Set last, because UserPattern above replaces the whole texture.
    texture.operation = mergeOperation_;
    return texture;
  }

  InterpTexture FillTexture() const { return PenTexture(fillType_, fillParameter_); }
  InterpTexture StrokeTexture() const { return PenTexture(screenType_, screenParameter_); }

  // 0.508 mm at a unit of 300 is 6 dots.
  double PenWidthDots() const { return penWidthMm_ / kInterpMillimetres * unit_; }

  // Paints the gathered line as one element, with the pen, width and screen in force now. Whatever
  // changes one of these has to call this first, or the line already drawn takes the new look.
  void FinishStroke() {
    // A single point makes no line; it is dropped and opens no page.
    if (stroke_.size() < 2) {
      stroke_.clear();
      return;
    }
    PrintedPage& page = Page();
    PaintedElement& element = page.elements.emplace_back();
    element.kind = PaintedElement::Kind::kStroke;
    const InterpTexture texture = StrokeTexture();
    element.colour = texture.MeanColour();
    const double half = PenWidthDots() / 2;
    for (const DotPoint& point : stroke_) {
      // The box is widened by half the pen's width each way, as the ink reaches beyond the points.
      element.box.Add(DotPoint{point.x - half, point.y - half});
      element.box.Add(DotPoint{point.x + half, point.y + half});
    }
    element.painted = page.picture->StrokePolyline(stroke_, PenWidthDots(), texture.Painter(*page.picture));
    stroke_.clear();
  }

  // A move of the pen in user units: drawn when the pen is down.
  void MoveTo(double x, double y, bool down) {
    if (polygonMode_ && !down) {
      // A move with the pen up starts a new outline. If the last one has no more than its starting
      // point, that point is replaced, so moves in a row leave no stray outlines.
      if (polygon_.empty() || polygon_.back().size() > 1) polygon_.emplace_back();
      polygon_.back().assign(1, ToPage(x, y));
    } else if (polygonMode_) {
      if (polygon_.empty()) polygon_.emplace_back();
      // After PM 1 the new outline is empty and begins where the pen stands.
      if (polygon_.back().empty()) polygon_.back().push_back(ToPage(penAt_.x, penAt_.y));
      polygon_.back().push_back(ToPage(x, y));
    } else if (down) {
      // The first segment of a line needs the place the pen comes from as well as the one it goes
      // to.
      if (stroke_.empty()) stroke_.push_back(ToPage(penAt_.x, penAt_.y));
      stroke_.push_back(ToPage(x, y));
    } else {
      FinishStroke();
    }
    // Updated last, since the branches above use the old position as a starting point. It is kept
    // in user units, not dots.
    penAt_ = {x, y};
  }

  void Bezier(const Command& command) {
    // Six numbers a curve: two control points and the end, in absolute user units. An incomplete
    // group at the end is ignored.
    const size_t count = command.parameters.size() / 6;
    for (size_t s = 0; s < count; ++s) {
      // Copied, because MoveTo changes penAt_ at each step of the curve.
      const DotPoint p0 = penAt_;
      const DotPoint c1{command.Parameter(s * 6), command.Parameter(s * 6 + 1)};
      const DotPoint c2{command.Parameter(s * 6 + 2), command.Parameter(s * 6 + 3)};
      const DotPoint p3{command.Parameter(s * 6 + 4), command.Parameter(s * 6 + 5)};
      // Starts at 1, as the pen is already at the first point. At the last step t is exactly 1, so
      // the curve ends on its end point and the next one joins it there.
      for (int i = 1; i <= kInterpBezierSteps; ++i) {
        const double t = static_cast<double>(i) / kInterpBezierSteps;
        const double u = 1 - t;
        MoveTo(u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
               u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y, true);
      }
    }
  }

  void Points(const Command& command, bool down) {
    // Set even when the command has no points, so that a PA after a bare PD draws.
    penDown_ = down;
    for (size_t i = 0; i + 1 < command.parameters.size(); i += 2) {
      MoveTo(command.Parameter(i), command.Parameter(i + 1), down);
    }
  }

  void Fill(const Command& command) {
    FinishStroke();
    std::vector<std::vector<DotPoint>> outlines;
    // Built aside and added to the page after painting, so a polygon without a usable outline
    // leaves neither an element nor a new page.
    PaintedElement element;
    element.kind = PaintedElement::Kind::kFill;
    const InterpTexture texture = FillTexture();
    element.colour = texture.MeanColour();
    for (const std::vector<DotPoint>& outline : polygon_) {
      // Fewer than three points enclose no area.
      if (outline.size() < 3) continue;
      outlines.push_back(outline);
      for (const DotPoint& point : outline) element.box.Add(point);
    }
    if (outlines.empty()) return;
    // No parameter or 0 fills by the even-odd rule. The polygon is kept afterwards, so EP can draw
    // the edge of what FP has filled.
    const bool evenOdd = command.parameters.empty() || command.Parameter(0) == 0;
    PagePicture& picture = *Page().picture;
    element.painted = picture.FillPolygons(outlines, evenOdd, texture.Painter(picture));
    Page().elements.push_back(std::move(element));
  }

  void Edge() {
    FinishStroke();
    for (const std::vector<DotPoint>& outline : polygon_) {
      if (outline.size() < 2) continue;
      // Lends each outline to stroke_, closed by its first point again, and paints it as a line of
      // its own; FinishStroke empties stroke_ for the next.
      stroke_ = outline;
      stroke_.push_back(outline.front());
      FinishStroke();
    }
  }

  void RectangleFill(double width, double height) {
    FinishStroke();
    const DotPoint a = ToPage(penAt_.x, penAt_.y);
    // The corner is a distance from the pen in user units and may lie on any side of it, since the
    // box sorts the edges. The pen itself does not move.
    const DotPoint b = ToPage(penAt_.x + width, penAt_.y + height);
    PaintedElement element;
    element.kind = PaintedElement::Kind::kFill;
    const InterpTexture texture = FillTexture();
    element.colour = texture.MeanColour();
    element.box.Add(a);
    element.box.Add(b);
    PagePicture& picture = *Page().picture;
    element.painted = picture.FillPolygons({{a, {b.x, a.y}, b, {a.x, b.y}}}, false, texture.Painter(picture));
    Page().elements.push_back(std::move(element));
  }

  void Vector(const Command& command) {
    const std::string& n = command.name;
    if (command.kind == Command::Kind::kEncoded) return Encoded(command);
    if (command.kind == Command::Kind::kLabel) {
      FinishStroke();
      // The characters of a label all stand at the pen, which stays where it is.
      const DotPoint at = ToPage(penAt_.x, penAt_.y);
      // Character fill modes 2 and 3 fill the characters with the fill type; 0 and 1 solid.
      const InterpTexture texture = characterFill_ >= 2 ? FillTexture() : PenTexture(1, 0);
      for (uint8_t byte : command.data) PrintCharacter(byte, at, texture);
      return;
    }
    const bool drawing = n == "PD" || n == "PE" || n == "BZ" || n == "PA";
    // Commands that can carry a line on leave it open, so PD after PD makes one element; others
    // finish it before they change pen, width or scaling. While a polygon is recorded the points
    // go to polygon_ and no line is pending.
    if (!drawing && !polygonMode_) FinishStroke();
    if (n == "SC") {
      if (command.parameters.empty()) {
        scaled_ = false;
      } else if (command.parameters.size() == 5 && command.Parameter(4) == 2) {
        scaled_ = true;
        // The parameters come as minimum x, factor x, minimum y, factor y.
        scaleMin_ = {command.Parameter(0), command.Parameter(2)};
        scaleFactor_ = {command.Parameter(1), command.Parameter(3)};
      } else {
        Fail(command, "a scaling other than by point factors");
      }
    } else if (n == "IR") {
      // Percentages of the frame from its lower left corner, y upwards: 0, 100 puts P1 at its
      // upper left. The second corner, if given, is not read.
      const double px = command.Parameter(0) / 100 * frameWidth_;
      const double py = command.Parameter(1) / 100 * frameHeight_;
      p1_ = {frameAnchor_.x + px, frameAnchor_.y + frameHeight_ - py};
    } else if (n == "RO") {
      if (command.Parameter(0) != 0) Fail(command, "a rotated vector coordinate system");
    } else if (n == "PU") {
      Points(command, false);
    } else if (n == "PD") {
      Points(command, true);
    } else if (n == "PA") {
      // PA keeps the pen as the last PU or PD left it.
      Points(command, penDown_);
    } else if (n == "PR") {
      Fail(command, "relative plotting");
    } else if (n == "BZ") {
      Bezier(command);
    } else if (n == "PM") {
      const int mode = static_cast<int>(command.Parameter(0));
      if (mode == 0) {
        polygonMode_ = true;
        // Drops the polygon before and takes the pen's position as the first point of the new one.
        polygon_.assign(1, {ToPage(penAt_.x, penAt_.y)});
      } else if (mode == 1) {
        polygon_.emplace_back();
      } else {
        // Ends the recording but keeps the outlines for FP and EP.
        polygonMode_ = false;
      }
    } else if (n == "FP") {
      Fill(command);
    } else if (n == "EP") {
      Edge();
    } else if (n == "RR") {
      RectangleFill(command.Parameter(0), command.Parameter(1));
    } else if (n == "RA") {
      // RA names the opposite corner itself, so the pen's position is taken off to get a width and
      // height.
      RectangleFill(command.Parameter(0) - penAt_.x, command.Parameter(1) - penAt_.y);
    } else if (n == "SP") {
      pen_ = static_cast<int>(command.Parameter(0));
    } else if (n == "PC") {
      // The palette is shared with PCL, so this also changes the colours PCL picks from it
      // afterwards.
      palettes_[activeInterpPalette_].colours[static_cast<int>(command.Parameter(0))] =
          Rgb{static_cast<uint8_t>(command.Parameter(1)), static_cast<uint8_t>(command.Parameter(2)),
              static_cast<uint8_t>(command.Parameter(3))};
    } else if (n == "PW") {
      if (!command.parameters.empty()) penWidthMm_ = command.Parameter(0);
    } else if (n == "FT") {
      fillType_ = command.parameters.empty() ? 1 : static_cast<int>(command.Parameter(0));
      fillParameter_ = command.parameters.size() > 1 ? command.Parameter(1) : 0;
      if (fillType_ == kInterpUserPatternFill) NoteSelection(command, static_cast<int>(fillParameter_));
    } else if (n == "SV") {
      const int type = command.parameters.empty() ? 0 : static_cast<int>(command.Parameter(0));
      screenType_ = type == 1 ? kInterpShadingFill : type;
      screenParameter_ = command.parameters.size() > 1 ? command.Parameter(1) : 0;
      if (type == kInterpUserPatternFill) NoteSelection(command, static_cast<int>(screenParameter_));
    } else if (n == "CF") {
      characterFill_ = command.parameters.empty() ? 0 : static_cast<int>(command.Parameter(0));
    } else if (n == "AC") {
      // Turned into page dots now, so later changes of P1 or the scaling do not move the anchor.
      // Without both coordinates it goes back to the origin.
      vectorAnchor_ = command.parameters.size() < 2 ? ToPage(0, 0) : ToPage(command.Parameter(0), command.Parameter(1));
    } else if (n == "MC") {
      // Off unless the first parameter is other than 0; then the second names the operation, with
      // 252 when there is none.
      mergeOperation_.reset();
      if (command.Parameter(0) != 0) {
        mergeOperation_ = static_cast<uint8_t>(command.parameters.size() > 1 ? command.Parameter(1) : 252);
      }
    } else if (n == "IN") {
      // The defaults clear P1, so placing it at the corner of the frame has to come second.
      StartVectorDefaults();
      DefaultScalingPoints();
    }
  }

  void Encoded(const Command& command) {
    for (const EncodedItem& item : command.items) {
      if (item.kind != EncodedItem::Kind::kPoint) continue;
      // A relative point counts from penAt_, which MoveTo has just set to the point before it, so
      // the items have to be taken in order. Items that are not points are skipped.
      const double x = item.absolute ? item.x : penAt_.x + item.x;
      const double y = item.absolute ? item.y : penAt_.y + item.y;
      MoveTo(x, y, !item.penUp);
    }
  }

  double pixelsPerInch_;
  Printout printout_;
  std::unique_ptr<PrintedPage> page_;
  // Dots per inch. Positions and sizes in dots are worked out with it when they are set and are
  // not converted if it changes.
  double unit_ = 300;
  int paperCode_ = 2;
  InterpPaper customPaper_{kInterpCustomPaper, 0, 0, 75, 60};  // its upright width and length in inches
  int orientation_ = 0;
  std::optional<int> topMarginLines_;
  std::optional<DotPoint> logicalPage_;  // a defined logical page's offsets
  std::optional<DotPoint> definedPage_;  // the sheet a logical page definition sets: width, height
  // In dots from the left edge of the logical page and the top margin, not from the edge of the
  // paper; CursorOnPage adds these.
  DotPoint cursor_;
  std::map<int, InterpPalette> palettes_{{0, InterpPalette{}}};
  int activeInterpPalette_ = 0;
  int paletteControlId_ = 0;
  int component_[3] = {0, 0, 0};
  Rgb foreground_{0, 0, 0};
  int patternType_ = 0;
  int patternId_ = 0;        // ESC*c#G: the pattern id, or the shading's percent
  int selectedPattern_ = 0;  // the id in force when the pattern type was selected
  DotPoint referencePoint_;
  std::map<int, InterpPattern> patterns_;  // downloaded, by id
  uint8_t operation_ = kInterpDefaultRop;
  bool sourceTransparent_ = true;
  double rasterResolution_ = 75;
  InterpRaster raster_;
  double pointSize_ = 12;
  // The vector language: the picture frame, P1, the scaling and the pen.
  DotPoint frameAnchor_;
  double frameWidth_ = 0;
  double frameHeight_ = 0;
  // The origin of the vector coordinates, in page dots.
  DotPoint p1_;
  bool scaled_ = false;
  DotPoint scaleMin_;
  DotPoint scaleFactor_;
  // In user units, so a change of scaling changes the page point it stands for.
  DotPoint penAt_;
  bool penDown_ = false;
  int pen_ = 1;
  double penWidthMm_ = 0.35;
  bool polygonMode_ = false;
  std::optional<uint8_t> mergeOperation_;
  int fillType_ = 1;
  double fillParameter_ = 0;
  int screenType_ = 0;  // as a fill type: 0 solid, 10 shading, 22 user pattern
  double screenParameter_ = 0;
  int characterFill_ = 0;
  DotPoint vectorAnchor_;
  // The outlines in page dots, kept until PM 0 or the vector defaults replace or clear them.
  std::vector<std::vector<DotPoint>> polygon_;
  // The line being drawn, in page dots and not yet painted; FinishStroke paints and clears it.
  std::vector<DotPoint> stroke_;
};

}  // namespace

// Each call has a machine of its own, so nothing carries over from one stream to the next. On
// failure the printout holds the error and the pages finished before it.
Printout Interpret(const Parsed& parsed, double pixelsPerInch) {
  Printout printout = Pcl5Machine(pixelsPerInch).Run(parsed);
  return printout;
}

}  // namespace pcl5test
