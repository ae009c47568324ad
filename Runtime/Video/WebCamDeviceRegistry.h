#pragma once
// Named virtual webcam devices other code adds, each with the factory that
// makes its texture. Main thread only.
#include <string>
#include <vector>

class BaseWebCamTexture;

typedef BaseWebCamTexture* (*WebCamTextureFactory)(const std::string& deviceName);

// A device as scripts list it; flags bit 0: front-facing.
struct WebCamDeviceEntry
{
    std::string name;
    int flags = 0;
};

// Adds unless a device of exactly that name is registered.
void RegisterWebCamDevice(const std::string& name, bool isFrontFacing, WebCamTextureFactory factory);
// Removes every device of that name.
void UnregisterWebCamDevice(const std::string& name);
bool IsWebCamDeviceRegistered(const std::string& name);
// The first such device's texture, or null.
BaseWebCamTexture* CreateWebCamTexture(const std::string& name);
// Appends the registered devices whose names the list does not hold yet.
void GetRegisteredWebCamDevices(std::vector<WebCamDeviceEntry>& list);
