/*
 * Fills four combo boxes from the system's fonts and from string resources, then keeps them in
 * step with the watermark being edited. Every entry carries its meaning as item data, a character
 * set for a face and a string ID for the rest, so shade, style and colour selections are matched
 * by data, not by position. The lists must be filled on attach before a value can be shown in
 * them. A user's selection goes straight to the feature, and the colour list is painted here item
 * by item.
 */
#include "ui/controls/watermarks/GWMFontWrapper.h"

#include "model/values/TextConversion.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWMFontWrapper::kFace, 515},
                                          {GWMFontWrapper::kShading, 516},
                                          {GWMFontWrapper::kStyle, 517},
                                          {GWMFontWrapper::kColor, 523},
                                          {0, 0}};

constexpr uint16_t kShades[] = {11089, 11090, 11091, 11092, 11093, 11094, 11095, 11096, 11097};
constexpr uint16_t kStyles[] = {11061, 11062, 11063, 11064};
constexpr uint16_t kGray = 11067;
constexpr uint16_t kColours[] = {11083, 11084, 11085, 11086, 11087, 11088};
// Stored as the character set when the face list has no selection to take one from.
constexpr int16_t kNoFaceCharSet = 1;

struct Swatch {
  uint16_t stringId;
  COLORREF colour;
};
// A COLORREF holds its bytes as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue. An ID listed
// in kColours needs an entry here too, or it is painted in the fallback grey.
constexpr Swatch kSwatches[] = {{11083, 0x0000FF}, {11084, 0x00FFFF}, {11085, 0x00FF00}, {11086, 0xFFFF00},
                                {11087, 0xFF0000}, {11088, 0xFF00FF}, {kGray, 0x7F7F7F}};

COLORREF SwatchColour(uint32_t stringId) {
  for (const Swatch& swatch : kSwatches) {
    if (swatch.stringId == stringId) return swatch.colour;
  }
  return 0x7F7F7F;
}

void AddStrings(GComboBox& combo, const uint16_t* ids, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    OLWString text;
    (void)LoadResString(ids[i], text);
    (void)combo.AddItem(text, ids[i]);
  }
}

}  // namespace

GWMFontWrapper::GWMFontWrapper(std::unique_ptr<GWatermarkFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

int GWMFontWrapper::EnumMethodWrapper(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM wrapper) {
  auto* self = reinterpret_cast<GWMFontWrapper*>(wrapper);
  if (font != nullptr && self != nullptr && (fontType & TRUETYPE_FONTTYPE) != 0) {
    (void)self->face_.AddItem(OLWString(font->lfFaceName), font->lfCharSet);
  }
  // A zero return would end the enumeration, so skipped fonts return 1 as well.
  return 1;
}

void GWMFontWrapper::OnAttach() {
  face_.Attach(DialogWindow(), kFace);
  (void)face_.ResetContent();
  // The null family name below asks for one callback per family instead of one per style of a
  // single family. The callbacks run before EnumFontFamiliesW returns, so passing this as the
  // parameter is enough and the screen DC can be released right after.
  HDC screen = GetDC(nullptr);
  (void)EnumFontFamiliesW(screen, nullptr, &EnumMethodWrapper, reinterpret_cast<LPARAM>(this));
  (void)ReleaseDC(nullptr, screen);
  shading_.Attach(DialogWindow(), kShading);
  (void)shading_.ResetContent();
  AddStrings(shading_, kShades, std::size(kShades));
  color_.Attach(DialogWindow(), kColor);
  (void)color_.ResetContent();
  // Grey goes in on every device; the other colours follow only on a colour device.
  AddStrings(color_, &kGray, 1);
  if (Editor().IsColorDevice()) AddStrings(color_, kColours, std::size(kColours));
  style_.Attach(DialogWindow(), kStyle);
  (void)style_.ResetContent();
  AddStrings(style_, kStyles, std::size(kStyles));
}

void GWMFontWrapper::StoreSelectedFace() {
  OLCString face;
  int16_t charSet = kNoFaceCharSet;
  // Item data means nothing without a selection, so it is read only when a face is selected. Name
  // and character set are then stored together, so that they describe the same font.
  if (face_.SelectedText(face) != 0) charSet = static_cast<int16_t>(face_.SelectedData());
  Editor().SetFontName(face);
  Editor().SetFontCharSet(charSet);
}

// Showing a record can change it: when its face is not in the list, Arial is selected, or failing
// that the first entry, and that substitute is stored so that the record agrees with what the user
// sees.
void GWMFontWrapper::SelectFace() {
  if (face_.SelectByText(Editor().GetFontName()) >= 0) return;
  if (face_.SelectByText(OLCString("Arial")) < 0) (void)face_.SetCurSel(0);
  StoreSelectedFace();
}

void GWMFontWrapper::ShowValue(int force) {
  if (force == 0 && !Editor().AnyStateChanged()) return;
  SelectFace();
  (void)style_.SelectByData(Editor().FontStyleStringId());
  (void)shading_.SelectByData(Editor().ShadeStringId());
  if (Editor().IsColorDevice()) (void)color_.SelectByData(Editor().ColorStringId());
}

void GWMFontWrapper::DrawColorItem(const DRAWITEMSTRUCT& item) const {
  // An empty combo box asks for its focus to be drawn with item ID -1; there is no item data to
  // paint from then.
  if (item.itemID == static_cast<UINT>(-1)) return;
  const RECT& area = item.rcItem;
  // The swatch takes the left quarter and the name the rest. For an item 100 wide and 20 high,
  // quarter is 25, the swatch spans 2 to 23 across and 3 to 17 down, and the text starts at 27.
  const LONG quarter = (area.right - area.left) / 4;
  HBRUSH background = CreateSolidBrush(GetSysColor((item.itemState & ODS_SELECTED) != 0 ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  (void)FillRect(item.hDC, &area, background);
  (void)DeleteObject(background);
  const RECT swatch{area.left + 2, area.top + 3, area.left + quarter - 2, area.bottom - 3};
  HBRUSH fill = CreateSolidBrush(SwatchColour(static_cast<uint32_t>(item.itemData)));
  (void)FillRect(item.hDC, &swatch, fill);
  (void)DeleteObject(fill);
  HBRUSH frame = CreateSolidBrush(0x000000);
  (void)FrameRect(item.hDC, &swatch, frame);
  (void)DeleteObject(frame);
  OLWString name;
  (void)LoadResString(static_cast<UINT>(item.itemData), name);
  // The DC belongs to the control, so the font, text colour and background mode set here are put
  // back at the end. The stock font needs no deletion, unlike the brushes above.
  HGDIOBJ oldFont = SelectObject(item.hDC, GetStockObject(DEFAULT_GUI_FONT));
  const COLORREF oldColour = SetTextColor(
      item.hDC, GetSysColor((item.itemState & ODS_SELECTED) != 0 ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
  RECT text{area.left + quarter + 2, area.top, area.right, area.bottom};
  (void)DrawTextW(item.hDC, name.Data(), static_cast<int>(name.Length()), &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  (void)SetBkMode(item.hDC, oldMode);
  (void)SetTextColor(item.hDC, oldColour);
  (void)SelectObject(item.hDC, oldFont);
}

int GWMFontWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // For both messages handled here the low word of wParam is the control ID.
  const int id = LOWORD(wParam);
  if (message == WM_DRAWITEM) {
    if (id == kColor && lParam != 0) DrawColorItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return 0;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  // The result is 1 only when a selection was stored; painting and other notifications give 0.
  switch (id) {
    case kFace: StoreSelectedFace(); break;
    case kShading: Editor().SetShadeByStringId(static_cast<uint16_t>(shading_.SelectedData())); break;
    case kColor:
      if (!Editor().IsColorDevice()) return 0;
      Editor().SetColorByStringId(static_cast<uint16_t>(color_.SelectedData()));
      break;
    case kStyle: Editor().SetStyleByStringId(static_cast<uint16_t>(style_.SelectedData())); break;
    default: return 0;
  }
  return 1;
}
