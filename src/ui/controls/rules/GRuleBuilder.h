#pragma once

class GDialog;
class GUIContext;
class MPersistentObject;

// Installs the option-conflict rules in a sheet's UI context. The order is the order in
// which they run in every propagation round: a later rule sees what earlier ones wrote.
class GRuleBuilder {
 public:
  // The first rule of a document sheet, made as soon as its Finishing page exists.
  static void AddPagesPerSheetRule(GUIContext& context, GDialog& finishingPage);
  // Every other rule; the PCL 5 colour rule only for a PCL 5 writer (the printer's
  // page-description device, or null).
  static void AddRules(GUIContext& context, const MPersistentObject* writer);
};
