/*
 * Ties together the splat, tree and detail databases and the heightmap of a terrain, and tells the
 * game objects that use them about changes. Users are kept as a sorted list of instance IDs
 * without duplicates, searched by bisection. A change walks a copy of that list, calls a hook for
 * the user's terrain component and, except for lightmap indices, also sends a message to the game
 * object. Loading and cleanup run the parts in a fixed order around such a notification.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
    ProfilerInformation gAwakeFromLoadMarker("TerrainData.AwakeFromLoad", kGroupLoading);
}

TerrainData::TerrainData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SplatDatabase(this), m_TreeDatabase(*this), m_DetailDatabase(this, &m_TreeDatabase),
      m_Heightmap(this), m_Users(kMemTerrain)
{
}

TerrainData::~TerrainData() = default;

void TerrainData::RegisterClass()
{
    RegisterObjectClass<TerrainData>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(TerrainData)

size_t TerrainData::LowerBound(int instanceID) const
{
    // Finds the first entry not less than the ID, or size() if there is none. In {3, 7, 9} a
    // search for 8 tries 7, moves lo to 2, tries 9 and returns 2, the place where 8 would be
    // inserted.
    size_t lo = 0, hi = m_Users.size();
    while (lo < hi)
    {
        const size_t mid = lo + (hi - lo) / 2;
        if (m_Users[mid] < instanceID)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// A null user is filed under ID 0. Adding a user twice leaves one entry, so a single RemoveUser
// ends its use.
void TerrainData::AddUser(Norvo::GameObject* user)
{
    const int id = user != nullptr ? user->GetInstanceID() : 0;
    const size_t at = LowerBound(id);
    // The bound is tested first because the position may be one past the end.
    if (at < m_Users.size() && m_Users[at] == id)
        return;
    m_Users.insert(m_Users.begin() + at, id);
}

// Removing a user that is not listed changes nothing.
void TerrainData::RemoveUser(Norvo::GameObject* user)
{
    const int id = user != nullptr ? user->GetInstanceID() : 0;
    const size_t at = LowerBound(id);
    if (at < m_Users.size() && m_Users[at] == id)
        m_Users.erase(m_Users.begin() + at);
}

bool TerrainData::HasUser(Norvo::GameObject* user) const
{
    const int id = user != nullptr ? user->GetInstanceID() : 0;
    const size_t at = LowerBound(id);
    return at < m_Users.size() && m_Users[at] == id;
}

template<class Visit>
void TerrainData::ForEachUserGameObject(Visit visit)
{
    // A terrain may leave or join while it is told: walk a copy.
    dynamic_array<int> users(kMemTempAlloc);
    users.assign(m_Users.begin(), m_Users.end());
    for (int id : users)
    {
        // 0 stands for a null user, which has nobody to tell.
        if (id == 0)
            continue;
        // A destroyed game object resolves to null and is passed over; its ID stays listed until
        // RemoveUser.
        Norvo::GameObject* gameObject = PPtr<Norvo::GameObject>(id);
        if (gameObject != nullptr)
            visit(*gameObject);
    }
}

// The terrain's hook runs before the message. The message goes out even if no hook is set or the
// object has no terrain component.
void TerrainData::NotifyUsers(ChangedFlags flags)
{
    ForEachUserGameObject([flags](Norvo::GameObject& gameObject) {
        if (const auto onTerrainChanged = gTerrainUserHooks.Get().onTerrainChanged)
        {
            if (Norvo::Component* terrain = gameObject.QueryComponentImplementation(kTerrainClassID))
                onTerrainChanged(*terrain, int(flags));
        }
        MessageData data;
        data.SetData(int(flags), kMessageParamInt);
        gameObject.SendMessageAny(kTerrainChanged, data);
    });
}

// Only the hook learns which tree changed; the message carries just the general flag.
void TerrainData::NotifyUsersOnTreeUpdated(int treeIndex)
{
    ForEachUserGameObject([treeIndex](Norvo::GameObject& gameObject) {
        if (const auto onTreeUpdated = gTerrainUserHooks.Get().onTreeUpdated)
        {
            if (Norvo::Component* terrain = gameObject.QueryComponentImplementation(kTerrainClassID))
                onTreeUpdated(*terrain, treeIndex);
        }
        MessageData data;
        data.SetData(int(kTreeInstancesChanged), kMessageParamInt);
        gameObject.SendMessageAny(kTerrainChanged, data);
    });
}

void TerrainData::SetLightmapIndexOnUsers(int lightmapIndex)
{
    ForEachUserGameObject([lightmapIndex](Norvo::GameObject& gameObject) {
        // Without a hook nothing happens, as no message is sent for this change.
        const auto setLightmapIndex = gTerrainUserHooks.Get().setLightmapIndex;
        if (setLightmapIndex == nullptr)
            return;
        if (Norvo::Component* terrain = gameObject.QueryComponentImplementation(kTerrainClassID))
            setLightmapIndex(*terrain, lightmapIndex, 0);
    });
}

void TerrainData::AwakeFromLoadThreaded()
{
    // The tree database, the heightmap and the users are left for AwakeFromLoad.
    m_SplatDatabase.AwakeFromLoadThreaded();
    m_DetailDatabase.AwakeFromLoadThreaded();
}

void TerrainData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    PROFILER_AUTO_OBJECT(gAwakeFromLoadMarker, this);
    m_SplatDatabase.AwakeFromLoad(int(mode));
    m_DetailDatabase.AwakeFromLoad(int(mode));
    m_TreeDatabase.RefreshPrototypes();
    // Users are told once the three databases are ready, but before the heightmap has awoken.
    NotifyUsers(kPrototypesChanged);
    m_Heightmap.AwakeFromLoad();
}

void TerrainData::MainThreadCleanup()
{
    // Users hear of the destruction first, while the databases have not yet been cleaned up.
    NotifyUsers(kTerrainDataDestroyed);
    m_SplatDatabase.MainThreadCleanup();
    m_TreeDatabase.MainThreadCleanup();
    m_DetailDatabase.MainThreadCleanup();
    Super::MainThreadCleanup();
}

void TerrainData::CheckConsistency()
{
    m_TreeDatabase.ValidateTrees();
    m_DetailDatabase.ValidateDetails();
}
