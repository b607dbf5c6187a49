/*
 * Collects a dialog's header fields and controls through chained setters and writes them out in
 * one pass. Bytes appends the header, the optional font part and then the controls in the order
 * they were added; it changes no member, so a builder can be extended and written again. The form
 * chosen in the constructor decides the field order and which fields appear at all. Values that
 * only the extended form holds are dropped without notice from a classic template.
 */
#pragma once
// Builds dialog template bytes, classic or extended, exactly as a resource compiler
// lays them out: little-endian fields, items on 4-byte boundaries, no padding after
// the last item. Header-only, so the fuzz targets can make their seeds with it too.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/WindowTypes.h"

namespace plat::test {

class DialogTemplateBuilder {
 public:
  // A class or title by ordinal (0xFFFF, number) or by name; empty for neither.
  struct Name {
    Name() = default;
    // Converts implicitly, so a plain literal can be passed wherever a class or title is expected.
    Name(const char16_t* text) : text(text) {}
    Name(std::u16string text) : text(std::move(text)) {}
    static Name Ordinal(WORD value) {
      Name name;
      name.isOrdinal = true;
      name.ordinal = value;
      return name;
    }
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string text;
  };

  struct Control {
    Name windowClass;
    DWORD id = 0;
    Name title;
    DWORD style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    std::vector<uint8_t> creationData;
  };

  // Leaves exStyle, helpId and creationData at their defaults; a caller that needs them sets them
  // on the returned control before Add.
  static Control Item(Name windowClass, DWORD id, Name title, DWORD style, int16_t x = 0,
                      int16_t y = 0, int16_t cx = 0, int16_t cy = 0) {
    Control control;
    control.windowClass = std::move(windowClass);
    control.id = id;
    control.title = std::move(title);
    control.style = style;
    control.x = x;
    control.y = y;
    control.cx = cx;
    control.cy = cy;
    return control;
  }

  static constexpr WORD kButton = 0x80;
  static constexpr WORD kEdit = 0x81;
  static constexpr WORD kStatic = 0x82;
  static constexpr WORD kListBox = 0x83;
  static constexpr WORD kScrollBar = 0x84;
  static constexpr WORD kComboBox = 0x85;

  explicit DialogTemplateBuilder(bool extended = false) : extended_(extended) {}

  // Replaces the whole style, so call it before Font: called afterwards without DS_SETFONT it
  // clears that bit, and Bytes then leaves the font part out.
  DialogTemplateBuilder& Style(DWORD style) { style_ = style; return *this; }
  DialogTemplateBuilder& ExStyle(DWORD exStyle) { exStyle_ = exStyle; return *this; }
  DialogTemplateBuilder& HelpId(DWORD helpId) { helpId_ = helpId; return *this; }
  DialogTemplateBuilder& Rect(int16_t x, int16_t y, int16_t cx, int16_t cy) {
    x_ = x; y_ = y; cx_ = cx; cy_ = cy;
    return *this;
  }
  DialogTemplateBuilder& Caption(std::u16string caption) { caption_ = std::move(caption); return *this; }
  DialogTemplateBuilder& Class(Name windowClass) { class_ = std::move(windowClass); return *this; }
  // Sets DS_SETFONT too.
  DialogTemplateBuilder& Font(WORD points, std::u16string face, WORD weight = 0, uint8_t italic = 0,
                              uint8_t charset = 0) {
    style_ |= DS_SETFONT;
    points_ = points; face_ = std::move(face); weight_ = weight; italic_ = italic; charset_ = charset;
    return *this;
  }
  DialogTemplateBuilder& Add(Control control) { controls_.push_back(std::move(control)); return *this; }
  // Overrides the item count written in the header (to build damaged templates).
  DialogTemplateBuilder& CountOverride(WORD count) { countOverride_ = count; hasOverride_ = true; return *this; }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    // The override changes only the number written; all added controls still follow, so count and
    // content can disagree.
    const WORD count = hasOverride_ ? countOverride_ : static_cast<WORD>(controls_.size());
    if (extended_) {
      // The words 1 and 0xFFFF mark the extended form. Here the style comes last, whereas the
      // classic header starts with it.
      Word(out, 1); Word(out, 0xFFFF); Dword(out, helpId_); Dword(out, exStyle_); Dword(out, style_);
    } else {
      Dword(out, style_); Dword(out, exStyle_);
    }
    Word(out, count);
    Word(out, static_cast<WORD>(x_)); Word(out, static_cast<WORD>(y_));
    Word(out, static_cast<WORD>(cx_)); Word(out, static_cast<WORD>(cy_));
    Word(out, 0);  // no menu
    NameOrOrdinal(out, class_);
    String(out, caption_);
    // The style bit alone decides whether the font part is written, as a reader relies on the same
    // bit to expect it.
    if ((style_ & DS_SETFONT) != 0) {
      Word(out, points_);
      if (extended_) {
        Word(out, weight_); out.push_back(italic_); out.push_back(charset_);
      }
      String(out, face_);
    }
    // Padding goes in front of each item, which is why none follows the last. A classic header
    // with a three-letter caption and neither class nor font takes 30 bytes, so two zeros move the
    // first item to offset 32.
    for (const Control& control : controls_) {
      while (out.size() % 4 != 0) out.push_back(0);
      if (extended_) {
        Dword(out, control.helpId); Dword(out, control.exStyle); Dword(out, control.style);
      } else {
        Dword(out, control.style); Dword(out, control.exStyle);
      }
      Word(out, static_cast<WORD>(control.x)); Word(out, static_cast<WORD>(control.y));
      Word(out, static_cast<WORD>(control.cx)); Word(out, static_cast<WORD>(control.cy));
      if (extended_) {
        Dword(out, control.id);
      } else {
        // The classic form has 16 bits for the id, so 0x12345 is written as 0x2345.
        Word(out, static_cast<WORD>(control.id));
      }
      NameOrOrdinal(out, control.windowClass);
      NameOrOrdinal(out, control.title);
      // The length is always written, as zero when there is no creation data. It is a 16-bit count
      // of bytes, so data beyond 65535 bytes would no longer match it.
      Word(out, static_cast<WORD>(control.creationData.size()));
      out.insert(out.end(), control.creationData.begin(), control.creationData.end());
    }
    return out;
  }

 private:
  // Shifting fixes the byte order whatever the host's own is: 0x1234 becomes 34 12.
  static void Word(std::vector<uint8_t>& out, WORD value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
  }
  static void Dword(std::vector<uint8_t>& out, DWORD value) {
    Word(out, static_cast<WORD>(value));
    Word(out, static_cast<WORD>(value >> 16));
  }
  // Writes UTF-16 units up to a closing zero word, so an empty text is that zero word alone.
  static void String(std::vector<uint8_t>& out, const std::u16string& text) {
    for (char16_t c : text) Word(out, static_cast<WORD>(c));
    Word(out, 0);
  }
  // An ordinal wins over any text. Ordinal 0x80 becomes the bytes FF FF 80 00, where the leading
  // 0xFFFF tells a reader that a number follows instead of characters.
  static void NameOrOrdinal(std::vector<uint8_t>& out, const Name& name) {
    if (name.isOrdinal) {
      Word(out, 0xFFFF);
      Word(out, name.ordinal);
    } else if (name.text.empty()) {
      Word(out, 0);
    } else {
      String(out, name.text);
    }
  }

  bool extended_;
  DWORD style_ = 0, exStyle_ = 0, helpId_ = 0;
  int16_t x_ = 0, y_ = 0, cx_ = 0, cy_ = 0;
  Name class_;
  std::u16string caption_;
  WORD points_ = 0, weight_ = 0;
  uint8_t italic_ = 0, charset_ = 0;
  std::u16string face_;
  std::vector<Control> controls_;
  WORD countOverride_ = 0;
  // Kept apart from the value so that an override of 0 differs from no override.
  bool hasOverride_ = false;
};

}  // namespace plat::test
