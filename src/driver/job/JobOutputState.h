#pragma once

#include <cstdint>

// The output state of a job that the job driver keeps for the print side, which reaches
// it through GJobDriver::GetOutputState: the mark the document was begun with. It is
// cleared with the job's other members.
struct JobOutputState {
  int32_t documentMark = 0;
};
