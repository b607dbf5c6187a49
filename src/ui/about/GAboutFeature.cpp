/*
 * Composes the texts of the About box and runs it as a modal dialog. ShowAboutBox first collects
 * the extension and update lines into members, then passes the object itself as the dialog's start
 * parameter. On WM_INITDIALOG the dialog procedure takes it back and has FillBox copy those lines
 * into the lists, while the version, identity and model texts are put together at that point. The
 * call returns only after the box is closed, so the object stays valid while the box uses it.
 */
#include "ui/about/GAboutFeature.h"

#include <memory>

#include "driver/GOSFactory.h"
#include "driver/GResourceText.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GDisplayStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/values/TextConversion.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/utilities/ControlBitmaps.h"
#include "ui/utilities/ResourceModule.h"

namespace {

// String ids (the class's own constants are control ids).
constexpr UINT kVersionPrefix = 11015;
constexpr UINT kVersionNumber = 11016;
constexpr UINT kVersionString = 11017;
constexpr UINT kNoteString = 11019;
constexpr UINT kProductLine = 13620;
constexpr UINT kAdminUpdated = 14110;
constexpr UINT kAdminNever = 14111;
constexpr UINT kAdminFailed = 14112;
constexpr UINT kAutoUpdated = 14113;
constexpr UINT kAutoNever = 14114;
constexpr UINT kAutoFailed = 14115;
constexpr UINT kLastUpdated = 14116;
constexpr UINT kByDefault = 14117;
constexpr UINT kByUser = 14118;
constexpr UINT kByAdmin = 14119;
constexpr int kSeparatorLength = 70;

OLWString Text(UINT id) {
  OLWString text;
  (void)LoadResString(id, text);
  return text;
}

// A null attribute becomes an empty text, so callers can join the result without a check.
OLWString Wide(const OLCString* narrow) {
  OLWString wide;
  if (narrow != nullptr) (void)NarrowToWide(*narrow, wide);
  return wide;
}

// A stamp line: its failure texts, or the text for a date with the date after it.
OLWString StampLine(const OLWString& value, UINT updated, UINT never, UINT failed) {
  // The two words are markers, not dates. "FAILED" is also what PrinterString returns without a
  // factory or driver, so such a stamp reads as never updated; any other text is shown as the
  // date.
  if (value == OLWString(u"ERROR")) return Text(failed);
  if (value == OLWString(u"FAILED")) return Text(never);
  return Text(updated) + OLWString(u" ") + value;
}

void CentreOnParent(HWND window) {
  HWND parent = GetParent(window);
  RECT box{};
  RECT owner{};
  // Without a parent, or when a rectangle cannot be read, the box stays where it is.
  if (parent == nullptr || !GetWindowRect(window, &box) || !GetWindowRect(parent, &owner)) return;
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  // Half the spare width goes on each side: an owner from 100 to 900 and a box 300 wide give 100 +
  // (800 - 300) / 2 = 350. A box wider than its owner gets a negative offset and sticks out
  // evenly.
  const int x = owner.left + ((owner.right - owner.left) - width) / 2;
  const int y = owner.top + ((owner.bottom - owner.top) - height) / 2;
  (void)MoveWindow(window, x, y, width, height, FALSE);
}

void AddLines(HWND window, int listId, const std::vector<OLWString>& lines) {
  HWND list = GetDlgItem(window, listId);
  // Lines are added in order, and LB_ADDSTRING keeps that order only in a list box without the
  // sort style.
  for (const OLWString& line : lines) {
    (void)SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.Data()));
  }
}

}  // namespace

void GAboutFeature::BuildExtensionLines() {
  // The box can be opened again on the same object, so the lines of the last run must go first.
  extensionLines_.clear();
  MPersistentObject* list = Context()->SettingsView().FindComposite(attr::kExtensionList);
  // No extension list means no iterator, and the loop below does not run. Advance comes before the
  // first Current.
  std::unique_ptr<MCountedPtrIterator> extensions(list != nullptr ? list->NewIterator() : nullptr);
  while (extensions != nullptr && extensions->Advance()) {
    MPersistentObject* extension = extensions->Current();
    const OLWString name = Wide(AttributeAccess::String(extension, attr::kExtensionDescriptorText2));
    // An extension without a name is left out whole, separator included; each of the others adds
    // five lines.
    if (name.IsEmpty()) continue;
    extensionLines_.push_back(name + OLWString(u"   ") +
                              Wide(AttributeAccess::String(extension, attr::kExtensionDescriptorText3)));
    extensionLines_.push_back(OLWString(u"   ") +
                              Wide(AttributeAccess::String(extension, attr::kExtensionDescriptorText1)));
    extensionLines_.push_back(OLWString(u"   Extension support: ") +
                              Wide(AttributeAccess::String(extension, attr::kExtensionDescriptorText6)));
    extensionLines_.push_back(OLWString(u"   ") +
                              Wide(AttributeAccess::String(extension, attr::kExtensionDescriptorText7)));
    extensionLines_.push_back(OLWString(u'-', kSeparatorLength));
  }
}

void GAboutFeature::BuildUpdateLines() {
  updateLines_.clear();
  // Each of the two stamp lines appears only if its setting is exactly 1; the last-update lines
  // below are added regardless.
  if (GetSettingValue(attr::kAutoConfigEnabled) == 1) {
    updateLines_.push_back(StampLine(PrinterString(u"DIZLastUpdate"), kAutoUpdated, kAutoNever, kAutoFailed));
  }
  if (GetSettingValue(attr::kAdminConfigEnabled) == 1) {
    updateLines_.push_back(StampLine(PrinterString(u"DMCLastUpdate"), kAdminUpdated, kAdminNever, kAdminFailed));
  }
  updateLines_.push_back(Text(kLastUpdated) + OLWString(u" ") + PrinterString(u"LastUpdated"));
  const OLWString type = PrinterString(u"LastUpdateType");
  // A type that matches none of the words below, "FAILED" among them, keeps this default.
  UINT by = kByDefault;
  if (type == OLWString(u"User")) by = kByUser;
  if (type == OLWString(u"Auto")) by = kAutoUpdated;
  if (type == OLWString(u"Admin")) by = kByAdmin;
  updateLines_.push_back(Text(by));
}

OLWString GAboutFeature::PrinterString(const char16_t* name) {
  const OLWString missing(u"FAILED");
  // The fallback is filled in beforehand, so it stands when there is no factory or no driver to
  // ask.
  OLWString value = missing;
  GOSFactory* factory = GOSFactory::Instance();
  if (factory != nullptr && driver_ != nullptr) factory->GetPrinterString(value, driver_, OLWString(name), missing);
  return value;
}

OLWString GAboutFeature::DisplayText(int32_t id) {
  // The dynamic_cast gives null both for an absent attribute and for one of another type; either
  // way the text stays empty.
  auto* display = dynamic_cast<GDisplayStringAttribute*>(
      Context()->DeviceView().FindAttribute(id, GDisplayStringAttribute::kClassId));
  OLWString text;
  if (display != nullptr) GResourceText(GetModuleInstance(), &display->DisplayString()).GetText(text);
  return text;
}

OLWString GAboutFeature::VersionLine() {
  OLWString text = Text(kVersionString);
  int allowed = 0;
  // A nonzero result means the value was read. The suffix needs both that and a value of 1, so a
  // failed read leaves the plain version text.
  if (Context()->DeviceView().GetValue(attr::kExtensionsAllowed, &allowed) != 0 && allowed == 1) {
    text = text + OLWString(u" (ZIR 2.0)");
  }
  return Text(kVersionPrefix) + Text(kVersionNumber) + OLWString(u" ") + text;
}

OLWString GAboutFeature::IdentityLine() { return DisplayText(attr::kAboutItem515) + DisplayText(attr::kAboutItem516); }

OLWString GAboutFeature::ModelLine() {
  OLWString line = DisplayText(attr::kAboutItem517);
  const OLWString product = Text(kProductLine);
  // The dash goes in only together with a product text, so the line never ends in a bare " - ".
  if (!product.IsEmpty()) line = line + OLWString(u" - ") + product;
  return line;
}

INT_PTR GAboutFeature::ShowAboutBox(HWND owner, int dialogId) {
  BuildExtensionLines();
  BuildUpdateLines();
  // The result is the id given to EndDialog, IDOK or IDCANCEL, or -1 when the dialog could not be
  // created.
  return DialogBoxParamW(GetResourceModule(), MAKEINTRESOURCEW(dialogId), owner, &AboutBoxProc,
                         reinterpret_cast<LPARAM>(this));
}

// Both line lists must be built before this runs; it only copies them into the controls.
void GAboutFeature::FillBox(HWND window) {
  (void)SetDlgItemTextW(window, kIdentityText, IdentityLine().Data());
  (void)SetDlgItemTextW(window, kModelText, ModelLine().Data());
  AddLines(window, kExtensionList, extensionLines_);
  AddLines(window, kUpdateList, updateLines_);
}

INT_PTR GAboutFeature::AboutBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      (void)SetWindowLongPtrW(window, DWL_USER, lParam);
      // WM_INITDIALOG arrives before the box is shown, so it can be moved without a repaint.
      CentreOnParent(window);
      auto* feature = reinterpret_cast<GAboutFeature*>(lParam);
      // Without a feature there is no context to read the version's device value from.
      const OLWString version = feature != nullptr ? feature->VersionLine()
                                                   : Text(kVersionPrefix) + Text(kVersionNumber) + OLWString(u" ") +
                                                         Text(kVersionString);
      (void)SetDlgItemTextW(window, kVersionText, version.Data());
      const OLWString note = Text(kNoteString);
      // An empty note leaves the control with the text from the dialog template.
      if (!note.IsEmpty()) (void)SetDlgItemTextW(window, kNoteText, note.Data());
      if (feature != nullptr) {
        feature->FillBox(window);
      } else {
        (void)EnableWindow(GetDlgItem(window, kExtensionList), FALSE);
        (void)EnableWindow(GetDlgItem(window, kUpdateList), FALSE);
      }
      // TRUE lets the dialog manager set the initial focus.
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only a request to draw the whole control is served; an action for a focus or selection
      // change alone draws nothing.
      if (item != nullptr && item->CtlID == kPicture && item->itemAction == ODA_DRAWENTIRE) {
        DrawBitmapInControl(item->hwndItem, kPictureBitmap, kPictureMask, kAlignCentre, kDrawTransparent);
      }
      return FALSE;
    }
    case WM_COMMAND: {
      const auto id = static_cast<int>(LOWORD(wParam));
      // Escape and the close box also arrive as IDCANCEL, so these two ids cover the usual ways to
      // close the box.
      if (id != IDOK && id != IDCANCEL) return FALSE;
      (void)EndDialog(window, id);
      return TRUE;
    }
    // FALSE passes the message on to the default dialog handling.
    default: return FALSE;
  }
}
