/*
 * Holds the variants of one shader stage and picks the one that best fits a keyword set.
 * m_SubPrograms and m_KeywordSets are parallel arrays and have to change together, since an index
 * found in one is used in the other. A lookup tries the variant cache, then scores the keyword
 * sets, compiles the winner and caches it. Variants that turn out unsupported go on an exclusion
 * list that later searches skip.
 */
#include "Runtime/Shaders/ShaderImpl/Program.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include <climits>
#include <bit>

namespace
{
    // "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE" among the built-in keywords.
    const int kShadowKeywords[] = {6, 7, 8};

    // One point per wanted keyword the candidate has, minus 16 per keyword it has that was not
    // wanted; a wanted keyword it lacks costs nothing. For wanted {6, 7}, candidate {6} scores 1,
    // the empty set 0, and {6, 7, 8} scores 2 - 16 = -14.
    int Score(const ShaderKeywordSet& wanted, const ShaderKeywordSet& candidate)
    {
        int shared = 0;
        int extra = 0;
        for (int word = 0; word < ShaderKeywordSet::kWordCount; ++word)
        {
            shared += std::popcount(wanted.GetWord(word) & candidate.GetWord(word));
            extra += std::popcount(candidate.GetWord(word) & ~wanted.GetWord(word));
        }
        return shared - 16 * extra;
    }

    bool Contains(const dynamic_array<ShaderKeywordSet>& sets, const ShaderKeywordSet& set)
    {
        for (const ShaderKeywordSet& s : sets)
            if (s == set)
                return true;
        return false;
    }

    bool IsNullRenderer()
    {
        const GfxDevice* device = GetGfxDevice();
        return device != nullptr && device->GetRenderer() == kGfxRendererNull;
    }

    void DestroySubProgramThroughDevice(Prismal::SubProgram* subProgram)
    {
        // The device may defer the deletion behind pending commands.
        GfxDevice* device = GetUncheckedGfxDevice();
        if (device != nullptr)
            device->DestroySubProgram(subProgram);
        NORVO_DELETE(subProgram, kMemShader);
    }
}

namespace Prismal
{
    // Returns -1 when there are no candidates or each one is excluded.
    int FindBestMatchingShaderKeywordSet(const ShaderKeywordSet& wanted, const dynamic_array<ShaderKeywordSet>& candidates,
                                         const dynamic_array<ShaderKeywordSet>* excluded)
    {
        int bestIndex = -1;
        int bestScore = INT_MIN;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            // Scores never reach INT_MIN, so the first candidate always competes.
            const int score = Score(wanted, candidates[i]);
            // Ties keep the earlier candidate, and the linear search of the exclusion list runs
            // just for a candidate that would win.
            if (score <= bestScore)
                continue;
            if (excluded != nullptr && Contains(*excluded, candidates[i]))
                continue;
            bestScore = score;
            bestIndex = (int)i;
        }
        return bestIndex;
    }

    Program::Program(int subProgramCapacity, ShaderType stage)
        : m_SubPrograms(kMemShader), m_KeywordSets(kMemShader), m_Stage(stage), m_UnsupportedKeywordSets(kMemShader)
    {
        if (subProgramCapacity > 0)
        {
            m_SubPrograms.reserve(subProgramCapacity);
            m_KeywordSets.reserve(subProgramCapacity);
        }
    }

    Program::~Program()
    {
        for (SubProgram* subProgram : m_SubPrograms)
            DestroySubProgramThroughDevice(subProgram);
    }

    void Program::operator delete(void* memory)
    {
        NORVO_FREE(kMemShader, memory);
    }

    Program* Program::CreateForTests()
    {
        return NORVO_NEW(Program, kMemShader)(0, kShaderVertex);
    }

    void Program::AddSubProgram(SubProgram* subProgram)
    {
        // Set even for a variant rejected below, so the flag records that variants were offered;
        // IsSupported also needs one to have been kept.
        m_HasSubPrograms = true;
        GpuProgram* gpuProgram = subProgram->GetGpuProgram();
        // A variant without a GPU program yet is kept, as GetMatchingSubProgram compiles it on
        // demand; the Null renderer keeps everything.
        if (gpuProgram == nullptr || gpuProgram->IsSupported() || IsNullRenderer())
        {
            m_SubPrograms.push_back(subProgram);
            m_KeywordSets.push_back(subProgram->GetKeywords());
            return;
        }
        m_UnsupportedKeywordSets.push_back(subProgram->GetKeywords());
        DestroySubProgramThroughDevice(subProgram);
    }

    void Program::AddSubProgramForTests(SubProgram* subProgram)
    {
        m_HasSubPrograms = true;
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(subProgram->GetKeywords());
    }

    bool Program::IsSupported(const Shader*) const
    {
        return m_HasSubPrograms && !m_SubPrograms.empty();
    }

    void Program::ComputeSupportsShadows()
    {
        // Reads just the kept variants, so one rejected by AddSubProgram does not count.
        m_SupportsShadows = false;
        for (const ShaderKeywordSet& set : m_KeywordSets)
            for (int keyword : kShadowKeywords)
                if (set.IsEnabled(keyword))
                    m_SupportsShadows = true;
    }

    void Program::MarkVariantAsUnsupported(const ShaderKeywordSet& keywords)
    {
        if (!Contains(m_UnsupportedKeywordSets, keywords))
            m_UnsupportedKeywordSets.push_back(keywords);
    }

    void Program::RemoveVariants(const dynamic_array<ShaderKeywordSet>& sets)
    {
        // The cache holds raw pointers to variants, so it is emptied before any is destroyed.
        m_VariantCache.Reset();
        for (const ShaderKeywordSet& set : sets)
        {
            for (size_t i = 0; i < m_KeywordSets.size();)
            {
                if (m_KeywordSets[i] != set)
                {
                    ++i;
                    continue;
                }
                DestroySubProgramThroughDevice(m_SubPrograms[i]);
                // The last entry fills the gap in both arrays and i stays put, so the moved entry
                // is tested next. The order of variants is not kept, which can change who wins a
                // tie.
                m_SubPrograms[i] = m_SubPrograms.back();
                m_KeywordSets[i] = m_KeywordSets.back();
                m_SubPrograms.pop_back();
                m_KeywordSets.pop_back();
            }
        }
    }

    SubProgram* Program::FindBestMatchingSubProgram(const ShaderKeywordSet& keywords) const
    {
        const int index = FindBestMatchingShaderKeywordSet(keywords, m_KeywordSets, &m_UnsupportedKeywordSets);
        return index >= 0 ? m_SubPrograms[index] : nullptr;
    }

    SubProgram* Program::GetMatchingSubProgram(Shader*, Pass*, const ShaderKeywordSet& wanted, ShaderKeywordSet& matched,
                                               ShaderSnippetResult& result)
    {
        result = kShaderSnippetOK;
        matched = wanted;
        if (m_ProgramID == -1 && m_SubPrograms.empty())
            return nullptr;

        SubProgram* found = nullptr;
        // A hit may hold null, a remembered search that found nothing, so Find's answer and the
        // pointer are tested separately.
        if (m_VariantCache.Find(wanted, found))
        {
            if (found != nullptr)
                matched = found->GetKeywords();
            return found;
        }

        found = FindBestMatchingSubProgram(wanted);
        if (found != nullptr)
        {
            matched = found->GetKeywords();
            found->EnsureCompiled();
            GpuProgram* gpuProgram = found->GetGpuProgram();
            if ((gpuProgram == nullptr || !gpuProgram->IsSupported()) && !IsNullRenderer())
            {
                // Both sets are excluded and nothing is cached, so the next request for the same
                // keywords searches again and can fall back to another variant. This call still
                // returns the failed one, with the result telling it apart.
                MarkVariantAsUnsupported(wanted);
                MarkVariantAsUnsupported(matched);
                m_HasSubPrograms = true;
                result = kShaderSnippetUnsupported;
                return found;
            }
        }
        m_VariantCache.Insert(wanted, found);
        return found;
    }
}
