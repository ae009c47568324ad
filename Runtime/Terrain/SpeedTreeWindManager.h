#pragma once
// Animates the wind of trees that carry a tree-wind asset: one global wind
// per loaded asset, blown by the directional zones, and a private local wind
// for each tree standing in a spherical zone, dropped once it settles back
// on the global wind. Advanced once a frame; trees take their wind while
// rendering and write it into a sheet their shaders read. Main thread only.
#include "Platform/TreeWind/SpeedTreeWind.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

class MemoryPool;
class ShaderPropertySheet;
class SpeedTreeWindAsset;
struct SpeedTreeWindTimes;

// A tree's private wind. Callers hold the pointer only as a handle.
struct SpeedTreeLocalWind
{
    AABB bounds;
    SpeedTreeWind wind;
    bool used = false;

    static MemoryPool* s_PoolAllocator;
    static constexpr int s_PoolSize = 20;
};

class SpeedTreeWindManager
{
public:
    SpeedTreeWindManager();
    // Made on first use when runtime start-up has not made it yet.
    static SpeedTreeWindManager& GetInstance();
    // Null once runtime clean-up has freed it.
    static SpeedTreeWindManager* GetInstancePtr();
    static void Initialize();
    static void Destroy();

    // A wind already held is ignored; a new one starts still at the current time.
    void RegisterGlobalWind(SpeedTreeWind& wind);
    void UnregisterGlobalWind(SpeedTreeWind& wind);

    // The wind the tree uses this frame, or null; advances its times once a
    // frame. handle may be created, kept or freed (and set to null).
    const SpeedTreeWind* TickWind(SpeedTreeWindTimes& times, SpeedTreeLocalWind*& handle, const AABB& windBounds,
                                  SpeedTreeWindAsset& asset);
    // Null allowed. A tree going away must return its handle here.
    void DeleteLocalWind(SpeedTreeLocalWind* localWind);

    // reduced is the billboard layout; fill with the flag the sheet was prepared
    // with. A fill writes in place into a sheet as prepared and leaves its
    // hash up to date.
    static void PrepareWindProperties(ShaderPropertySheet& sheet, bool reduced);
    static void FillWindProperties(ShaderPropertySheet& sheet, bool reduced, const SpeedTreeWind* wind,
                                   const SpeedTreeWindTimes& times);
    // The global-only (reduced) layout from a full sheet; the hash is left
    // for the caller.
    static void FillGlobalWindOnlyPropertiesFrom(ShaderPropertySheet& destination, const ShaderPropertySheet& source);

    // Once a frame, with the frame time in seconds.
    void Update(float time);

    const SpeedTreeWind* GetWind(const AABB& box, SpeedTreeLocalWind*& handle, SpeedTreeWindAsset& asset);
    Vector3f GetCachedGlobalWindVector();

    size_t GetGlobalWindCount() const { return m_GlobalWinds.size(); }
    size_t GetLocalWindCount() const { return m_LocalWinds.size(); }
    float GetCurrentTime() const { return m_CurrentTime; }

private:
    struct GlobalWindEntry
    {
        SpeedTreeWind* wind;
        bool used;
    };

    void FreeLocalWind(SpeedTreeLocalWind* localWind);

    dynamic_array<GlobalWindEntry> m_GlobalWinds;
    dynamic_array<SpeedTreeLocalWind*> m_LocalWinds;
    Vector3f m_CachedGlobalVector;
    float m_CacheTime;
    float m_CurrentTime = 0.0f;
};
