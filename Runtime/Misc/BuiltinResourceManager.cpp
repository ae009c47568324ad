#include "Runtime/Misc/BuiltinResourceManager.h"

Object* BuiltinResourceManager::GetResource(int classID, const char* name) const
{
    return m_Lookup != nullptr ? m_Lookup(classID, name) : nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager manager;
    return manager;
}
