// Seeds of the GPU program entry loader: entries from the test builder that
// reach every field and binding kind, and hostile ones (lengths whose
// padding wraps, counts of billions over a few bytes, unknown dimensions).
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"

namespace
{
    typedef GpuProgramEntryBuilder Builder;

    Builder::Parameter Param(const char* name, uint32_t index, bool matrix)
    {
        Builder::Parameter parameter;
        parameter.name = name;
        parameter.index = index;
        parameter.isMatrix = matrix ? 1 : 0;
        parameter.rows = matrix ? 4 : 1;
        return parameter;
    }

    SeedBytes Header(uint32_t keywordCount)
    {
        SeedBytes out;
        Builder::AppendWord(out, 0x0C02C8A6u);
        Builder::AppendWord(out, 6);
        for (int i = 0; i < 3; ++i)
            Builder::AppendWord(out, 0);
        Builder::AppendWord(out, keywordCount);
        return out;
    }
}

void WriteGpuProgramEntrySeeds(SeedSet& seeds)
{
    Builder empty;
    seeds.AddValid("empty", empty.Build());

    Builder full;
    full.programType = 6;
    full.keywords = {"SHADOWS_SCREEN", "FOG_LINEAR", "ABCD"};
    full.code = "#version 150\nvoid main() { gl_Position = vec4(0.0); }\n";
    full.sourceChannelMask = 0x1B;
    full.channelBindings = {{0, 0}, {3, 4}, {2, 2}};
    full.constantBuffers = {{"$Globals", 96, {Param("_Color", 0, false), Param("_Matrix", 16, true)}},
                            {"PerDraw", 64, {Param("_Scale", 0, false)}},
                            {"PerCamera", 128, {Param("_View", 0, true)}}};
    full.bindings = {{"_MainTex", 0, 0, 0xFFFFFF02u}, {"_Cube", 0, 1, 3 * 256 + 4}, {"PerDraw", 1, 0, 0},
                     {"_Buffer", 2, 3, 0}, {"_Later", 7, 1, 0}};
    seeds.AddValid("full", full.Build());

    for (uint32_t length : {0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu})
    {
        SeedBytes out = Header(1);
        Builder::AppendWord(out, length);
        out.insert(out.end(), 12, 'k');
        seeds.AddHostile("keyword-length-" + std::to_string(length), out);
    }
    {
        SeedBytes out = Header(0);
        Builder::AppendWord(out, 0xFFFFFFFEu);
        out.insert(out.end(), 12, 'c');
        seeds.AddHostile("code-length-wraps", out);
    }
    seeds.AddHostile("keyword-count-huge", Header(0x7FFFFFFFu));
    {
        SeedBytes out = Header(0);
        for (uint32_t word : {0u, 0u, 0u, 1u})
            Builder::AppendWord(out, word);
        Builder::AppendString(out, "cb");
        Builder::AppendWord(out, 0);
        Builder::AppendWord(out, 0xFFFFFFFFu);
        seeds.AddHostile("parameter-count-huge", out);
    }
    Builder badDimension;
    badDimension.bindings = {{"_T", 0, 0, 0x06}};
    seeds.AddHostile("texture-dimension-6", badDimension.Build());
}
