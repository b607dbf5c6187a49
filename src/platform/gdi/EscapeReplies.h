#pragma once

#include <map>
#include <vector>

#include "platform/WinTypes.h"

namespace plat {

// What printer device contexts answer to ExtEscape (an area of the world). A test sets
// the reply to an escape (its result and output bytes), which every printer context
// gives until it is replaced. An escape without a reply answers its default: 1 when
// it only hands data to the printer (the data went into the spool stream), 0 when it
// asks for output (nothing is known to answer it).
class EscapeReplies {
 public:
  struct Reply {
    int result = 0;
    std::vector<BYTE> output;
  };

  void Set(int escape, Reply reply) { replies_[escape] = std::move(reply); }
  void Clear() { replies_.clear(); }
  // Answers the escape: copies the reply's output (at most outputSize bytes) to output.
  int Answer(int escape, int outputSize, char* output) const;

 private:
  std::map<int, Reply> replies_;
};

}  // namespace plat
