#pragma once
// The engine's built-in resources by class and name. Whoever loads the
// built-in resource file registers its objects here; code looks them up.
#include "Runtime/BaseClasses/ObjectDefines.h"
#include <map>
#include <string>
#include <utility>

class Object;

class BuiltinResourceManager
{
public:
    // The resource's instance ID, or 0 to forget it.
    void RegisterResource(ClassIDType classID, const std::string& name, int instanceID);
    // Null when there is none or it is gone.
    Object* GetResource(ClassIDType classID, const std::string& name) const;

private:
    std::map<std::pair<ClassIDType, std::string>, int> m_Resources;
};

BuiltinResourceManager& GetBuiltinResourceManager();
