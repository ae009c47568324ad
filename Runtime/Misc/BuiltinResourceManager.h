#pragma once
// The engine's built-in resources: a fixed table binding a name and a class
// ID to an object's file ID in the built-in resource file, sorted by name
// (byte order, so case-sensitive) and then class ID. Objects are read from
// the file on first request and found in the object table afterwards; the
// manager holds no reference to them. Main thread only.
#include "Runtime/BaseClasses/ObjectDefines.h"
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Object;

class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name;  // not owned
        ClassIDType classID;
        std::int64_t fileID;
        // Reserved for (resource path, file ID) when the row was added.
        int instanceID;
    };

    // One row of the built-in table, in registration order.
    struct TableRow
    {
        const char* name;
        ClassIDType classID;
        std::int64_t fileID;
    };

    static const char* const kResourcePath;

    BuiltinResourceManager() = default;

    // Graphics start-up: fills the table once and sets the flag.
    static void InitializeAllResources();
    static bool AreResourcesInitialized();
    // Registered with the runtime's start-up and clean-up.
    static void StaticInitialize(void*);
    static void StaticDestroy(void*);

    // The 68 rows, allow any name on, then sorted.
    void InitializeResources();
    // The object of the row with exactly this class and name, loaded on
    // first use; null with an error when there is none or it cannot be
    // loaded. Before initialisation only a few names are looked up at all.
    Object* GetResource(ClassIDType classID, const std::string& name) const;
    // The row's instance ID, 0 without a row; loads and logs nothing.
    int GetResourceInstanceID(ClassIDType classID, const std::string& name) const;
    // GetResource of every row, in row order.
    std::vector<Object*> GetAllResources() const;
    // Destroys the loaded objects of the rows, then drops the rows.
    void DestroyAllResources();

    const std::vector<Resource>& GetResources() const { return m_Resources; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    bool GetAllowAnyName() const { return m_AllowAnyName; }

    static const TableRow* GetBuiltinTable(size_t& rowCount);
    // The table's row of that class and name, or null.
    static const TableRow* FindBuiltinTableRow(int classID, const char* name);

    // Test overrides, asked before the table: a registered object (instance
    // ID 0 forgets it), else the installed lookup (null removes it).
    typedef Object* (*ResourceLookup)(int classID, const char* name);
    void RegisterResource(ClassIDType classID, const std::string& name, int instanceID);
    void SetResourceLookup(ResourceLookup lookup);

    // Changes whenever a look-up could answer differently (rows, overrides,
    // the installed lookup), so a caller that found nothing knows when to ask again.
    static uint32_t GetChangeCount();

private:
    const Resource* FindRow(ClassIDType classID, const std::string& name) const;
    Object* FindOverride(ClassIDType classID, const std::string& name) const;

    std::vector<Resource> m_Resources;
    std::string m_ResourcePath;
    bool m_AllowAnyName = false;

    std::map<std::pair<ClassIDType, std::string>, int> m_Overrides;
    ResourceLookup m_Lookup = nullptr;
};

BuiltinResourceManager& GetBuiltinResourceManager();
