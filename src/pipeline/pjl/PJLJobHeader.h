#pragma once

#include <string>
#include <string_view>

#include "pipeline/pjl/PJLJobContext.h"
#include "pipeline/pjl/PJLLineGroups.h"
#include "pipeline/pjl/PJLText.h"

// The PJL job header of one job and its end-of-job lines, in the order the printer
// expects them: job name, comments, accounting, messages, copies, duplex, quality, time
// stamps, finishing, paper, job storage, resolution and the device groups, then the
// extension lines and the language switch. Every text between double quotes is
// PJL-safe or written empty.
class PJLJobHeader {
 public:
  PJLJobHeader(const PJLJobContext& job, PJLText& out) : job_(job), out_(out), groups_(job, out) {}

  // From the UEL and the JOB line to the job-storage group.
  void WriteJobLines(const std::string& jobName);
  // Resolution, edge-to-edge and the device groups.
  void WriteDeviceLines();
  // The extension lines and the language switch (none without a language).
  void WriteLanguageLines(std::string_view language);
  // The end-of-job text: UEL, extension lines, EOJ and, unless omitted, the final UEL.
  void WriteJobEnd(const std::string& jobName);

  // "OS Info:" with the system's name and version, as the second comment line says it.
  static std::string SystemDescription(const PJLSystemVersion& system);

 private:
  void WriteComments();
  void WritePanelMessage();
  void WriteCopies();
  void WriteDuplex();
  void WriteSwitches();
  void WritePaper();
  void WriteTray1Temperature();
  void WriteResolution();
  void WriteExtensionLines();

  const PJLJobContext& job_;
  PJLText& out_;
  PJLLineGroups groups_;
};
