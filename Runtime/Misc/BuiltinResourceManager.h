#pragma once
// The engine's built-in resources by class and name. Whoever loads the
// built-in resource file registers its objects here, or installs a lookup;
// code looks them up.
#include "Runtime/BaseClasses/ObjectDefines.h"
#include <map>
#include <string>
#include <utility>

class Object;

class BuiltinResourceManager
{
public:
    typedef Object* (*ResourceLookup)(int classID, const char* name);

    // The resource's instance ID, or 0 to forget it.
    void RegisterResource(ClassIDType classID, const std::string& name, int instanceID);
    // A registered resource, else what the installed lookup finds; null when
    // neither knows it or it is gone.
    Object* GetResource(ClassIDType classID, const std::string& name) const;
    // Null removes it.
    void SetResourceLookup(ResourceLookup lookup) { m_Lookup = lookup; }

private:
    std::map<std::pair<ClassIDType, std::string>, int> m_Resources;
    ResourceLookup m_Lookup = nullptr;
};

BuiltinResourceManager& GetBuiltinResourceManager();
