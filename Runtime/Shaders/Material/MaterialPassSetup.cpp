// Pass set-up: applies a pass with the material's values and, on devices
// that record, replays a recorded set-up for a keyword set seen before.
#include "Runtime/Shaders/Material/Material.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <cstring>

namespace Norvo
{
    namespace
    {
        ProfilerInformation gSetPassFastProfile("Material.SetPassFast", kGroupOther);
        ProfilerInformation gSetPassUncachedProfile("Material.SetPassUncached", kGroupOther);

        // A keyword is on in the result when either set has it: words 0x1 and 0x4 combine to 0x5.
        ShaderKeywordSet CombineKeywords(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
        {
            uint32_t words[4];
            for (int i = 0; i < 4; ++i)
                words[i] = a.GetWord(i) | b.GetWord(i);
            ShaderKeywordSet combined;
            std::memcpy(static_cast<void*>(&combined), words, sizeof(words));
            return combined;
        }

        // Puts the context's keywords back on every way out.
        struct ContextKeywordsRestorer
        {
            // Held by reference, with the saved set beside it as a copy. SetPassFast fills both by
            // position, so the two fields have to keep this order.
            ShaderPassContext& context;
            ShaderKeywordSet saved;
            ~ContextKeywordsRestorer() { context.keywords = saved; }
        };
    }

    // Empties the caches but keeps their slots and keys, so index i still pairs a key with its
    // cache afterwards.
    void Material::ReleaseAllCachedPasses()
    {
        for (CachedShaderPass& cache : m_CachedPasses)
            cache.ReleaseAll();
    }

    void Material::AddToAllCachedMaterials()
    {
        if (s_AllCachedMaterials != nullptr && !m_CachedMaterialsNode.IsInList())
            s_AllCachedMaterials->push_front(m_CachedMaterialsNode);
    }

    // Each pass of the loop unlinks the node it has just handled, and that is what brings the loop
    // to its end.
    void Material::ResetAllMaterialsCachedPasses()
    {
        if (s_AllCachedMaterials == nullptr)
            return;
        while (!s_AllCachedMaterials->empty())
        {
            ListNode<Material>& node = *s_AllCachedMaterials->begin();
            Material* material = node.GetData();
            material->ReleaseAllCachedPasses();
            // Without this test, WritableSharedData would create a record just to clear a flag on
            // it.
            if (material->m_SharedMaterialData != nullptr)
                material->WritableSharedData().Clear(SharedMaterialData::kPassesDirty);
            node.RemoveFromList();
        }
    }

    // Keys and caches are parallel arrays searched in order. The returned reference holds until
    // the next pass is added, because growth can move the elements.
    CachedShaderPass& Material::FindOrAddPassCache(Prismal::Pass* pass)
    {
        for (size_t i = 0; i < m_CachedPassKeys.size(); ++i)
        {
            CachedPassKey& key = m_CachedPassKeys[i];
            if (key.pass != pass)
                continue;
            if (key.serial != pass->GetSerial())
            {
                // Another pass now lives at this address: its cache starts empty.
                key.serial = pass->GetSerial();
                m_CachedPasses[i].ReleaseAll();
            }
            return m_CachedPasses[i];
        }
        // Both arrays grow together by doubling, 0 to 1 to 2 to 4, so the two pushes below find
        // room already reserved.
        if (m_CachedPassKeys.size() == m_CachedPassKeys.capacity())
        {
            const size_t capacity = m_CachedPassKeys.capacity() == 0 ? 1 : m_CachedPassKeys.capacity() * 2;
            m_CachedPassKeys.reserve(capacity);
            m_CachedPasses.reserve(capacity);
        }
        m_CachedPassKeys.push_back(CachedPassKey{pass, pass->GetSerial()});
        m_CachedPasses.push_back(CachedShaderPass());
        return m_CachedPasses.back();
    }

    // Returns the channels of the applied or replayed pass, or null when pass, shader or device is
    // missing. A hit replays the list stored for the combined keywords; a miss applies the pass
    // and tries to record it for next time.
    const ChannelAssigns* Material::SetPassFast(Prismal::Pass* pass, ShaderPassContext& context, Shader* shader, int passIndex,
                                                bool useCache)
    {
        PROFILER_AUTO_OBJECT(gSetPassFastProfile, this);
        // Has to come before the keywords are changed, so that the early returns below restore
        // them too.
        ContextKeywordsRestorer restorer{context, context.keywords};
        GfxDevice* devicePointer = GetGfxDevice();
        if (pass == nullptr || shader == nullptr || devicePointer == nullptr)
            return nullptr;
        context.keywords = CombineKeywords(context.keywords, GetSharedMaterialData()->shaderKeywordSet);
        // Runs before the look-up because it drops lists recorded with old values, and because it
        // refreshes the hash handed to ApplyPass.
        PrepareForDrawing();

        GfxDevice& device = *devicePointer;
        // Counted ahead of the branch, so a replay counts as a set-up as well.
        device.AddSetPassStat();

        CachedShaderPass* cache = nullptr;
        bool recording = false;
        bool missed = false;
        if (useCache)
        {
            cache = &FindOrAddPassCache(pass);
            // Entries from another device generation go before the search, so a list of a lost
            // device cannot be a hit.
            cache->KeepOnlyGeneration(GetGfxDeviceGeneration());
            if (CachedShaderEntry* hit = cache->FindEntry(context.keywords))
            {
                // A replay skips ApplyPass, so the device is told here which shader and pass come
                // next.
                device.SetNextShaderInfo(shader->GetInstanceID(), passIndex);
                hit->displayList->Call(context.properties);
                return hit->channels;
            }
            missed = true;
            profiler_begin_object(&gSetPassUncachedProfile, this);
            // Grab passes and states that depend on undeclared properties are applied without
            // recording, and BeginRecording is not even called for them.
            const bool wanted = pass->GetPassType() != Prismal::Pass::kPassGrab && !pass->GetState().DependsOnUndeclaredProperties();
            recording = wanted && device.BeginRecording();
        }

        // Fetched after PrepareForDrawing, which may have swapped the record for a private copy.
        SharedMaterialData& data = *GetSharedMaterialData();
        const ChannelAssigns* result = pass->ApplyPass(data.stateKeyHash, &data.properties, context, shader, passIndex);

        if (recording)
        {
            GfxDisplayList* list = nullptr;
            // A started recording is ended whatever ApplyPass returned. On failure a list may
            // still come back, and it is released below.
            if (device.EndRecording(&list, context.properties) && list != nullptr)
            {
                CachedShaderEntry entry;
                entry.displayList = list;
                entry.channels = result;
                // The context still holds the combined set here, the same key that FindEntry
                // searches with.
                entry.keywords = context.keywords;
                cache->InsertEntry(entry);
                // A material joins the list once it holds a recorded list, which is what
                // ResetAllMaterialsCachedPasses has to find.
                AddToAllCachedMaterials();
            }
            else if (list != nullptr)
            {
                list->Release();
            }
        }
        if (missed)
            profiler_end();
        return result;
    }

    // Turns indices into a pass and leaves the null case to SetPassFast, so a bad index gives null
    // channels.
    const ChannelAssigns* Material::SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool useCache)
    {
        Shader* shader = ResolveShaderWithDefault();
        Prismal::IntShader* runtime = shader != nullptr ? shader->GetShader() : nullptr;
        // Indices a caller took before the shader was trimmed select nothing.
        Prismal::Pass* pass = nullptr;
        if (runtime != nullptr && subShaderIndex >= 0 && subShaderIndex < runtime->GetSubShaderCount())
        {
            const Prismal::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
            if (passIndex >= 0 && passIndex < subShader.GetValidPassCount())
                pass = subShader.GetPass(passIndex);
        }
        return SetPassFast(pass, context, shader, passIndex, useCache);
    }

    // Counts the active subshader's valid passes, while SetPassSlow accepts any subshader index.
    // Zero means no shader, no runtime shader or no active subshader.
    int Material::GetPassCount()
    {
        Shader* shader = ResolveShaderWithDefault();
        const Prismal::SubShader* active = shader != nullptr && shader->GetShader() != nullptr
                                               ? shader->GetShader()->GetActiveSubShader()
                                               : nullptr;
        return active != nullptr ? active->GetValidPassCount() : 0;
    }
}
