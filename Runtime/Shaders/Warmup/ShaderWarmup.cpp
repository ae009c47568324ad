/*
 * Chooses which pass and keyword set to draw for warmup and leaves the drawing to a callback. One
 * walker goes from a listed variant to a matching pass, while the other goes through the passes of
 * given shaders and takes the keyword sets from their programs. Both hand userData to the callback
 * untouched and return counts, which the summary printer can log for the second walker.
 */
#include "Runtime/Shaders/Warmup/ShaderWarmup.h"

#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PrismalModule.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Utilities/LogAssert.h"
#include <set>

using namespace Prismal;

namespace
{
    // Matches on light mode alone and returns the first hit whatever its kind, so a grab pass
    // found first ends the search and the caller then drops the variant. subShaderIndex is written
    // only on success.
    Pass* FindWarmupPass(IntShader& shader, int passType, int& subShaderIndex)
    {
        for (int i = 0; i < shader.GetSubShaderCount(); ++i)
        {
            SubShader& subShader = shader.GetSubShader(i);
            // Sub-shaders above the global LOD cap are not searched; an LOD equal to the cap still
            // is.
            if (subShader.GetLOD() > g_GlobalMaximumShaderLOD || subShader.GetValidPassCount() == 0)
                continue;
            for (int p = 0; p < subShader.GetValidPassCount(); ++p)
            {
                Pass* pass = subShader.GetPass(p);
                if (pass->GetState().GetLightMode() != passType)
                    continue;
                subShaderIndex = i;
                return pass;
            }
        }
        return nullptr;
    }
}

int WarmupShadersImpl(const ShaderVariantSet& variants, ResolveWarmupShaderFunc resolve, ShaderWarmupFunc draw, void* userData)
{
    int drawn = 0;
    for (const auto& entry : variants.GetShaders())
    {
        // A missing resolver counts the same as a shader that cannot be resolved: its variants are
        // skipped and not counted.
        IntShader* shader = resolve != nullptr ? resolve(entry.first) : nullptr;
        if (shader == nullptr || entry.second.variants.empty())
            continue;
        for (const VariantInfo& variant : entry.second.variants)
        {
            // AddVariant refuses such types, but a set can also be filled through
            // SetLoadedVariants, so the range is tested again before the search.
            if (!ShaderVariantSet::IsValidPassType(variant.passType))
                continue;
            int subShaderIndex = -1;
            Pass* pass = FindWarmupPass(*shader, variant.passType, subShaderIndex);
            if (pass == nullptr || pass->GetPassType() != Pass::kPassNormal)
                continue;
            draw(*shader, subShaderIndex, *pass, variant.keywords, userData);
            ++drawn;
        }
    }
    return drawn;
}

WarmupAllCounts WarmupAllShadersImpl(const std::vector<IntShader*>& shaders, ShaderWarmupFunc draw, void* userData)
{
    WarmupAllCounts counts;
    // Both sets live for the whole call, so a pass or program shared between sub-shaders or
    // between shaders is handled once.
    std::set<const Pass*> visitedPasses;
    std::set<const Program*> visitedPrograms;
    for (IntShader* shader : shaders)
    {
        if (shader == nullptr)
            continue;
        ++counts.shaders;
        for (int s = 0; s < shader->GetSubShaderCount(); ++s)
        {
            SubShader& subShader = shader->GetSubShader(s);
            for (int p = 0; p < subShader.GetValidPassCount(); ++p)
            {
                Pass* pass = subShader.GetPass(p);
                // The kind is tested first, so other kinds never enter the set; insert reports
                // false for a pass that was already seen.
                if (pass->GetPassType() != Pass::kPassNormal || !visitedPasses.insert(pass).second)
                    continue;
                Program* vertex = pass->GetState().GetProgram(kShaderVertex);
                Program* fragment = pass->GetState().GetProgram(kShaderFragment);
                Program* program = fragment;
                // The stage with more sub-programs supplies the keyword sets. With 3 vertex and 2
                // fragment the vertex program is used; with 2 and 2 the fragment program stays.
                if (vertex != nullptr && (fragment == nullptr || vertex->GetSubProgramCount() > fragment->GetSubProgramCount()))
                    program = vertex;
                if (program == nullptr)
                {
                    ++counts.combinations;
                    continue;
                }
                // A second pass with the same chosen program adds neither draws nor combinations.
                // The stage that was not chosen is not recorded.
                if (!visitedPrograms.insert(program).second)
                    continue;
                for (int v = 0; v < program->GetSubProgramCount(); ++v)
                {
                    draw(*shader, 0, *pass, program->GetSubProgram(v)->GetKeywords(), userData);
                    ++counts.combinations;
                }
            }
        }
    }
    return counts;
}

void PrintShaderWarmupSummary(const WarmupAllCounts& counts, double seconds)
{
    printf_console("Shader warmup: %i shaders %i combinations %.3fs\n", counts.shaders, counts.combinations, seconds);
}
