#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/BaseClasses/BaseObject.h"

void BuiltinResourceManager::RegisterResource(ClassIDType classID, const std::string& name, int instanceID)
{
    if (instanceID == 0)
        m_Resources.erase(std::make_pair(classID, name));
    else
        m_Resources[std::make_pair(classID, name)] = instanceID;
}

Object* BuiltinResourceManager::GetResource(ClassIDType classID, const std::string& name) const
{
    auto found = m_Resources.find(std::make_pair(classID, name));
    if (found != m_Resources.end())
        return InstanceIDToObject(found->second);
    return m_Lookup != nullptr ? m_Lookup(classID, name.c_str()) : nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager manager;
    return manager;
}
