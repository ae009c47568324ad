#pragma once
// The plug-in registry's view of the engine's graphics device: each call goes
// to the device current at that moment (the real device behind a render
// thread for what runs on the device's thread). The device accessors hand it
// to the registry while the device start-up made is current.
class IPluginGraphicsDevice;

IPluginGraphicsDevice& GetPluginGraphicsDeviceAdapter();
