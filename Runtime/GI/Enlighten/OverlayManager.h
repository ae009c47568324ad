#pragma once
// The GI debug overlay: one selected object of the scene's GI mapping (a
// mesh renderer or terrain) whose world box and one GI debug texture of its
// system, with its lightmap UV layout, are drawn after each camera render.
// The selection steps through the objects or their systems by script, or
// by itself every two seconds. Main thread only.
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;
class Texture2D;

class OverlayManager
{
public:
    struct Instance
    {
        Object* object;
        Hash128 systemHash;
    };

    static void InitializeClass(void* unused);
    static void CleanupClass(void* unused);
    static bool IsAvailable();
    static OverlayManager& Get();

    void SetCycleMode(bool on);
    bool GetCycleMode() const { return m_CycleMode; }
    void SetPauseCycleMode(bool pause) { m_PauseCycleMode = pause; }
    bool GetPauseCycleMode() const { return m_PauseCycleMode; }
    int GetTextureType() const { return m_TexType; }
    void SetTextureType(int type) { m_TexType = type; }
    void Clear();
    void ResetTextures();
    void DoCycleSkipInstances(int delta);
    void DoCycleSkipSystems(int delta);
    void UpdateCachedTexture();
    void RenderOverlays();
    // The automatic step of the cycle at time now (seconds since start-up).
    void AdvanceCycle(double now);

    // One entry per renderer entry of the scene's GI mapping; a chunked
    // terrain only once.
    static void BuildInstanceList(dynamic_array<Instance>& out);

    int GetObjectInstanceID() const { return m_ObjectInstanceID; }
    const Hash128& GetSystemHash() const { return m_SystemHash; }
    int GetInstanceIndex() const { return m_InstanceIndex; }
    Texture2D* GetCachedTexture() const { return m_CachedTexture; }

private:
    int m_ObjectInstanceID = 0;
    int m_TexType = 3;
    Hash128 m_SystemHash;
    Hash128 m_CachedTextureHash;
    Texture2D* m_CachedTexture = nullptr;
    int m_FilterMode = 0;
    bool m_CycleMode = false;
    bool m_PauseCycleMode = false;
    int m_InstanceIndex = 0;
    float m_CycleInterval = 2.0f;
    double m_NextCycleTime = 0.0;
};
