#pragma once

class GPropertyPage;
class GUIContext;
struct GUIData;

// The Finishing page's own groups: the Document Options frame, two-sided printing,
// booklet printing, pages per sheet and print quality with its Details dialog, which
// is chosen by the printer's writer.
class GFinishingPage {
 public:
  static void AddGroups(GPropertyPage& page, GUIContext& context, const GUIData& data);
};
