/*
 * Keeps what the session was opened with; provider and driver are not owned.
 */
#include "settings/providers/GDeviceSession.h"

GDeviceSession::GDeviceSession(GProvider* provider, GDriver* driver, const OLWString& portName)
    : provider_(provider), driver_(driver), portName_(portName) {}

GDeviceSession::~GDeviceSession() = default;
