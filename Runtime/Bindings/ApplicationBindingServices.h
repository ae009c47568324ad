#pragma once
// Player services the Application calls reach upward: the player core sits
// above these bindings and installs them at start. A missing one answers
// like a player that has none (-1 frame rate, empty folders, no effect).
#include "Runtime/Core/Hook.h"
#include <string>

struct ApplicationBindingServices
{
    int (*getTargetFrameRate)() = nullptr;
    void (*setTargetFrameRate)(int rate) = nullptr;
    void (*queueScreenshot)(const std::string& path, int superSize) = nullptr;
    void (*setRunInBackground)(bool value) = nullptr;
    std::string (*dataPath)() = nullptr;
    std::string (*streamingAssetsPath)() = nullptr;
    std::string (*persistentDataPath)() = nullptr;
    std::string (*temporaryCachePath)() = nullptr;
    // The script runtime's current directory: a UTF-8 path to it, "" with
    // errno set when there is none.
    std::string (*currentDirectory)() = nullptr;
};

extern HookSlot<ApplicationBindingServices> gApplicationBindingHooks;
