/*
 * Finds the engine's own resources by class ID and name. A fixed table is resolved into instance
 * IDs once and sorted, after which lookups are binary searches and an object is read from the
 * resource file when it is first asked for. Registered overrides and an optional lookup function
 * come before the table. One global manager holds this state and is created on demand, and a
 * change counter tells users of earlier answers that these may be out of date.
 */
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <atomic>
#include <cstring>

// Together with a row's file ID this path identifies an object to the persistent manager.
const char* const BuiltinResourceManager::kResourcePath = "Library/norvo default resources";

namespace
{
    // A row gives the name, class ID and file ID. A name alone is not a key: "Arial.ttf" stands
    // here under three classes. The rows need no particular order, because InitializeResources
    // sorts its copy.
    const BuiltinResourceManager::TableRow kBuiltinTable[] = {
        {"Internal-ErrorShader.shader", 48, 17},
        {"Camera-DepthNormalTexture.shader", 48, 62},
        {"Internal-PrePassCollectShadows.shader", 48, 64},
        {"Internal-CombineDepthNormals.shader", 48, 65},
        {"Internal-BlitCopy.shader", 48, 66},
        {"Internal-Clear.shader", 48, 68},
        {"Internal-Colored.shader", 48, 69},
        {"Internal-Flare.shader", 48, 102},
        {"Internal-Halo.shader", 48, 105},
        {"Soft.psd", 28, 10001},
        {"Internal-GUITextureClip.shader", 48, 9000},
        {"Internal-GUITextureClipText.shader", 48, 9001},
        {"Internal-GUITexture.shader", 48, 9002},
        {"Internal-GUITextureBlit.shader", 48, 9003},
        {"Arial.ttf", 21, 10100},
        {"Font.shader", 48, 10101},
        {"Arial.ttf", 128, 10102},
        {"Arial.ttf", 28, 10103},
        {"Cube.fbx", 43, 10202},
        {"New-Cylinder.fbx", 43, 10206},
        {"New-Sphere.fbx", 43, 10207},
        {"New-Capsule.fbx", 43, 10208},
        {"New-Plane.fbx", 43, 10209},
        {"Quad.fbx", 43, 10210},
        {"icosphere.fbx", 43, 10211},
        {"icosahedron.fbx", 43, 10212},
        {"pyramid.fbx", 43, 10213},
        {"Sphere.fbx", 43, 10200},
        {"Cylinder.fbx", 43, 10203},
        {"Plane.fbx", 43, 10204},
        {"Capsule.fbx", 43, 10205},
        {"EscToExit_back.png", 28, 10401},
        {"EscToExit_text.png", 28, 10402},
        {"WarningSign.psd", 28, 10411},
        {"Sprites-Default.shader", 48, 10753},
        {"Sprites-Default.mat", 21, 10754},
        {"UI/UI-Default.shader", 48, 10770},
        {"PerformanceTools/FrameDebuggerRenderTargetDisplay.shader", 48, 10755},
        {"PerformanceTools/FrameDebuggerRenderTargetDisplay.mat", 21, 10756},
        {"GameSkin/GameSkin.guiskin", 114, 11000},
        {"GameSkin/box.png", 28, 11001},
        {"GameSkin/button active.png", 28, 11002},
        {"GameSkin/button hover.png", 28, 11003},
        {"GameSkin/button on hover.png", 28, 11004},
        {"GameSkin/button on.png", 28, 11005},
        {"GameSkin/button.png", 28, 11006},
        {"GameSkin/horizontal scrollbar thumb.png", 28, 11007},
        {"GameSkin/horizontal scrollbar.png", 28, 11008},
        {"GameSkin/horizontalslider.png", 28, 11009},
        {"GameSkin/slider thumb active.png", 28, 11010},
        {"GameSkin/slider thumb.png", 28, 11011},
        {"GameSkin/slidert humb hover.png", 28, 11012},
        {"GameSkin/toggle active.png", 28, 11013},
        {"GameSkin/toggle hover.png", 28, 11014},
        {"GameSkin/toggle on hover.png", 28, 11015},
        {"GameSkin/toggle on.png", 28, 11016},
        {"GameSkin/toggle on active.png", 28, 11017},
        {"GameSkin/toggle.png", 28, 11018},
        {"GameSkin/vertical scrollbar thumb.png", 28, 11019},
        {"GameSkin/vertical scrollbar.png", 28, 11020},
        {"GameSkin/verticalslider.png", 28, 11021},
        {"GameSkin/window on.png", 28, 11022},
        {"GameSkin/window.png", 28, 11023},
        {"GameSkin/textfield.png", 28, 11024},
        {"GameSkin/textfield on.png", 28, 11025},
        {"GameSkin/textfield hover.png", 28, 11026},
        {"DeveloperConsole", 115, 11998},
        {"UserAuthorizationDialog", 115, 11999},
        {"GUISkin", 115, 12001},
    };

    // Looked up even before the table is filled.
    const char* const kNamesAllowedBeforeInitialization[] = {
        "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
        "UI/UI-Default.shader", "UI/UI-DefaultFont.shader", "Normal-Diffuse.shader"};

    // strcmp orders by unsigned bytes.
    bool RowBefore(const BuiltinResourceManager::Resource& row, const char* name, ClassIDType classID)
    {
        // Names decide first and class IDs break ties, so the "Arial.ttf" rows end up as 21, 28,
        // 128. The sort and the binary search both use this function; if they disagreed, the
        // search would miss rows that exist.
        const int order = std::strcmp(row.name, name);
        return order != 0 ? order < 0 : row.classID < classID;
    }

    BuiltinResourceManager* gManager = nullptr;
    // Set once the table has been filled, and cleared whenever the manager is replaced or
    // destroyed.
    bool gResourcesInitialized = false;
    // Read by materials on any thread, written on the main thread.
    std::atomic<uint32_t> gChangeCount{0};

    // Relaxed order keeps the increments exact but publishes no other data. A reader on another
    // thread learns that something changed, not that it can already see the change.
    void NoteChange() { gChangeCount.fetch_add(1, std::memory_order_relaxed); }

    // Hands both functions to the runtime's start-up and shutdown.
    RegisterRuntimeInitializeAndCleanup gBuiltinResourcesRegistration(BuiltinResourceManager::StaticInitialize,
                                                                      BuiltinResourceManager::StaticDestroy);
}

const BuiltinResourceManager::TableRow* BuiltinResourceManager::GetBuiltinTable(size_t& rowCount)
{
    rowCount = sizeof(kBuiltinTable) / sizeof(kBuiltinTable[0]);
    return kBuiltinTable;
}

const BuiltinResourceManager::TableRow* BuiltinResourceManager::FindBuiltinTableRow(int classID, const char* name)
{
    // A plain scan of the fixed table, so it works before InitializeResources and needs no
    // manager. The returned pointer stays valid, since the table is static.
    for (const TableRow& row : kBuiltinTable)
    {
        if (row.classID == classID && std::strcmp(row.name, name) == 0)
            return &row;
    }
    return nullptr;
}

void BuiltinResourceManager::StaticInitialize(void*)
{
    // A manager may exist already, because GetBuiltinResourceManager can create one before the
    // runtime starts. It is replaced, and its overrides and lookup function go with it.
    if (gManager != nullptr)
        NORVO_DELETE(gManager, kMemResource);
    gManager = NORVO_NEW(BuiltinResourceManager, kMemResource)();
    gResourcesInitialized = false;
    NoteChange();
}

void BuiltinResourceManager::StaticDestroy(void*)
{
    NORVO_DELETE(gManager, kMemResource);
    gResourcesInitialized = false;
    NoteChange();
}

void BuiltinResourceManager::InitializeAllResources()
{
    // Creates the manager if there is none. The flag is set afterwards, so it does not read true
    // while the table is still being filled.
    GetBuiltinResourceManager().InitializeResources();
    gResourcesInitialized = true;
}

bool BuiltinResourceManager::AreResourcesInitialized()
{
    return gResourcesInitialized;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Code that runs before the runtime's start-up still gets a manager.
    if (gManager == nullptr)
        BuiltinResourceManager::StaticInitialize(nullptr);
    return *gManager;
}

void BuiltinResourceManager::InitializeResources()
{
    m_ResourcePath = kResourcePath;
    // Lifts the name filter in GetResource.
    m_AllowAnyName = true;
    PersistentManager* persistence = GetPersistentManagerPtr();
    for (const TableRow& row : kBuiltinTable)
    {
        // Without a persistent manager the row is kept with ID 0. It can still be found, but
        // GetResource then reports that it could not be loaded.
        const int instanceID =
            persistence != nullptr ? persistence->GetInstanceIDFromPathAndFileID(m_ResourcePath, row.fileID) : 0;
        // Rows are appended, so a repeated fill has to be preceded by DestroyAllResources or the
        // table would hold duplicates.
        m_Resources.push_back(Resource{row.name, row.classID, row.fileID, instanceID});
    }
    // FindRow depends on this order. Rows with the same name and class would keep their table
    // order.
    std::stable_sort(m_Resources.begin(), m_Resources.end(), [](const Resource& a, const Resource& b) {
        return RowBefore(a, b.name, b.classID);
    });
    NoteChange();
}

const BuiltinResourceManager::Resource* BuiltinResourceManager::FindRow(ClassIDType classID, const std::string& name) const
{
    // Gives the first row that does not sort before the wanted pair, which need not be a match.
    // For "Arial.ttf" with class 28 it skips the row of class 21 and hits. With class 48 it stops
    // at the row of class 128, and the test below rejects that. An empty table gives the end and
    // thus null.
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), name, [classID](const Resource& row, const std::string& key) {
        return RowBefore(row, key.c_str(), classID);
    });
    if (found == m_Resources.end() || found->classID != classID || name != found->name)
        return nullptr;
    return &*found;
}

Object* BuiltinResourceManager::FindOverride(ClassIDType classID, const std::string& name) const
{
    // A registered override settles the matter: the lookup function is not asked even if the ID
    // yields no object.
    auto found = m_Overrides.find(std::make_pair(classID, name));
    if (found != m_Overrides.end())
        return InstanceIDToObject(found->second);
    return m_Lookup != nullptr ? m_Lookup(classID, name.c_str()) : nullptr;
}

Object* BuiltinResourceManager::GetResource(ClassIDType classID, const std::string& name) const
{
    // Comes before the name filter, so overrides and the lookup function also serve names that are
    // not yet allowed. If they give null, the search goes on with the built-in table.
    if (Object* overridden = FindOverride(classID, name))
        return overridden;

    // While the filter is on, a name outside the list yields null without an error. Being on the
    // list merely gets a name past this point; it still needs a row below or ends in the error
    // message.
    if (!m_AllowAnyName)
    {
        const bool allowed = std::any_of(std::begin(kNamesAllowedBeforeInitialization), std::end(kNamesAllowedBeforeInitialization),
                                         [&name](const char* allowedName) { return name == allowedName; });
        if (!allowed)
            return nullptr;
    }

    const Resource* row = FindRow(classID, name);
    if (row != nullptr && row->instanceID != 0)
    {
        // An object already in memory is used as it is, and the resource file is read only when
        // there is none.
        Object* object = Object::IDToPointer(row->instanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(row->instanceID);
        // Guards callers that cast the result to the class they asked for.
        if (object != nullptr && object->IsDerivedFrom(classID))
            return object;
    }
    // Reached in four cases: no row, a row with ID 0, a failed read, or an object of another
    // class.
    ErrorString((std::string("The resource ") + name + " could not be loaded from the resource file!").c_str());
    return nullptr;
}

int BuiltinResourceManager::GetResourceInstanceID(ClassIDType classID, const std::string& name) const
{
    // Loads nothing and ignores overrides. Zero means either that there is no such row or that the
    // row had no ID when the table was filled.
    const Resource* row = FindRow(classID, name);
    return row != nullptr ? row->instanceID : 0;
}

std::vector<Object*> BuiltinResourceManager::GetAllResources() const
{
    // The result has one entry per row in sorted order, with null where a resource could not be
    // had. Going through GetResource means that missing objects are loaded and that overrides
    // replace built-in ones.
    std::vector<Object*> objects;
    objects.reserve(m_Resources.size());
    for (const Resource& row : m_Resources)
        objects.push_back(GetResource(row.classID, row.name));
    return objects;
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const Resource& row : m_Resources)
    {
        // Looks up loaded objects without reading the file, so nothing is loaded just to be
        // destroyed.
        if (Object* object = Object::IDToPointer(row.instanceID))
            DestroySingleObject(object);
    }
    // Cleared after the loop, which needs the IDs. Overrides and the lookup function stay in
    // force.
    m_Resources.clear();
    NoteChange();
}

void BuiltinResourceManager::RegisterResource(ClassIDType classID, const std::string& name, int instanceID)
{
    // An ID of 0 removes the override, and removing one that does not exist is harmless. Another
    // ID replaces an earlier one for the same class and name.
    if (instanceID == 0)
        m_Overrides.erase(std::make_pair(classID, name));
    else
        m_Overrides[std::make_pair(classID, name)] = instanceID;
    NoteChange();
}

void BuiltinResourceManager::SetResourceLookup(ResourceLookup lookup)
{
    // Null switches the lookup off, as FindOverride tests for it.
    m_Lookup = lookup;
    NoteChange();
}

uint32_t BuiltinResourceManager::GetChangeCount()
{
    // Compare this with an earlier value for inequality, not for order, since the unsigned counter
    // wraps around. It can also rise when a call changed nothing.
    return gChangeCount.load(std::memory_order_relaxed);
}
