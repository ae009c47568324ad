/*
 * Decides which wind a tree feels, advances the winds over time and writes them into shader
 * property sheets. Trees call TickWind or GetWind, which return the asset's shared global wind, or
 * a local copy when spherical zones reach the tree's box, and mark it used. The next Update gives
 * the used winds a new target, advances them and clears the marks, so a tree has to ask again
 * after each Update. FillWindProperties then copies a wind and a tree's own oscillation times into
 * a sheet made by PrepareWindProperties. Local winds live in a pool and are listed in address
 * order.
 */
#include "Runtime/Terrain/SpeedTreeWindManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/WindManager.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

// Made by Initialize and deleted by Destroy after the manager, whose list points into its blocks.
MemoryPool* SpeedTreeLocalWind::s_PoolAllocator = nullptr;

namespace
{
    typedef Prismal::FastPropertyName Name;

    constexpr int kFullVectorCount = 15;
    // Table vectors the reduced (billboard) layout carries.
    constexpr int kReducedTableVectors[] = {0, 1, 6};

    struct WindPropertyNames
    {
        Name enabled = Prismal::MakeFastPropertyName("_WindEnabled");
        // The order must match the shader table: vectors[i] receives the four floats starting at i
        // * 4. Index 6, _ST_WindBranchAdherences, takes floats 24 to 27. kReducedTableVectors and
        // kTimeSlots use the same indices.
        Name vectors[kFullVectorCount] = {
            Prismal::MakeFastPropertyName("_ST_WindVector"),
            Prismal::MakeFastPropertyName("_ST_WindGlobal"),
            Prismal::MakeFastPropertyName("_ST_WindBranch"),
            Prismal::MakeFastPropertyName("_ST_WindBranchTwitch"),
            Prismal::MakeFastPropertyName("_ST_WindBranchWhip"),
            Prismal::MakeFastPropertyName("_ST_WindBranchAnchor"),
            Prismal::MakeFastPropertyName("_ST_WindBranchAdherences"),
            Prismal::MakeFastPropertyName("_ST_WindTurbulences"),
            Prismal::MakeFastPropertyName("_ST_WindLeaf1Ripple"),
            Prismal::MakeFastPropertyName("_ST_WindLeaf1Tumble"),
            Prismal::MakeFastPropertyName("_ST_WindLeaf1Twitch"),
            Prismal::MakeFastPropertyName("_ST_WindLeaf2Ripple"),
            Prismal::MakeFastPropertyName("_ST_WindLeaf2Tumble"),
            Prismal::MakeFastPropertyName("_ST_WindLeaf2Twitch"),
            Prismal::MakeFastPropertyName("_ST_WindFrondRipple"),
        };
        // Made with the others; no sheet holds it.
        Name animation = Prismal::MakeFastPropertyName("_ST_WindAnimation");
    };

    const WindPropertyNames& PropertyNames()
    {
        // A function-local static is built on first use, so the names are not created during
        // static initialisation.
        static const WindPropertyNames names;
        return names;
    }

    // Where each of the ten oscillation times goes: table vector, component.
    struct TimeSlot
    {
        int vector;
        int component;
    };
    // Entry 5 is {10, 2}, so times[5] goes to z of _ST_WindLeaf1Twitch. Only entry 0 touches a
    // vector that the reduced layout carries.
    constexpr TimeSlot kTimeSlots[SpeedTreeWind::kOscillatorCount] = {
        {1, 0}, {2, 0}, {2, 2}, {8, 0}, {9, 0}, {10, 2}, {11, 0}, {12, 0}, {13, 2}, {14, 0}};

    // Hashes of the all-zero full (0) and reduced (1) sheets.
    uint32_t s_EmptyWindPropertyHash[2] = {};

    SpeedTreeWindManager* gManager = nullptr;

    // The table vectors a layout carries, in the order it adds them.
    template<class Visit>
    void ForEachLayoutVector(bool reduced, Visit visit)
    {
        if (reduced)
        {
            for (int index : kReducedTableVectors)
                visit(index);
        }
        else
        {
            for (int i = 0; i < kFullVectorCount; ++i)
                visit(i);
        }
    }

    void ZeroLayout(ShaderPropertySheet& sheet, bool reduced);

    // Where a prepared sheet keeps each value, so that a fill writes in
    // place instead of looking every name up.
    struct WindSheetLayout
    {
        // Room for the larger layout, the enabled float and 15 vectors; the reduced one fills four
        // entries.
        ShaderPropertySheet::FastPropertyName names[1 + kFullVectorCount];
        int32_t offsets[1 + kFullVectorCount];
        int propertyCount = 0;
        int valueSize = 0;
        int enabledOffset = -1;
        int vectorOffsets[kFullVectorCount];

        // Builds a scratch sheet through the same ZeroLayout that preparation uses and records
        // what came out, so the offsets are measured and not assumed. In the reduced layout,
        // vectors it does not carry have no usable offset, and writers must not ask for them.
        explicit WindSheetLayout(bool reduced)
        {
            ShaderPropertySheet sheet(kMemTempAlloc);
            ZeroLayout(sheet, reduced);
            propertyCount = sheet.GetPropertyCount();
            valueSize = sheet.GetValueBufferSize();
            for (int i = 0; i < propertyCount; ++i)
            {
                names[i] = sheet.GetPropertyName(i);
                offsets[i] = sheet.GetPropertyOffset(i);
            }
            enabledOffset = sheet.FindFloatOffset(PropertyNames().enabled);
            for (int v = 0; v < kFullVectorCount; ++v)
                vectorOffsets[v] = sheet.FindVectorOffset(PropertyNames().vectors[v]);
        }

        // Holds exactly the layout as prepared.
        bool Fits(const ShaderPropertySheet& sheet) const
        {
            // The cheap counts go first and reject most mismatches; the names and offsets are then
            // compared one by one, as equal sizes alone do not prove equal order.
            if (sheet.GetPropertyCount() != propertyCount || sheet.GetValueBufferSize() != valueSize ||
                sheet.GetTypeEnd(ShaderPropertySheet::kFloat) != 1)
                return false;
            for (int i = 0; i < propertyCount; ++i)
                if (!(sheet.GetPropertyName(i) == names[i]) || sheet.GetPropertyOffset(i) != offsets[i])
                    return false;
            return true;
        }
    };

    const WindSheetLayout& SheetLayout(bool reduced)
    {
        // Static storage keeps both addresses fixed, which lets a layout's address serve as the
        // tag on a sheet.
        static const WindSheetLayout layouts[2] = {WindSheetLayout(false), WindSheetLayout(true)};
        return layouts[reduced ? 1 : 0];
    }

    // The writes of one fill: in place while the sheet keeps the layout its
    // preparation tagged; a sheet whose layout changed since takes them by
    // name.
    class WindSheetWriter
    {
    public:
        // The tag is compared by address, so a sheet prepared as full but written as reduced does
        // not match and is written by name.
        WindSheetWriter(ShaderPropertySheet& sheet, bool reduced)
            : m_Sheet(sheet), m_Layout(SheetLayout(reduced)), m_InPlace(sheet.GetLayoutTag() == &m_Layout)
        {
        }
        void Enabled(float value)
        {
            if (m_InPlace)
                m_Sheet.SetFloatValue(m_Layout.enabledOffset, value);
            else
                m_Sheet.SetFloat(PropertyNames().enabled, value);
        }
        void Vector(int index, const Vector4f& value)
        {
            if (m_InPlace)
                m_Sheet.SetVectorValue(m_Layout.vectorOffsets[index], value);
            else
                m_Sheet.SetVector(PropertyNames().vectors[index], value);
        }

    private:
        ShaderPropertySheet& m_Sheet;
        // Declared before m_InPlace, whose initialiser uses it; members are initialised in
        // declaration order.
        const WindSheetLayout& m_Layout;
        bool m_InPlace;
    };

    // Adds direction times strength over the zones of one mode. Results (1, 0, 0) with w = 2 and
    // (0, 0, 1) with w = 1 sum to (2, 0, 1). Opposite zones can cancel to zero.
    Vector3f SumZoneVectors(const AABB& box, WindZone::WindZoneMode mode)
    {
        Vector3f sum = Vector3f::zero;
        for (const ListNode<WindZone>& node : WindManager::GetInstance().GetList())
        {
            const WindZone& zone = *node.GetData();
            Vector4f v;
            // The mode is tested first, and a false return skips the zone, so v is read only after
            // it was computed.
            if (zone.m_Mode != mode || !zone.ComputeWindVector(box, v))
                continue;
            sum += Vector3f(v.x * v.w, v.y * v.w, v.z * v.w);
        }
        return sum;
    }

    // A calm wind keeps pointing where it pointed.
    void SetTarget(SpeedTreeWind& wind, const Vector3f& v)
    {
        // Splits the vector into unit direction and strength: (3, 0, 4) becomes (0.6, 0, 0.8) with
        // strength 5.
        const float length = Magnitude(v);
        float target[4];
        // Too short to divide by. The last requested direction is kept and only the strength drops
        // to zero.
        if (std::fabs(length) <= 1e-6f)
        {
            std::copy(wind.GetRequestedDirection(), wind.GetRequestedDirection() + 3, target);
            target[3] = 0.0f;
        }
        else
        {
            target[0] = v.x / length;
            target[1] = v.y / length;
            target[2] = v.z / length;
            target[3] = length;
        }
        wind.SetDirectionAndStrength(target);
    }

    // Undoes the split made by SetTarget, so a wind's request can be compared with a summed zone
    // vector.
    Vector3f RequestedVector(const SpeedTreeWind& wind)
    {
        const float* d = wind.GetRequestedDirection();
        const float s = wind.GetRequestedStrength();
        return Vector3f(d[0] * s, d[1] * s, d[2] * s);
    }

    Vector4f TableVector(const SpeedTreeWind& wind, int index)
    {
        const float* t = wind.GetShaderTable() + index * 4;
        return Vector4f(t[0], t[1], t[2], t[3]);
    }

    // The component runs from 0 for x to 3 for w and relies on the four floats lying in a row.
    void WriteComponent(Vector4f& v, int component, float value)
    {
        (&v.x)[component] = value;
    }

    // Adds the enabled float first and then the vectors in layout order, all zero. Preparation and
    // WindSheetLayout share it, so both arrive at the same offsets.
    void ZeroLayout(ShaderPropertySheet& sheet, bool reduced)
    {
        const WindPropertyNames& names = PropertyNames();
        sheet.SetFloat(names.enabled, 0.0f);
        ForEachLayoutVector(reduced, [&](int index) { sheet.SetVector(names.vectors[index], Vector4f(0.0f, 0.0f, 0.0f, 0.0f)); });
    }

    void InitializeManager(void*) { SpeedTreeWindManager::Initialize(); }
    void DestroyManager(void*) { SpeedTreeWindManager::Destroy(); }
    RegisterRuntimeInitializeAndCleanup gManagerRegistration(&InitializeManager, &DestroyManager, 1);

    // Called by the player loop through the hook that Initialize sets. Without a time manager the
    // winds are updated to time 0.
    void WindUpdate()
    {
        TimeManager* time = GetTimeManagerPtr();
        SpeedTreeWindManager::GetInstance().Update(time != nullptr ? float(time->GetCurTime()) : 0.0f);
    }
}

// The cache time starts as NaN, so the first request sums the zones whatever the current time is.
SpeedTreeWindManager::SpeedTreeWindManager()
    : m_GlobalWinds(kMemTerrain), m_LocalWinds(kMemTerrain), m_CachedGlobalVector(Vector3f::zero),
      m_CacheTime(std::numeric_limits<float>::quiet_NaN())
{
}

// May be called again at any point: the pool and the manager are made only when missing, while the
// hook and the hashes are simply set again.
void SpeedTreeWindManager::Initialize()
{
    if (SpeedTreeLocalWind::s_PoolAllocator == nullptr)
    {
        SpeedTreeLocalWind::s_PoolAllocator = NORVO_NEW_AS_ROOT(
            MemoryPool, kMemTerrain, "SpeedTreeLocalWind", "", false, "SpeedTreeLocalWind",
            int(sizeof(SpeedTreeLocalWind)), SpeedTreeLocalWind::s_PoolSize * int(sizeof(SpeedTreeLocalWind)), kMemTerrain, 16);
    }
    if (gManager == nullptr)
        gManager = NORVO_NEW_AS_ROOT(SpeedTreeWindManager, kMemTerrain, "SpeedTreeWindManager", "");
    gPlayerLoopCallbacks.WindUpdate = &WindUpdate;

    // One scratch sheet serves both layouts because preparation clears it. FillWindProperties
    // compares against these hashes to recognise a sheet that is already empty.
    ShaderPropertySheet sheet(kMemTempAlloc);
    PrepareWindProperties(sheet, false);
    s_EmptyWindPropertyHash[0] = sheet.ComputeHash();
    PrepareWindProperties(sheet, true);
    s_EmptyWindPropertyHash[1] = sheet.ComputeHash();
}

void SpeedTreeWindManager::Destroy()
{
    // Clears the hook only if it is still this one.
    if (gPlayerLoopCallbacks.WindUpdate == &WindUpdate)
        gPlayerLoopCallbacks.WindUpdate = nullptr;
    if (gManager != nullptr)
    {
        // Only the destructors run here. The blocks are not handed back one by one, since the
        // whole pool is deleted below, and this has to come before that.
        for (SpeedTreeLocalWind* local : gManager->m_LocalWinds)
            local->~SpeedTreeLocalWind();
        NORVO_DELETE(gManager, kMemTerrain);
        gManager = nullptr;
    }
    // Releases any local wind still out.
    if (SpeedTreeLocalWind::s_PoolAllocator != nullptr)
    {
        NORVO_DELETE(SpeedTreeLocalWind::s_PoolAllocator, kMemTerrain);
        SpeedTreeLocalWind::s_PoolAllocator = nullptr;
    }
}

SpeedTreeWindManager& SpeedTreeWindManager::GetInstance()
{
    // Made on first use too, so that nothing can reach a missing manager.
    if (gManager == nullptr)
        Initialize();
    return *gManager;
}

SpeedTreeWindManager* SpeedTreeWindManager::GetInstancePtr()
{
    return gManager;
}

// Keeps the address, not a copy, so the wind must stay where it is until UnregisterGlobalWind.
// Winds are told apart by address, and a second registration does nothing.
void SpeedTreeWindManager::RegisterGlobalWind(SpeedTreeWind& wind)
{
    for (const GlobalWindEntry& entry : m_GlobalWinds)
    {
        if (entry.wind == &wind)
            return;
    }
    wind.Advance(false, m_CurrentTime);
    m_GlobalWinds.push_back(GlobalWindEntry{&wind, false});
}

// Registration allows one entry per address, so the search stops at the first match. An unknown
// wind is ignored.
void SpeedTreeWindManager::UnregisterGlobalWind(SpeedTreeWind& wind)
{
    for (size_t i = 0; i < m_GlobalWinds.size(); ++i)
    {
        if (m_GlobalWinds[i].wind == &wind)
        {
            m_GlobalWinds.erase(m_GlobalWinds.begin() + i);
            return;
        }
    }
}

// Sums the directional zones at most once per manager time and shares the result among all trees.
// The zero box is passed because the sum is not tied to any tree. A zone changed after the first
// request shows only once the time has moved on.
Vector3f SpeedTreeWindManager::GetCachedGlobalWindVector()
{
    // A NaN time compares unequal, so it recomputes.
    if (!(m_CacheTime == m_CurrentTime))
    {
        m_CachedGlobalVector = SumZoneVectors(AABB::zero, WindZone::kDirectional);
        m_CacheTime = m_CurrentTime;
    }
    return m_CachedGlobalVector;
}

void SpeedTreeWindManager::Update(float time)
{
    // Read while m_CurrentTime still holds the previous time. If that was 1.00 and time is 1.02,
    // the winds get the vector cached for 1.00, the one GetWind used when it marked them.
    const Vector3f global = GetCachedGlobalWindVector();
    for (GlobalWindEntry& entry : m_GlobalWinds)
    {
        // Marked by GetWind since the last Update. An unmarked wind keeps its old target and only
        // follows the clock.
        if (entry.used)
        {
            SetTarget(*entry.wind, global);
            entry.wind->Advance(true, time);
            entry.used = false;
        }
        else
            entry.wind->AdvanceWithoutUpdate(time);
    }
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        if (local->used)
        {
            // Uses the box from the tree's latest GetWind call. When the spherical zones no longer
            // reach it, the sum falls back to the global vector, which is what later lets GetWind
            // release the local wind.
            SetTarget(local->wind, SumZoneVectors(local->bounds, WindZone::kSpherical) + global);
            local->wind.Advance(true, time);
            local->used = false;
        }
        else
            local->wind.AdvanceWithoutUpdate(time);
    }
    // Set last: from here on the cached global vector is out of date and TickWind computes new
    // oscillation times.
    m_CurrentTime = time;
}

// Returns the wind for one tree, or null when it feels none. The handle belongs to the caller: it
// is null while the tree shares the global wind, and GetWind sets and clears it as a local wind
// comes and goes.
const SpeedTreeWind* SpeedTreeWindManager::GetWind(const AABB& box, SpeedTreeLocalWind*& handle,
                                                   SpeedTreeWindAsset& asset)
{
    const Vector3f global = GetCachedGlobalWindVector();
    SpeedTreeWind* globalResult = nullptr;
    for (GlobalWindEntry& entry : m_GlobalWinds)
    {
        if (entry.wind != &asset.m_Wind)
            continue;
        // A wind that is still fading counts as blowing, so trees do not stop dead when the zones
        // fall silent. Once it has no strength, no transition and no global vector, it is neither
        // marked nor returned.
        if (entry.wind->GetRequestedStrength() != 0.0f || entry.wind->InTransition() || global != Vector3f::zero)
        {
            entry.used = true;
            globalResult = entry.wind;
        }
        break;
    }

    const Vector3f spherical = SumZoneVectors(box, WindZone::kSpherical);
    if (handle == nullptr)
    {
        if (spherical == Vector3f::zero)
            return globalResult;
        // When the pool has no block to give, the tree stays on the global wind and the next call
        // tries again.
        void* block = SpeedTreeLocalWind::s_PoolAllocator->Allocate();
        if (block == nullptr)
            return globalResult;
        std::memset(block, 0, sizeof(SpeedTreeLocalWind));
        SpeedTreeLocalWind* local = new (block) SpeedTreeLocalWind();
        // Starting from the global wind's present state lets the tree carry on from the motion it
        // already shows. With no global wind blowing, only the asset's settings are taken over.
        if (globalResult != nullptr)
            local->wind = *globalResult;
        else
        {
            local->wind.CopySettingsFrom(asset.m_Wind);
            local->wind.Advance(true, m_CurrentTime);
        }
        // Has to follow the copy, which would overwrite the target, and precede the settled test
        // below, which compares this target with the global vector.
        SetTarget(local->wind, spherical + global);
        // Insertion keeps the list sorted by address, as the binary search in FreeLocalWind
        // requires.
        SpeedTreeLocalWind** position = std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), local);
        if (position == m_LocalWinds.end() || *position != local)
            m_LocalWinds.insert(position, local);
        handle = local;
    }

    SpeedTreeLocalWind* local = handle;
    // Refreshed on each call so that Update samples the zones where the tree is now.
    local->bounds = box;
    // With a global vector of (1, 0, 0) and a request of (3, 0, 0), the squared difference is 4
    // and the local wind stays. After the zone has gone, Update requests (1, 0, 0), and once the
    // transition ends the difference is 0 and it is released.
    if (!local->wind.InTransition() &&
        SqrMagnitude(global - RequestedVector(local->wind)) <= Vector3f::epsilon * Vector3f::epsilon)
    {
        // Settled back on the global wind: share it again.
        FreeLocalWind(local);
        // The block is back in the pool, so the caller must not keep pointing at it.
        handle = nullptr;
        return globalResult;
    }
    local->used = true;
    return &local->wind;
}

// Combines GetWind with the tree's own oscillation times. The times are kept per tree because many
// trees can share one wind.
const SpeedTreeWind* SpeedTreeWindManager::TickWind(SpeedTreeWindTimes& times, SpeedTreeLocalWind*& handle,
                                                    const AABB& windBounds, SpeedTreeWindAsset& asset)
{
    const SpeedTreeWind* wind = GetWind(windBounds, handle, asset);
    if (wind == nullptr)
    {
        // Without wind the times return to zero, and the next wind starts from there.
        times = SpeedTreeWindTimes();
        return nullptr;
    }
    // Moves the times once per manager time, so a second call within the same frame leaves them
    // unchanged.
    if (!(times.stamp == m_CurrentTime))
    {
        times.stamp = m_CurrentTime;
        wind->ComputeOscillationTimes(times.times);
    }
    return wind;
}

// For a tree that goes away while holding a local wind. The caller's own pointer is not cleared
// and must be dropped.
void SpeedTreeWindManager::DeleteLocalWind(SpeedTreeLocalWind* localWind)
{
    if (localWind != nullptr)
        FreeLocalWind(localWind);
}

void SpeedTreeWindManager::FreeLocalWind(SpeedTreeLocalWind* localWind)
{
    // Compares addresses only and does not look into the object, so a pointer that is not in the
    // list is ignored unread.
    SpeedTreeLocalWind** position = std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), localWind);
    if (position == m_LocalWinds.end() || *position != localWind)
        return;
    // Out of the list first, then destroyed, then its block returned, so the list does not point
    // at a dead wind.
    m_LocalWinds.erase(position);
    localWind->~SpeedTreeLocalWind();
    SpeedTreeLocalWind::s_PoolAllocator->Deallocate(localWind);
}

// Gives the sheet its layout with all values zero. Call it before the first fill, so that the fill
// can write by offset.
void SpeedTreeWindManager::PrepareWindProperties(ShaderPropertySheet& sheet, bool reduced)
{
    sheet.Clear(true);
    // One float and three vectors, or one float and 15 vectors.
    sheet.ReservePropertyCount(reduced ? 4 : 16);
    ZeroLayout(sheet, reduced);
    const WindSheetLayout& layout = SheetLayout(reduced);
    // The tag promises that the recorded offsets are valid for this sheet. If the layout came out
    // differently it stays untagged, and fills go by name.
    if (layout.Fits(sheet))
        sheet.SetLayoutTag(&layout);
}

// Writes a tree's wind, or zeros when there is none, into a sheet of the matching layout. Both
// paths end by computing the hash again, because the next call without wind relies on it.
void SpeedTreeWindManager::FillWindProperties(ShaderPropertySheet& sheet, bool reduced, const SpeedTreeWind* wind,
                                              const SpeedTreeWindTimes& times)
{
    if (wind == nullptr)
    {
        // An empty sheet is recognised by its hash and left alone.
        if (sheet.GetHash() == s_EmptyWindPropertyHash[reduced ? 1 : 0])
            return;
        // Reached when the sheet still holds an earlier wind: it is zeroed once, and further calls
        // without wind then stop at the hash test.
        WindSheetWriter writer(sheet, reduced);
        writer.Enabled(0.0f);
        ForEachLayoutVector(reduced, [&](int index) { writer.Vector(index, Vector4f(0.0f, 0.0f, 0.0f, 0.0f)); });
        sheet.ComputeHash();
        return;
    }
    WindSheetWriter writer(sheet, reduced);
    writer.Enabled(1.0f);
    if (reduced)
    {
        for (int index : kReducedTableVectors)
        {
            Vector4f v = TableVector(*wind, index);
            // This component is where kTimeSlots puts times[0]. The reduced sheet carries no
            // oscillation times, so it is cleared.
            if (index == 1)
                v.x = 0.0f;
            writer.Vector(index, v);
        }
    }
    else
    {
        // Worked on as a copy, because the table belongs to a wind that other trees may share.
        Vector4f vectors[kFullVectorCount];
        for (int i = 0; i < kFullVectorCount; ++i)
            vectors[i] = TableVector(*wind, i);
        // Replaces ten components with this tree's times, which lets trees on one wind sway out of
        // step. It must follow the table copy, which would otherwise overwrite them.
        for (int t = 0; t < SpeedTreeWind::kOscillatorCount; ++t)
            WriteComponent(vectors[kTimeSlots[t].vector], kTimeSlots[t].component, times.times[t]);
        for (int i = 0; i < kFullVectorCount; ++i)
            writer.Vector(i, vectors[i]);
    }
    sheet.ComputeHash();
}

// Derives a reduced sheet from an already filled one when the wind itself is not at hand. The
// destination's former contents are lost; the source is only read.
void SpeedTreeWindManager::FillGlobalWindOnlyPropertiesFrom(ShaderPropertySheet& destination,
                                                            const ShaderPropertySheet& source)
{
    const WindPropertyNames& names = PropertyNames();
    destination.Clear(true);
    destination.ReservePropertyCount(4);
    // Zeros go in first, so a name the source does not hold stays zero in the destination.
    ZeroLayout(destination, true);
    const int enabled = source.FindFloatOffset(names.enabled);
    if (enabled >= 0)
        destination.SetFloat(names.enabled, source.GetFloatValue(enabled));
    for (int index : kReducedTableVectors)
    {
        const int offset = source.FindVectorOffset(names.vectors[index]);
        if (offset < 0)
            continue;
        Vector4f v = source.GetVectorValue(offset);
        // Drops the first oscillation time, as the reduced fill does, so both ways of making a
        // reduced sheet agree.
        if (index == 1)
            v.x = 0.0f;
        destination.SetVector(names.vectors[index], v);
    }
}
