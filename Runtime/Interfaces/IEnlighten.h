#pragma once
// The interface through which the engine core reaches realtime global illumination.
// Null while the module is absent; callers skip it then. Every operation
// does nothing by default, and the getters answer false or 0.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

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
    // The renderer's GI system joins the next update's material pass;
    // false when it has none.
    virtual bool ScheduleMaterialUpdate(int rendererInstanceID)
    {
        (void)rendererInstanceID;
        return false;
    }
    // After a scene's lighting data joined the active scene's (its handle),
    // and with "" after a scene's mapping entries left it.
    virtual void SyncRuntimeData(int sceneHandle) { (void)sceneHandle; }
    virtual void SyncRuntimeData(const char* sceneKey) { (void)sceneKey; }
    virtual void UpdateAllMaterials() {}

    // The terrain chunks under a rectangle in normalised terrain coordinates.
    virtual void ScheduleTerrainMaterialUpdate(int terrainInstanceID, const Rectf& rect)
    {
        (void)terrainInstanceID;
        (void)rect;
    }
    virtual void ScheduleEnvironmentUpdate() {}
    virtual bool GetSynchronousMode() const { return false; }
    virtual void SetSynchronousMode(bool synchronous) { (void)synchronous; }
    virtual void ClearAlbedoAndEmissiveInputs() {}

    // The GI debug overlay; the rest of its calls do nothing while it is absent.
    virtual bool HasOverlayManager() const { return false; }
    virtual void OverlayResetTextures() {}
    virtual bool OverlayGetCycleMode() const { return false; }
    virtual void OverlaySetCycleMode(bool cycle) { (void)cycle; }
    virtual bool OverlayGetPauseCycleMode() const { return false; }
    virtual void OverlaySetPauseCycleMode(bool pause) { (void)pause; }
    virtual int OverlayGetTextureType() const { return 0; }
    virtual void OverlaySetTextureType(int type) { (void)type; }
    virtual void OverlayDoCycleSkipInstances(int step) { (void)step; }
    virtual void OverlayDoCycleSkipSystems(int step) { (void)step; }
};

IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* instance);
