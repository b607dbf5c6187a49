#pragma once

class GPropertyPage;
class GUIContext;
struct GUIData;

// The Effects page's own groups: the heading, % of normal size and Print Document On.
// (Its watermark groups come with the watermarks.)
class GEffectsPage {
 public:
  static void AddGroups(GPropertyPage& page, GUIContext& context, const GUIData& data);
};
