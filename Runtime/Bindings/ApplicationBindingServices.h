#pragma once
// Player services the Application calls reach upward: the player core sits
// above these bindings and installs them at start. A missing one answers
// like a player that has none (-1 frame rate, empty folders, no effect).
#include <string>

struct ApplicationBindingServices
{
    int (*getTargetFrameRate)();
    void (*setTargetFrameRate)(int rate);
    void (*queueScreenshot)(const std::string& path, int superSize);
    void (*setRunInBackground)(bool value);
    std::string (*dataPath)();
    std::string (*streamingAssetsPath)();
    std::string (*persistentDataPath)();
    std::string (*temporaryCachePath)();
};

void SetApplicationBindingServices(const ApplicationBindingServices& services);
const ApplicationBindingServices& GetApplicationBindingServices();
