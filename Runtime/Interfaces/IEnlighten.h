#pragma once
// The interface through which the engine core reaches realtime global illumination.
// Null while the module is absent; callers skip it then.
class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // After a scene's lighting data joined the active scene's (its handle),
    // and with "" after a scene's mapping entries left it.
    virtual void SyncRuntimeData(int sceneHandle) { (void)sceneHandle; }
    virtual void SyncRuntimeData(const char* sceneKey) { (void)sceneKey; }
    // Nothing further: nothing in the engine implements it.
};

IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* instance);
