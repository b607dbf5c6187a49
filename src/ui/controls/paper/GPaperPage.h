#pragma once

class GPropertyPage;
class GUIContext;
struct GUIData;

// The Paper tab's own groups, in their order: the page tabs, the different first page,
// the back cover, the paper size with the Custom... button and its dialog, the paper type,
// the paper source and the printer picture (the groups every page shares are added by the
// page builder).
class GPaperPage {
 public:
  static void AddGroups(GPropertyPage& page, GUIContext& context, const GUIData& data);
};
