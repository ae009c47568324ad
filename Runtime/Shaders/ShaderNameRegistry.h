#pragma once
// Shaders by name: the registry of the shaders a built game contains (the
// global manager ScriptMapper), the table of old built-in shader names, and
// the lookup shader text uses for fallbacks, used passes and dependencies.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <map>
#include <string>
#include <vector>

class Shader;

// Names to shaders and back. Only the shader-to-name half is stored; the
// other is rebuilt after every read. One name per shader; a name may have
// several shaders, kept in the order they were added.
class NameToObjectMap
{
public:
    typedef std::map<PPtr<Shader>, NorvoStr> ObjectToName;
    typedef std::multimap<std::string, PPtr<Shader> > NameToObject;

    DECLARE_SERIALIZE(NameToObjectMap)

    void Add(const std::string& name, PPtr<Shader> object);
    bool Remove(PPtr<Shader> object);
    // The last shader of the name that is not hidden-and-unsaved, else the
    // first that loads; null when none does.
    Shader* Find(const std::string& name) const;
    void Rebuild();

    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }
    const NameToObject& GetNameToObject() const { return m_NameToObject; }

private:
    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};

class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94)
    DECLARE_OBJECT_SERIALIZE()
public:
    ScriptMapper(MemLabelId label, ObjectCreationMode mode);
    ~ScriptMapper() override;

    // By name, then by the new name of an old built-in name.
    Shader* FindShader(const std::string& name) const;
    void AddShader(Shader& shader);
    void AddBuiltinShader(const std::string& name, PPtr<Shader> shader);

    NameToObjectMap& GetShaders() { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }
    void ThreadedCleanup() {}

private:
    NameToObjectMap m_Shaders;
    bool m_PreloadShaders = false;
};

ScriptMapper& GetScriptMapper();
ScriptMapper* GetScriptMapperPtr();
void RegisterClass_ScriptMapper();

// The new name of an old built-in shader name, null when it has none.
const char* FindBackwardsCompatShaderName(const std::string& oldName);

// With searchListOnly only the listed shaders are searched (by name or the
// legacy new name); otherwise the registry is, and the shader found is
// appended to shaders once. The shader found has been parsed.
Shader* FindPrismalShader(const std::string& name, std::vector<PPtr<Shader> >& shaders, bool searchListOnly);
