#pragma once
// One shader stage's program: its compiled keyword variants, the choice of
// variant per requested keyword set (cached), and the sets known not to run
// on this device. Shared between passes by reference count.
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/ShaderImpl/ShaderVariantCache.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Shader;

struct PropertyNamesSet;

namespace Prismal
{
    struct ParserProgram;
    class Pass;
    class SubProgram;

    // 0: a variant was chosen (or none fits); 1: a failure; 2: the chosen
    // variant cannot run on this device.
    enum ShaderSnippetResult
    {
        kShaderSnippetOK = 0,
        kShaderSnippetFailed = 1,
        kShaderSnippetUnsupported = 2,
    };

    // Score = shared keywords - 16 x keywords only the candidate has; the
    // first of equal scores wins; excluded candidates are skipped. -1 when
    // nothing is left.
    int FindBestMatchingShaderKeywordSet(const ShaderKeywordSet& wanted, const dynamic_array<ShaderKeywordSet>& candidates,
                                         const dynamic_array<ShaderKeywordSet>* excluded);

    class Program : public ThreadSharedObject
    {
    public:
        Program(int subProgramCapacity, ShaderType stage);
        ~Program() override;

        static Program* CreateForTests();
        // Built with the shader asset (ShaderParser.cpp); reference count 1.
        static Program* CreateFromParsedProgram(const ParserProgram& parsed, ShaderType stage, int gpuProgramID,
                                                PropertyNamesSet* names, const Shader* shader);
        static void operator delete(void* memory);

        // Keeps the variant unless its GPU program exists and cannot run
        // (the Null renderer keeps everything); a rejected variant is deleted
        // and its keywords remembered as unsupported.
        void AddSubProgram(SubProgram* subProgram);
        void AddSubProgramForTests(SubProgram* subProgram);

        bool IsSupported(const Shader* shader) const;
        void ComputeSupportsShadows();
        void MarkVariantAsUnsupported(const ShaderKeywordSet& keywords);
        void RemoveVariants(const dynamic_array<ShaderKeywordSet>& sets);

        SubProgram* FindBestMatchingSubProgram(const ShaderKeywordSet& keywords) const;
        SubProgram* GetMatchingSubProgram(Shader* shader, Pass* pass, const ShaderKeywordSet& wanted,
                                          ShaderKeywordSet& matched, ShaderSnippetResult& result);

        int GetSubProgramCount() const { return (int)m_SubPrograms.size(); }
        SubProgram* GetSubProgram(int index) const { return m_SubPrograms[index]; }
        const dynamic_array<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
        const dynamic_array<ShaderKeywordSet>& GetUnsupportedKeywordSets() const { return m_UnsupportedKeywordSets; }
        const ShaderVariantCache& GetVariantCache() const { return m_VariantCache; }
        int GetProgramID() const { return m_ProgramID; }
        void SetProgramID(int id) { m_ProgramID = id; }
        ShaderType GetStage() const { return m_Stage; }
        bool GetSupportsShadows() const { return m_SupportsShadows; }

    private:
        dynamic_array<SubProgram*> m_SubPrograms;
        dynamic_array<ShaderKeywordSet> m_KeywordSets;
        ShaderVariantCache m_VariantCache;
        int32_t m_ProgramID = -1;
        ShaderType m_Stage;
        dynamic_array<ShaderKeywordSet> m_UnsupportedKeywordSets;
        bool m_HasSubPrograms = false;
        bool m_SupportsShadows = false;
    };
}
