#pragma once

class GPropertyPage;
class GUIContext;
struct GUIData;

// The Configure page's own groups, in their order: base printer, mopier, duplexing unit,
// optional destinations and sources, More... with the More Configuration Options dialog,
// Update Now and the printer picture with the installed trays.
class GConfigurePage {
 public:
  static void AddGroups(GPropertyPage& page, GUIContext& context, const GUIData& data);
};
