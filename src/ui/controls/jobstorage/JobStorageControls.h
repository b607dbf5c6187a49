#pragma once

class GDialog;
class GUIContext;

// The controls of the Job Storage page.
class JobStorageControls {
 public:
  static void AddTo(GDialog& page, GUIContext& context);
};
