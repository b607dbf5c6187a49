/*
 * Gives back a preset reply by escape number; a longer reply is cut to the caller's buffer, and a
 * shorter one leaves the rest of it untouched.
 */
#include "platform/gdi/EscapeReplies.h"

#include <algorithm>
#include <cstring>

namespace plat {

int EscapeReplies::Answer(int escape, int outputSize, char* output) const {
  auto it = replies_.find(escape);
  if (it == replies_.end()) return outputSize > 0 && output != nullptr ? 0 : 1;
  const Reply& reply = it->second;
  if (output != nullptr && outputSize > 0) {
    const size_t count = std::min(reply.output.size(), static_cast<size_t>(outputSize));
    std::memcpy(output, reply.output.data(), count);
  }
  return reply.result;
}

}  // namespace plat
