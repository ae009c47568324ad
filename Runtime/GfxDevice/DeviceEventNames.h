#pragma once
// Names of device events made while the player runs. The client device
// streams a name's address to its render thread, which reads it later, so
// a name of a command buffer or of a script's class is kept here for the
// player's life rather than in a string that goes away with the frame.
#include <string>

// The same address for the same text; past kMaxLastingDeviceEventNames
// different names, each new one is given as kUnlistedDeviceEventName.
const char* LastingDeviceEventName(const std::string& name);

constexpr size_t kMaxLastingDeviceEventNames = 4096;
constexpr char kUnlistedDeviceEventName[] = "Unlisted event";
