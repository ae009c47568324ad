#pragma once
// The built-in resources by class and name. The loading layer installs the
// lookup once the built-in resource files are loaded.
class Object;

class BuiltinResourceManager
{
public:
    typedef Object* (*ResourceLookup)(int classID, const char* name);

    // Null when absent or before a lookup is installed.
    Object* GetResource(int classID, const char* name) const;
    // Null removes it.
    void SetResourceLookup(ResourceLookup lookup) { m_Lookup = lookup; }

private:
    ResourceLookup m_Lookup = nullptr;
};

BuiltinResourceManager& GetBuiltinResourceManager();
