/*
 * Prunes the passes that cannot run here, then condenses the remaining passes and the tags into
 * the summary that the getters report. IsSubShaderSupported may shorten the pass list, so PostLoad
 * belongs after it. PostLoad reads light-mode types from the pass state and does not set them up
 * itself. Passes are reference counted, and each list entry holds one reference.
 */
#include "Runtime/Shaders/ShaderImpl/SubShader.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/ShaderQueue.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <set>

namespace
{
    // IDs the tag table gives its first names.
    enum { kTagLightMode = 0, kTagVertex = 3, kTagVertexLM = 4, kTagVertexLMRGBM = 5, kTagTrue = 6, kTagQueue = 7,
           kTagForceNoShadowCasting = 9, kTagShadowSupport = 11 };

    // Maps out-of-range types to 0 so that the result can index the per-type tables; -1, for
    // example, becomes 0.
    int PassTypeOf(const Prismal::Pass* pass)
    {
        const int type = pass->GetState().GetLightMode();
        return type >= 0 && type < Prismal::kPassTypeCount ? type : 0;
    }
}

namespace Prismal
{
    SubShader::SubShader() : m_Passes(kMemDynamicArray) {}

    // The unused int only tells this apart from the deleted copy constructor. The path mask,
    // forward-add flags and queue start at their defaults.
    SubShader::SubShader(const SubShader& other, int)
        : m_Passes(kMemDynamicArray)
        , m_PassCount(other.m_PassCount)
        , m_Tags(other.m_Tags)
        , m_LOD(other.m_LOD)
        , m_CastsShadows(other.m_CastsShadows)
        , m_ShadowCasterPass(other.m_ShadowCasterPass)
    {
        m_Passes = other.m_Passes;
        // Both destructors release every listed pass, so the copy needs references of its own.
        for (Pass* pass : m_Passes)
            pass->Retain();
    }

    SubShader::~SubShader()
    {
        for (Pass* pass : m_Passes)
            pass->Release();
    }

    SubShader* SubShader::CreateFromSubShader(const SubShader& other)
    {
        return NORVO_NEW(SubShader, kMemShader)(other, 0);
    }

    SubShader* SubShader::CreateForTests()
    {
        return NORVO_NEW(SubShader, kMemShader)();
    }

    void SubShader::AddPass(Pass* pass)
    {
        pass->Retain();
        m_Passes.push_back(pass);
        ++m_PassCount;
    }

    // Appends to `out` without clearing it. Each entry carries a reference that the caller must
    // release.
    void SubShader::FindNamedPasses(const std::string& name, dynamic_array<Pass*>& out) const
    {
        for (Pass* pass : m_Passes)
        {
            if (pass->GetName() != name)
                continue;
            pass->Retain();
            out.push_back(pass);
        }
    }

    // Later passes move down one place, so a loop must revisit the same index, and stored indices
    // such as m_ShadowCasterPass go stale. m_PassCount has to follow the list size.
    void SubShader::RemovePassAt(int index)
    {
        m_Passes[index]->Release();
        m_Passes.erase(m_Passes.begin() + index);
        --m_PassCount;
    }

    bool SubShader::IsSubShaderSupported()
    {
        // Only the tag's presence counts, not its value. This returns before any pass is set up or
        // removed.
        if (m_Tags.count(shadertag::GetShaderTagID("InternalAlwaysSupported")) != 0)
            return true;

        std::set<int> droppedPaths;
        bool removedAny = false;
        for (int i = 0; i < m_PassCount;)
        {
            Pass* pass = m_Passes[i];
            // Passes that stay need this too, because the second sweep classifies them by type.
            pass->SetupPassOptions();
            if (pass->IsPassSupported())
            {
                ++i;
                continue;
            }
            // Without a light mode the failure cannot be pinned to one rendering path, so the
            // whole sub-shader fails.
            auto lightMode = pass->GetTags().find(kTagLightMode);
            if (lightMode == pass->GetTags().end())
                return false;
            if (lightMode->second == kTagVertex || lightMode->second == kTagVertexLM || lightMode->second == kTagVertexLMRGBM)
                return false;
            // Read the path before the removal, which may release the last reference to the pass.
            droppedPaths.insert(kPassLightModeToRenderPath[PassTypeOf(pass)]);
            RemovePassAt(i);
            removedAny = true;
        }
        if (!droppedPaths.empty())
        {
            // Removes working passes whose path lost a member. If PrePassBase runs but
            // PrePassFinal does not, the first sweep drops only PrePassFinal and this one takes
            // PrePassBase, leaving 0 passes.
            for (int i = 0; i < m_PassCount;)
            {
                if (droppedPaths.count(kPassLightModeToRenderPath[PassTypeOf(m_Passes[i])]) != 0)
                    RemovePassAt(i);
                else
                    ++i;
            }
        }
        // Removals shift indices, so a known shadow caster is looked up again; -1 is left for
        // PostLoad to fill.
        if (removedAny && m_ShadowCasterPass >= 0)
            m_ShadowCasterPass = FindLightModePass(this, kPassShadowCaster);
        // A sub-shader that had no passes to begin with also ends in the warning.
        if (m_PassCount > 0)
            return true;
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - All passes removed\n", g_LastParsedShaderName.c_str());
        return false;
    }

    void SubShader::PostLoad()
    {
        m_RenderPathMask = 0;
        m_ForwardAddShadows = false;
        m_HasPath023 = false;
        bool hasAlwaysPass = false;
        for (int i = 0; i < m_PassCount; ++i)
        {
            const Pass* pass = m_Passes[i];
            const int type = PassTypeOf(pass);
            // Other types add no bit. A pass on path 2 contributes 1 << 2, which is 4.
            if ((type >= 1 && type <= 7) || type == kPassDeferred)
                m_RenderPathMask |= 1 << kPassLightModeToRenderPath[type];
            if (m_RenderPathMask & ((1 << 0) | (1 << 2) | (1 << 3)))
                m_HasPath023 = true;
            if (type == kPassAlways)
                hasAlwaysPass = true;
            if (type == kPassForwardAdd)
            {
                m_HasForwardAddPass = true;
                if (pass->GetState().GetSupportsFullForwardShadows() || pass->GetTags().count(kTagShadowSupport) != 0)
                    m_ForwardAddShadows = true;
            }
        }
        // An always pass counts only when no other pass claimed a path; 5 is bits 0 and 2.
        if (hasAlwaysPass && m_RenderPathMask == 0)
            m_RenderPathMask = 5;
        m_ShadowCasterPass = FindLightModePass(this, kPassShadowCaster);

        auto noShadows = m_Tags.find(kTagForceNoShadowCasting);
        if (noShadows != m_Tags.end() && noShadows->second == kTagTrue)
            m_CastsShadows = false;

        // -1 means no queue and also remains when the name does not parse. "Transparent+1" gives
        // 3001.
        m_RenderQueue = -1;
        auto queue = m_Tags.find(kTagQueue);
        if (queue != m_Tags.end())
        {
            const std::string name = shadertag::GetShaderTagName(queue->second);
            int parsed = -1;
            if (ParseQueueAndOffset(name.c_str(), parsed))
                m_RenderQueue = parsed;
            else
                ErrorString(("Undefined Queue: '" + name + "'").c_str());
        }
    }

    int FindLightModePass(SubShader* subShader, int passType)
    {
        // Guards the name table index used below.
        if (passType < 0 || passType >= kPassTypeCount)
            return -1;
        for (int i = 0; i < subShader->GetValidPassCount(); ++i)
        {
            const auto& tags = subShader->GetPass(i)->GetTags();
            auto lightMode = tags.find(kTagLightMode);
            if (lightMode == tags.end())
                continue;
            // Compares tag names without regard to case, not the types in the pass state; the
            // first match wins.
            if (StrICmp(shadertag::GetShaderTagName(lightMode->second).c_str(), kPassLightModeTypeNames[passType]) == 0)
                return i;
        }
        return -1;
    }
}
