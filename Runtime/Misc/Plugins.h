#pragma once
// Native plug-ins: found by name inside the application bundle, loaded, kept
// in a registry with their optional entry points, and told of graphics-device
// events, render markers and audio-effect queries.
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Utilities/dynamic_array.h"

struct INorvoInterfaces;
struct NorvoAudioEffectDefinition;

// The optional entry points of a plug-in, looked up by these exact names.
extern "C"
{
    typedef void (*NorvoSetGraphicsDeviceFunc)(void* device, int renderer, int eventType);
    typedef void (*NorvoRenderEventFunc)(int eventID);
    typedef int (*NorvoGetAudioEffectDefinitionsFunc)(NorvoAudioEffectDefinition*** definitions);
    typedef void (*NorvoPluginLoadFunc)(INorvoInterfaces* interfaces);
    typedef void (*NorvoPluginUnloadFunc)();
}

// Null where a plug-in lacks the entry point.
struct NorvoPluginFunctions
{
    NorvoSetGraphicsDeviceFunc setGraphicsDevice;
    NorvoRenderEventFunc renderEvent;
    NorvoGetAudioEffectDefinitionsFunc getAudioEffectDefinitions;
    NorvoPluginLoadFunc pluginLoad;
    NorvoPluginUnloadFunc pluginUnload;
};

// Resolves the name once (later calls reuse the stored path), then loads and
// registers the library when the path names a file. Returns the resolved
// path, owned by the plug-in registry until UnloadAllPlugins; it is the name
// itself when nothing was found, and then nothing is loaded. `handle`, when
// given, receives the library handle whenever this call opened the library.
const char* FindAndLoadNorvoPlugin(const core::string& name, void** handle);
const char* FindAndLoadNorvoPlugin(const char* name, void** handle);
// The native-library lookup the script runtime installs.
const char* FindAndLoadNorvoPluginMonoWrapper(const char* name);

// Registers a loaded library once per handle and runs its load entry;
// false when the handle was registered already.
bool RegisterPlugin(void* handle, const NorvoPluginFunctions& functions);

// A library the script runtime opened by its own search (beside the script
// assemblies, on the loader's path, through a library map), named by the
// file the loader opened: registered as the plug-in files above are, once,
// when it has one of the entry points; a library without any is no plug-in
// and is left alone. Nothing is opened that the process has not loaded.
// True when this call registered it.
bool RegisterPluginOpenedAt(const char* path);

// Loads the stored build settings' preloaded plug-ins, each followed by an
// initialize event with the Null renderer.
void PluginsInitializePreloadedPlugins();

// Tells the device-event callbacks, then every plug-in, of a device event.
void PluginsSetGraphicsDevice(void* device, int renderer, int eventType);
// Forwards a render marker to every plug-in; on the thread that runs device
// commands, only while a device exists.
void PluginsRenderMarker(int eventID);

int PluginsGetCount();
// What the plug-in at that registration index reports; 0 (and `definitions`
// untouched) past the end or without the entry point.
int GetAudioEffectDefinitions(int index, NorvoAudioEffectDefinition*** definitions);

// Runs every unload entry, closes every plug-in and forgets every resolved
// name. Must not overlap with device events or render markers.
void UnloadAllPlugins();

// Runs first in UnloadAllPlugins, while every plug-in is still loaded, so
// that what holds a plug-in's objects (the audio module's effect wrappers)
// lets go of them.
typedef void (*PluginsBeforeUnloadHook)();
extern HookSlot<PluginsBeforeUnloadHook> gPluginsBeforeUnloadHook;

// The platform's plug-in search: the path of the named plug-in's executable
// in the application bundle, or the name itself when there is none. Tests
// install their own; null restores the application bundle's search.
typedef core::string (*PluginExecutableFinder)(const char* name);
extern HookSlot<PluginExecutableFinder> gPluginExecutableFinderHook;

// The build settings' "preloadedPlugins", in list order; false while no build
// settings exist. The build settings install it.
typedef bool (*PreloadedPluginNamesSource)(dynamic_array<core::string>& names);
extern HookSlot<PreloadedPluginNamesSource> gPreloadedPluginNamesHook;
