#pragma once

class GPropertyPage;
class GUIContext;
struct GUIData;

// The NT Forms page's own group: the form and paper type of each input tray.
class GFormsPage {
 public:
  static void AddGroups(GPropertyPage& page, GUIContext& context, const GUIData& data);
};
