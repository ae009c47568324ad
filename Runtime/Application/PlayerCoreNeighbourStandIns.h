#pragma once
// Empty stand-ins for the neighbouring services the start-up, the frame and
// the clean-up call whose subsystems have not landed: profiler and
// development-host connection, frame debugger, rendering, shaders, GUI
// events, scripting and the rest. Each namespace or function carries its
// owner's name, so the owner's real unit clashes with it at build time and
// the line here is deleted; the call sites stay as they are.
#include <string>

namespace ProfilerConnection
{
    void Initialize();
    void Cleanup();
}
void InstallPlayerConnectionLogging(bool install);
void InitializeMemoryProfilerStats();
void CleanupMemoryProfilerStats();
void gpu_time_sample();

namespace FrameDebugger
{
    void Initialize();
    void Cleanup();
    bool IsLocalEnabled();
    void PlayerLoop();
    void EnterOffscreenRendering();
    void LeaveOffscreenRendering();
    void EnterGameViewRendering();
    void LeaveGameViewRendering();
}

namespace NorvoWebStream
{
    void UpdateAllNorvoWebStreams();
}
namespace SubstanceSystem
{
    // Null while no procedural-material system exists.
    void* GetSubstanceSystemPtr();
    void Update(bool);
}
namespace Prismal
{
    void InitPrismal();
    void UpdateGlobalShaderProperties(int);
    void DidClearAllTempRenderTextures();
}
// Empty text: the GPU is supported.
std::string CheckGPUSupported();
namespace Material
{
    void ClearPropertiesOfAllMaterials();
}

void NorvoGfxInitedCallback();

// Calls the script class NorvoEngine.SendMouseEvents.DoSendMouseEvents(1).
void SendMouseEvents();
// A full script garbage collection.
void CollectScriptGarbage();

struct MessageIdentifier;
struct MessageData;
// Sends the message to every loaded game object's components, inactive ones
// too; SendMessageToEveryone (GameObjectUtility.h) reaches the active only.
void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);
