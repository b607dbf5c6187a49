#pragma once

#include "ui/context/GUIContext.h"
#include "ui/host/GUIDataSheetLink.h"

// The UI context of a sheet this module fills, together with the link to the sheet's
// GUIData it works through (made first, gone last). The GUIData's context field holds
// the context part.
class GPageHostContext : private GUIDataSheetLink, public GUIContext {
 public:
  explicit GPageHostContext(GUIData& data)
      : GUIDataSheetLink(data), GUIContext(static_cast<GUISheetLink&>(*this)) {}

  // The object behind a GUIData's context field, or null.
  static GPageHostContext* FromContext(GUIContext* context) { return static_cast<GPageHostContext*>(context); }
};
