#pragma once

class GPropertyPage;
class GUIContext;
struct GUIData;

// The Basics page's own groups: copies and orientation (the About button and the groups
// every page shares are added by the page builder).
class GBasicsPage {
 public:
  static void AddGroups(GPropertyPage& page, GUIContext& context, const GUIData& data);
};
