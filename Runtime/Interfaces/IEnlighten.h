#pragma once
// The interface through which the engine core reaches realtime global illumination.
// Null while the module is absent; callers skip it then.
#include "Runtime/Math/Color.h"

class Renderer;

class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // An animated emission colour of a renderer, in gamma space.
    virtual void FastUpdateEmissive(Renderer& renderer, const ColorRGBAf& emission)
    {
        (void)renderer;
        (void)emission;
    }
    // After a scene's lighting data joined the active scene's (its handle),
    // and with "" after a scene's mapping entries left it.
    virtual void SyncRuntimeData(int sceneHandle) { (void)sceneHandle; }
    virtual void SyncRuntimeData(const char* sceneKey) { (void)sceneKey; }
    // Nothing further: nothing in the engine implements it.
};

IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* instance);
