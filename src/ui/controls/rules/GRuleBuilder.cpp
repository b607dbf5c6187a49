/*
 * Creates the constraint rules of a settings sheet and hands each one to the context, which owns
 * it from then on. AddRules adds those that need nothing but the context; the pages-per-sheet rule
 * has its own method because it also needs the Finishing page.
 */
#include "ui/controls/rules/GRuleBuilder.h"

#include <memory>

#include "model/core/MPersistentObject.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/GAutoConfigurationRule.h"
#include "ui/controls/rules/GBinMediaTypeRule.h"
#include "ui/controls/rules/GBookletRule.h"
#include "ui/controls/rules/GColorQualityRule.h"
#include "ui/controls/rules/GDuplexMediaRule.h"
#include "ui/controls/rules/GFormToTrayRule.h"
#include "ui/controls/rules/GFormTrayAssignmentRule.h"
#include "ui/controls/rules/GJobStorageMemoryRule.h"
#include "ui/controls/rules/GJobStorageRule.h"
#include "ui/controls/rules/GPagesPerSheetRule.h"
#include "ui/controls/rules/GPaperSizeNoticeRule.h"
#include "ui/controls/rules/GPrintDocumentOnRule.h"
#include "ui/controls/rules/GReason5113Rule.h"
#include "ui/controls/rules/GReason5154Rule.h"
#include "ui/controls/rules/GScalingRule.h"
#include "ui/controls/rules/GSettingMirrorRule.h"
#include "ui/controls/rules/GSourceTrayConflictRule.h"
#include "ui/controls/rules/GSystemSettingsPermissionRule.h"
#include "ui/controls/rules/GTrayMediaRule.h"
#include "ui/controls/rules/GTrueTypeBitmapRule.h"
#include "ui/controls/rules/GWatermarkPermissionRule.h"
#include "writers/WriterClassIds.h"

namespace {
// Each rule keeps the address of the context it is given, so the context must not move or go away
// while its rules are in use.
template <class Rule>
void Add(GUIContext& context) {
  context.AddRule(std::make_unique<Rule>(&context));
}
}  // namespace

void GRuleBuilder::AddPagesPerSheetRule(GUIContext& context, GDialog& finishingPage) {
  context.AddRule(std::make_unique<GPagesPerSheetRule>(&context, &finishingPage));
}

// Some rules write settings that others read: GBookletRule sets the duplex value GDuplexMediaRule
// tests, and GFormToTrayRule the paper size GPaperSizeNoticeRule compares. Check such pairs before
// changing the order.
void GRuleBuilder::AddRules(GUIContext& context, const MPersistentObject* writer) {
  Add<GPaperSizeNoticeRule>(context);
  Add<GTrayMediaRule>(context);
  Add<GDuplexMediaRule>(context);
  Add<GBookletRule>(context);
  Add<GJobStorageRule>(context);
  Add<GSystemSettingsPermissionRule>(context);
  Add<GScalingRule>(context);
  Add<GPrintDocumentOnRule>(context);
  Add<GAutoConfigurationRule>(context);
  Add<GTrueTypeBitmapRule>(context);
  Add<GBinMediaTypeRule>(context);
  Add<GReason5113Rule>(context);
  Add<GReason5154Rule>(context);
  Add<GSettingMirrorRule>(context);
  Add<GSourceTrayConflictRule>(context);
  Add<GJobStorageMemoryRule>(context);
  Add<GWatermarkPermissionRule>(context);
  // The colour rule applies to PCL 5 writers and those derived from them; a null writer simply
  // goes without it.
  if (writer != nullptr && writer->IsDerivedFrom(writers::kPcl5WriterClassId)) Add<GColorQualityRule>(context);
  Add<GFormToTrayRule>(context);
  Add<GFormTrayAssignmentRule>(context);
}
