/*
 * Keeps a process-wide list of named devices and passes a texture request on to the factory stored
 * under the name. Adding, checking and creating share one exact, case-sensitive lookup, so the
 * spelling used at registration is the key everywhere.
 */
#include "Runtime/Video/WebCamDeviceRegistry.h"
#include <algorithm>

namespace
{
    struct RegisteredWebCam
    {
        std::string name;
        bool frontFacing;
        WebCamTextureFactory factory;
    };

    std::vector<RegisteredWebCam>& WebCams()
    {
        // Built on the first call, so code that registers a device during static initialisation
        // already finds a constructed list.
        static std::vector<RegisteredWebCam> webCams;
        return webCams;
    }

    // The pointer leads into the vector: adding or removing a device can leave it dangling, so use
    // it at once and don't store it.
    const RegisteredWebCam* Find(const std::string& name)
    {
        for (const RegisteredWebCam& webCam : WebCams())
            if (webCam.name == name)
                return &webCam;
        return nullptr;
    }
}

void RegisterWebCamDevice(const std::string& name, bool isFrontFacing, WebCamTextureFactory factory)
{
    if (Find(name) == nullptr)
        WebCams().push_back({name, isFrontFacing, factory});
}

void UnregisterWebCamDevice(const std::string& name)
{
    std::vector<RegisteredWebCam>& webCams = WebCams();
    webCams.erase(std::remove_if(webCams.begin(), webCams.end(), [&](const RegisteredWebCam& webCam) { return webCam.name == name; }),
                  webCams.end());
}

bool IsWebCamDeviceRegistered(const std::string& name)
{
    return Find(name) != nullptr;
}

BaseWebCamTexture* CreateWebCamTexture(const std::string& name)
{
    const RegisteredWebCam* webCam = Find(name);
    return webCam != nullptr && webCam->factory != nullptr ? webCam->factory(name) : nullptr;
}

void GetRegisteredWebCamDevices(std::vector<WebCamDeviceEntry>& list)
{
    for (const RegisteredWebCam& webCam : WebCams())
    {
        // An entry already in the list keeps its own flags, even if the registered device of that
        // name differs.
        const bool listed =
            std::any_of(list.begin(), list.end(), [&](const WebCamDeviceEntry& entry) { return entry.name == webCam.name; });
        if (!listed)
            list.push_back({webCam.name, webCam.frontFacing ? 1 : 0});
    }
}
