#pragma once
// Loading the global game managers (manager-context slots 0 to 22) from the
// global settings file, where slot s is the object with local ID s + 1, and
// the assets they reference from its companion asset file, whose object 1 is
// the preload list. Player start-up runs two stages: the settings managers it
// needs before a graphics device exists, then all of them. Main thread.
#include <cstdint>
#include <string>

class Object;

// Every global slot.
const uint32_t kAllGlobalManagerSlots = 0xFFFFFFFFu;

// The object of local ID slot + 1 in the file, from the object table or read
// from the file; null when the file has none. Any class.
Object* LoadManager(const std::string& path, int slot);

// The first stage: player settings, input, build settings, graphics
// settings, quality settings and the runtime-initialize manager. Empty on
// success, else the message naming the first one that is missing or of
// another class; `fault` (when given) then says it in words that follow the
// file's name: "holds no manager of class InputManager (global game manager
// #1)", "holds a manager of class TagManager as global game manager #10,
// where one of class BuildSettings belongs".
std::string PlayerLoadSettingsAndInput(const std::string& path, std::string* fault = nullptr);

// The second stage: every selected and registered global slot, then the
// preload list's assets and the rest of the asset file; runtime and file
// instance IDs then continue below -10000 and above 10000. Empty on success.
std::string PlayerLoadGlobalManagers(const std::string& managersPath, const std::string& assetsPath, uint32_t slotMask);

// Each empty global slot whose class is registered gets a new manager.
void CreateMissingGlobalGameManagers();
// Logs one error listing every registered global class with no loaded
// manager or with more than one.
void ValidateGlobalGameManagers();
// Stores a global manager in the slot of its exact class, replacing (with an
// error) another one there. Anything else is ignored.
void AssignGlobalGameManager(Object* object);
