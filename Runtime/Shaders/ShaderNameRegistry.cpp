/*
 * Finds shaders by name, falling back from old built-in names to their new ones. NameToObjectMap
 * keeps two maps in step: shader to name, which is serialized, and name to shaders, which is
 * rebuilt from it after a read. ScriptMapper holds such a map as a global manager and tries the
 * old-name table when a direct lookup fails. FindPrismalShader sits on top: it searches either the
 * caller's list or the manager, makes sure the result is parsed, and keeps the global name of the
 * last parsed shader as it was.
 */
#include "Runtime/Shaders/ShaderNameRegistry.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include <cstring>

namespace
{
    // A mask of several bits, so it has to be compared as a whole.
    enum { kHideAndDontSave = 61 };
    // Transfers with this option leave the registry out unless shaders preload.
    const TransferInstructionFlags kSkipShadersUnlessPreloaded = TransferInstructionFlags(1u << 25);

    // Several old names may share one new name, as "Specular" and " Glossy" do. The table holds
    // string literals, so a pointer taken from it stays valid and is not to be freed.
    struct BackwardsCompatName
    {
        const char* oldName;
        const char* newName;
    };
    // Eight old names really begin with a space.
    const BackwardsCompatName kBackwardsCompatShaderNames[] = {
        {"Diffuse", "Legacy Shaders/Diffuse"},
        {"Bumped Specular", "Legacy Shaders/Bumped Specular"},
        {"Bumped Diffuse", "Legacy Shaders/Bumped Diffuse"},
        {"VertexLit", "Legacy Shaders/VertexLit"},
        {"Parallax Specular", "Legacy Shaders/Parallax Specular"},
        {"Parallax Diffuse", "Legacy Shaders/Parallax Diffuse"},
        {"Specular", "Legacy Shaders/Specular"},
        {"Diffuse Detail", "Legacy Shaders/Diffuse Detail"},
        {"Decal", "Legacy Shaders/Decal"},
        {"Reflective/Bumped Diffuse", "Legacy Shaders/Reflective/Bumped Diffuse"},
        {"Reflective/VertexLit", "Legacy Shaders/Reflective/VertexLit"},
        {"Reflective/Parallax Specular", "Legacy Shaders/Reflective/Parallax Specular"},
        {"Reflective/Parallax Diffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
        {"Reflective/Specular", "Legacy Shaders/Reflective/Specular"},
        {"Reflective/Diffuse", "Legacy Shaders/Reflective/Diffuse"},
        {"Reflective/Bumped VertexLit", "Legacy Shaders/Reflective/Bumped VertexLit"},
        {"Reflective/Bumped Specular", "Legacy Shaders/Reflective/Bumped Specular"},
        {"Reflective/Bumped Unlit", "Legacy Shaders/Reflective/Bumped Unlit"},
        {"Self-Illumin/Bumped Diffuse", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
        {"Self-Illumin/Parallax Specular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
        {"Self-Illumin/Parallax Diffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
        {"Self-Illumin/Specular", "Legacy Shaders/Self-Illumin/Specular"},
        {"Self-Illumin/Diffuse", "Legacy Shaders/Self-Illumin/Diffuse"},
        {"Self-Illumin/Bumped Specular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
        {"Self-Illumin/VertexLit", "Legacy Shaders/Self-Illumin/VertexLit"},
        {"Transparent/Bumped Diffuse", "Legacy Shaders/Transparent/Bumped Diffuse"},
        {"Transparent/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
        {"Transparent/Parallax Specular", "Legacy Shaders/Transparent/Parallax Specular"},
        {"Transparent/Parallax Diffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
        {"Transparent/Specular", "Legacy Shaders/Transparent/Specular"},
        {"Transparent/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
        {"Transparent/Bumped Specular", "Legacy Shaders/Transparent/Bumped Specular"},
        {"Transparent/Cutout/VertexLit", "Legacy Shaders/Transparent/Cutout/VertexLit"},
        {"Transparent/Cutout/Soft Edge Unlit", "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit"},
        {"Transparent/Cutout/Specular", "Legacy Shaders/Transparent/Cutout/Specular"},
        {"Transparent/Cutout/Diffuse", "Legacy Shaders/Transparent/Cutout/Diffuse"},
        {"Transparent/Cutout/Bumped Specular", "Legacy Shaders/Transparent/Cutout/Bumped Specular"},
        {"Transparent/Cutout/Bumped Diffuse", "Legacy Shaders/Transparent/Cutout/Bumped Diffuse"},
        {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
        {"RenderFX/Skybox", "Skybox/6 Sided"},
        {" VertexLit", "Legacy Shaders/VertexLit"},
        {" Diffuse", "Legacy Shaders/Diffuse"},
        {" Glossy", "Legacy Shaders/Specular"},
        {" Bumped", "Legacy Shaders/Bumped Diffuse"},
        {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
        {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
        {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
        {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
        {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
        {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
        {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
        {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
        {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
        {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
        {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
        {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
        {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
        {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
        {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
        {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
        {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
        {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
        {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
        {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
        {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
        {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
        {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
        {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
        {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
        {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
        {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
        {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
        {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
        {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {" Decal", "Legacy Shaders/Decal"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
    };

    bool HidesAndDoesNotSave(const Shader& shader)
    {
        // Asks for all bits of the mask: flags of 1 give 1 & 61 = 1, which is not 61, so a shader
        // with just some of the bits does not count.
        return (shader.GetHideFlags() & kHideAndDontSave) == kHideAndDontSave;
    }

    // Parses a shader met before it was awakened; the name of the shader
    // being parsed around the call stays.
    void EnsureParsed(Shader& shader)
    {
        // A copy and not a reference, because the parse may write the global.
        const std::string current = g_LastParsedShaderName;
        shader.ParseAndPostLoad();
        g_LastParsedShaderName = current;
    }
}

const char* FindBackwardsCompatShaderName(const std::string& oldName)
{
    // Whole names are compared, with letter case and leading spaces, so "Diffuse" and " Diffuse"
    // are separate rows. The new name is not looked up again, so one call makes one step.
    for (const BackwardsCompatName& pair : kBackwardsCompatShaderNames)
        if (std::strcmp(pair.oldName, oldName.c_str()) == 0)
            return pair.newName;
    return nullptr;
}

template<class TransferFunction>
void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    // The name-to-shaders map is derived data and stays out of the stream, which is why a read has
    // to be followed by Rebuild.
    TRANSFER(m_ObjectToName);
    if (transfer.IsReading())
        Rebuild();
}

void NameToObjectMap::Add(const std::string& name, PPtr<Shader> object)
{
    // Drops any earlier name of this shader. Without it, insert would leave the old name in
    // m_ObjectToName, as a map ignores a second value for the same key, while the multimap would
    // list the shader under both names.
    Remove(object);
    m_ObjectToName.insert(std::make_pair(object, NorvoStr(name.c_str())));
    // A multimap keeps equal keys in order of insertion, and Find depends on that order when it
    // prefers the later shader.
    m_NameToObject.insert(std::make_pair(name, object));
}

bool NameToObjectMap::Remove(PPtr<Shader> object)
{
    // The map is keyed by name, so finding a shader means looking at every entry.
    for (auto it = m_NameToObject.begin(); it != m_NameToObject.end();)
    {
        // erase hands back the next iterator, so the loop steps forward by hand just in the other
        // branch; incrementing an erased iterator is undefined.
        if (it->second == object)
            it = m_NameToObject.erase(it);
        else
            ++it;
    }
    // False means that the shader had no name here, which is no error: Add ignores the result.
    return m_ObjectToName.erase(object) != 0;
}

Shader* NameToObjectMap::Find(const std::string& name) const
{
    Shader* result = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second.IsNull())
            continue;
        Shader* shader = it->second;
        // A reference that is set may still yield no object, so the pointer is tested as well.
        if (shader == nullptr)
            continue;
        // The first shader that loads is taken whatever its flags, and each later one that is not
        // hidden and unsaved replaces it. For hidden, visible, visible, hidden in this order the
        // third wins; for two hidden ones the first does.
        if (result == nullptr || !HidesAndDoesNotSave(*shader))
            result = shader;
    }
    return result;
}

void NameToObjectMap::Rebuild()
{
    m_NameToObject.clear();
    // Shaders that share a name now stand in the key order of m_ObjectToName, whatever the order
    // of earlier Add calls, and Find chooses by that order.
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.insert(std::make_pair(std::string(entry.second.c_str()), entry.first));
}

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

ScriptMapper::~ScriptMapper() {}

void ScriptMapper::RegisterClass()
{
    RegisterObjectClass<ScriptMapper>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(ScriptMapper)

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Both conditions must hold to skip: the transfer carries the option and preloading is off.
    // With m_PreloadShaders true the shaders are transferred despite the option.
    const bool skipShaders = (transfer.GetFlags() & kSkipShadersUnlessPreloaded) != 0 && !m_PreloadShaders;
    if (!skipShaders)
        TRANSFER(m_Shaders);
    TRANSFER(m_PreloadShaders);
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    // The exact name wins, so a registered shader that is itself called "Diffuse" is found before
    // the table can send the lookup to "Legacy Shaders/Diffuse".
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    const char* newName = FindBackwardsCompatShaderName(name);
    // Null also when the table knows the name but no shader is registered under the new one.
    return newName != nullptr ? m_Shaders.Find(newName) : nullptr;
}

void ScriptMapper::AddShader(Shader& shader)
{
    // Stores the name the shader has at this moment. After a rename it has to be added again, and
    // Add then drops the old name.
    m_Shaders.Add(shader.GetName(), PPtr<Shader>(&shader));
}

void ScriptMapper::AddBuiltinShader(const std::string& name, PPtr<Shader> shader)
{
    // The caller supplies the name, so the shader itself is not asked for it as in AddShader.
    m_Shaders.Add(name, shader);
}

ScriptMapper& GetScriptMapper()
{
    // The cast is unchecked, so the context slot must hold a ScriptMapper.
    return static_cast<ScriptMapper&>(GetManagerFromContext(ManagerContext::kScriptMapper));
}

ScriptMapper* GetScriptMapperPtr()
{
    // For callers that can do without the manager: FindPrismalShader tests the pointer and finds
    // nothing when it is null.
    return static_cast<ScriptMapper*>(GetManagerPtrFromContext(ManagerContext::kScriptMapper));
}

Shader* FindPrismalShader(const std::string& name, std::vector<PPtr<Shader> >& shaders, bool searchListOnly)
{
    // Saved before the search, so that a shader loaded or parsed on the way does not change the
    // name the caller sees.
    const std::string lastParsed = g_LastParsedShaderName;
    Shader* result = nullptr;
    if (searchListOnly)
    {
        const char* newName = FindBackwardsCompatShaderName(name);
        for (const PPtr<Shader>& entry : shaders)
        {
            if (entry.IsNull())
                continue;
            Shader* shader = entry;
            if (shader == nullptr)
                continue;
            // Parsed before the comparison, which reads the name from the shader. Entries ahead of
            // the match are parsed too.
            EnsureParsed(*shader);
            // Both names are tested on each entry, so list order decides: a search for "Diffuse"
            // takes a "Legacy Shaders/Diffuse" that stands ahead of a "Diffuse". FindShader
            // prefers the exact name instead.
            if (name == shader->GetName() || (newName != nullptr && std::strcmp(newName, shader->GetName()) == 0))
            {
                result = shader;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
        result = mapper->FindShader(name);
    // Done ahead of the null return, so a failed search leaves the global as it was too.
    g_LastParsedShaderName = lastParsed;

    if (result == nullptr)
        return nullptr;
    // A shader from the registry has not been parsed by this function yet, and callers are
    // promised a parsed one.
    EnsureParsed(*result);
    if (!searchListOnly)
    {
        bool listed = false;
        // Compares instance IDs, so the entries need not be turned into pointers. Looking up the
        // same fallback twice leaves one entry; a hit from the list search is in the list already
        // and skips this step.
        for (const PPtr<Shader>& entry : shaders)
            listed = listed || entry.GetInstanceID() == result->GetInstanceID();
        if (!listed)
            shaders.push_back(PPtr<Shader>(result));
    }
    return result;
}
