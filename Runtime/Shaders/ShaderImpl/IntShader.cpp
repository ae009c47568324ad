/*
 * Turns a list of sub-shaders into a shader ready for rendering. ResolveFallback extends the list,
 * LinkShader prunes what the device cannot run and collects the property names used by render
 * states, and PostLoad then picks the active and per-path sub-shaders and reads the active one's
 * tags. Those choices are stored as indices into m_SubShaders, so PostLoad has to run again after
 * the list, a sub-shader's tags or the LOD cap change. The console messages take the shader's name
 * from the global g_LastParsedShaderName, which must still hold this shader's name while fallbacks
 * and dependencies are resolved.
 */
#include "Runtime/Shaders/ShaderImpl/IntShader.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PrismalModule.h"
#include "Runtime/Shaders/ShaderImpl/ShaderQueue.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Tag names and tag values are both stored as ids from the same table, so the value found is
    // turned back into text. `value` is left untouched when the tag is absent.
    bool FindTag(const std::map<int, int>& tags, const char* name, std::string& value)
    {
        auto found = tags.find(shadertag::GetShaderTagID(name));
        if (found == tags.end())
            return false;
        value = shadertag::GetShaderTagName(found->second);
        return true;
    }
}

namespace Prismal
{
    IntShader::IntShader() : m_SubShaders(kMemShader), m_StatePropertyNames(kMemShader)
    {
        // The array has no initialiser in the class; -1 makes each path unserved until PostLoad
        // runs.
        for (int32_t& index : m_SubShaderForPath)
            index = -1;
    }

    // Gives back the one reference held on the default sheet and deletes the sub-shaders, which
    // this object owns, fallback copies included.
    IntShader::~IntShader()
    {
        if (m_DefaultProperties != nullptr)
            m_DefaultProperties->Release();
        for (SubShader* subShader : m_SubShaders)
            NORVO_DELETE(subShader, kMemShader);
    }

    IntShader* IntShader::CreateForTests()
    {
        return NORVO_NEW(IntShader, kMemShader)();
    }

    void IntShader::SetDefaultProperties(ShaderPropertySheet* sheet)
    {
        // The new reference is taken before the old one is dropped, so passing the sheet already
        // held cannot destroy it midway.
        if (sheet != nullptr)
            sheet->AddRef();
        if (m_DefaultProperties != nullptr)
            m_DefaultProperties->Release();
        m_DefaultProperties = sheet;
    }

    // Copies are appended behind the shader's own sub-shaders, and PostLoad takes the first match,
    // so a fallback is chosen only where no earlier sub-shader fits. An empty name means no
    // fallback and prints nothing.
    void IntShader::ResolveFallback(FindPrismalShaderFunc find, void* context)
    {
        if (m_FallbackName.empty())
            return;
        bool found = false;
        IntShader* fallback = find != nullptr ? find(m_FallbackName, found, context) : nullptr;
        if (!found)
        {
            printf_console("Shader '%s': fallback shader '%s' not found\n", g_LastParsedShaderName.c_str(), m_FallbackName.c_str());
            return;
        }
        // Covers a name that exists but has no run-time shader, and a shader naming itself, where
        // the loop below would append to the list it is walking.
        if (fallback == nullptr || fallback == this)
        {
            printf_console("Shader '%s': failed to set fallback shader '%s'\n", g_LastParsedShaderName.c_str(), m_FallbackName.c_str());
            return;
        }
        m_SubShaders.reserve(m_SubShaders.size() + fallback->m_SubShaders.size());
        for (SubShader* subShader : fallback->m_SubShaders)
            m_SubShaders.push_back(SubShader::CreateFromSubShader(*subShader));
    }

    // Missing dependencies are only reported and do not stop the linking.
    void IntShader::LinkShader(FindPrismalShaderFunc find, void* context)
    {
        for (const auto& dependency : m_Dependencies)
        {
            bool found = false;
            // The returned shader is not needed; the call is made for `found` and for whatever the
            // lookup does with its context.
            if (find != nullptr)
                find(dependency.second, found, context);
            if (!found)
                printf_console("Shader '%s': dependency '%s' shader '%s' not found\n", g_LastParsedShaderName.c_str(),
                               dependency.first.c_str(), dependency.second.c_str());
        }
        // Pruning comes first so that only the remaining sub-shaders and passes add property
        // names.
        RemoveUnsupportedSubShaders();
        // Stands in when the shader has no default sheet, so the passes can take a reference
        // either way.
        ShaderPropertySheet empty(kMemShader);
        const ShaderPropertySheet& defaults = m_DefaultProperties != nullptr ? *m_DefaultProperties : empty;
        for (SubShader* subShader : m_SubShaders)
            for (int i = 0; i < subShader->GetValidPassCount(); ++i)
                subShader->GetPass(i)->GetState().FindPropsAffectingStateBlocks(defaults, m_StatePropertyNames);
    }

    void IntShader::RemoveUnsupportedSubShaders()
    {
        // Walks backwards because erasing shifts only the later entries, which have already been
        // checked.
        for (int i = (int)m_SubShaders.size() - 1; i >= 0; --i)
        {
            if (m_SubShaders[i]->IsSubShaderSupported())
                continue;
            NORVO_DELETE(m_SubShaders[i], kMemShader);
            m_SubShaders.erase(m_SubShaders.begin() + i);
        }
    }

    // Can be called repeatedly: each result is reset before it is worked out again.
    void IntShader::PostLoad()
    {
        m_Lit = false;
        for (SubShader* subShader : m_SubShaders)
        {
            subShader->PostLoad();
            // One lit sub-shader is enough, even if it is not the active one.
            m_Lit = m_Lit || subShader->GetLit();
        }
        // A cap of -1 means the shader has none of its own and follows the global one.
        const int lod = m_MaximumLOD == -1 ? g_GlobalMaximumShaderLOD : m_MaximumLOD;
        m_ActiveSubShader = -1;
        for (int path = 0; path < kRenderPathCount; ++path)
        {
            m_SubShaderForPath[path] = -1;
            for (int i = 0; i < (int)m_SubShaders.size(); ++i)
            {
                const SubShader& subShader = *m_SubShaders[i];
                if (subShader.GetValidPassCount() == 0 || subShader.GetLOD() > lod)
                    continue;
                // The first sub-shader with passes and within the cap becomes active, whichever
                // paths it serves.
                if (m_ActiveSubShader < 0)
                    m_ActiveSubShader = i;
                if (subShader.GetRenderPathMask() & (1 << path))
                {
                    m_SubShaderForPath[path] = i;
                    break;
                }
            }
            // Path 1 keeps its choice whatever path 0 has, yet its entry still counts against
            // paths 2 and up. For the others, if path 2 has sub-shader 1 and path 3 found
            // sub-shader 2, path 3 goes back to -1; equal indices are kept, so one sub-shader can
            // serve several paths.
            if (path == 1)
                continue;
            // A path keeps its sub-shader only when no earlier one serves a lower path.
            for (int lower = 0; lower < path; ++lower)
                if (m_SubShaderForPath[lower] != -1 && m_SubShaderForPath[lower] < m_SubShaderForPath[path])
                    m_SubShaderForPath[path] = -1;
        }
        // With nothing within the cap, the first sub-shader still supplies queue and tags, while
        // the per-path entries stay -1.
        if (m_ActiveSubShader < 0)
            m_ActiveSubShader = 0;

        // Back to the defaults first, so tags of a previously active sub-shader do not linger.
        m_RenderQueue = kDefaultRenderQueue;
        m_IgnoreProjector = false;
        m_DisableBatching = 0;
        const SubShader* active = GetActiveSubShader();
        if (active == nullptr)
            return;
        const std::map<int, int>& tags = active->GetTags();
        std::string value;
        if (FindTag(tags, "QUEUE", value))
        {
            // Parsed into a local, so a bad queue text reports an error and leaves the default of
            // 2000 in place.
            int queue = kDefaultRenderQueue;
            if (ParseQueueAndOffset(value.c_str(), queue))
                m_RenderQueue = queue;
            else
                ErrorString(("Undefined Queue: '" + value + "'").c_str());
        }
        if (FindTag(tags, "IGNOREPROJECTOR", value))
            m_IgnoreProjector = StrICmp(value.c_str(), "true") == 0;
        // 0 keeps batching on, 1 turns it off and 2 stands for LodFading; other texts leave 0.
        if (FindTag(tags, "DisableBatching", value))
        {
            if (StrICmp(value.c_str(), "true") == 0)
                m_DisableBatching = 1;
            else if (StrICmp(value.c_str(), "LodFading") == 0)
                m_DisableBatching = 2;
        }
    }

    // The cap decides which sub-shaders are eligible, so a change repeats the whole selection; an
    // unchanged cap skips that work.
    void IntShader::SetMaximumShaderLOD(int lod)
    {
        if (lod == m_MaximumLOD)
            return;
        m_MaximumLOD = lod;
        PostLoad();
    }

    // Returns the id of the tag's value or -1. Without activeSubShaderOnly, the first sub-shader
    // in list order that carries the tag wins, even one above the LOD cap.
    int IntShader::GetTag(int tag, bool activeSubShaderOnly) const
    {
        if (m_SubShaders.empty())
            return -1;
        if (activeSubShaderOnly)
        {
            const SubShader* active = GetActiveSubShader();
            if (active == nullptr)
                return -1;
            const auto& tags = active->GetTags();
            auto found = tags.find(tag);
            return found != tags.end() ? found->second : -1;
        }
        for (SubShader* subShader : m_SubShaders)
        {
            auto found = subShader->GetTags().find(tag);
            if (found != subShader->GetTags().end())
                return found->second;
        }
        return -1;
    }

    const std::string* IntShader::GetDependency(const std::string& name) const
    {
        for (const auto& dependency : m_Dependencies)
            if (dependency.first == name)
                return &dependency.second;
        return nullptr;
    }

    // A sub-shader's own queue wins; -1 there, or an index out of range, gives the shader-wide
    // queue.
    int IntShader::GetRenderQueue(int subShaderIndex) const
    {
        if (subShaderIndex < 0 || subShaderIndex >= (int)m_SubShaders.size())
            return m_RenderQueue;
        const int own = m_SubShaders[subShaderIndex]->GetRenderQueue();
        return own != -1 ? own : m_RenderQueue;
    }

    // Makes a new sheet on each call, starting from the defaults if there are any. The label is
    // handed to the sheet, while the sheet object itself is allocated under kMemShader.
    ShaderPropertySheet* IntShader::CreatePropertySheet(const MemLabelId& label) const
    {
        if (m_DefaultProperties == nullptr)
            return NORVO_NEW(ShaderPropertySheet, kMemShader)(label);
        return NORVO_NEW(ShaderPropertySheet, kMemShader)(label, *m_DefaultProperties);
    }

    // Covers all sub-shaders, not just the active one, so a later change of LOD cap does not
    // select passes that were left out here.
    void IntShader::CreateStateBlocksForKey(uint32_t key, const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps)
    {
        for (SubShader* subShader : m_SubShaders)
            for (int i = 0; i < subShader->GetValidPassCount(); ++i)
                subShader->GetPass(i)->GetState().BuildDeviceStates(key, props, globalProps);
    }
}
