/*
 * Keeps the three parts of a failure and joins them into one message.
 */
#include "HostFailure.h"

#include <utility>

// The base is initialised first, so the message is built before the parts are moved from.
HostFailure::HostFailure(std::string what, std::string where, std::string why)
    : std::runtime_error(what + " failed (" + where + "): " + why),
      what_(std::move(what)),
      where_(std::move(where)),
      why_(std::move(why)) {}
