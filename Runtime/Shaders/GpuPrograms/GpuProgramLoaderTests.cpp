/*
 * Builds entries in memory, loads them through LoadGpuProgramFromData and checks the resulting
 * record, or that none results. FullEntry supplies an entry that one test checks value by value
 * and another cuts at each shorter length; other tests vary small entries or write raw words for
 * extreme lengths and counts. Load frees its copy of the bytes on return, so the checks read a
 * record that has outlived its input. CHECK records a failure and carries on, hence the guards
 * before a pointer is followed or a list indexed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramLoader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include <memory>

namespace
{
    typedef GpuProgramEntryBuilder Builder;

    // The loader allocates under kMemShader, so the record has to be released with NORVO_DELETE
    // and the same label. unique_ptr skips its deleter when the load gave null.
    struct ProgramDeleter
    {
        void operator()(Prismal::ParserSubProgram* program) const { NORVO_DELETE(program, kMemShader); }
    };
    typedef std::unique_ptr<Prismal::ParserSubProgram, ProgramDeleter> ProgramPtr;

    // Loads from a heap block of exactly the entry's size, so a read past
    // its end is an address-sanitizer report rather than a silent one.
    ProgramPtr Load(const std::vector<uint8_t>& bytes, size_t size)
    {
        std::unique_ptr<unsigned char[]> block(new unsigned char[size == 0 ? 1 : size]);
        // data() of an empty vector may be null, which memcpy must not be given even for zero
        // bytes.
        if (size != 0)
            memcpy(block.get(), bytes.data(), size);
        return ProgramPtr(LoadGpuProgramFromData(block.get(), block.get() + size));
    }
    ProgramPtr Load(const std::vector<uint8_t>& bytes) { return Load(bytes, bytes.size()); }

    // For a vector the loader passes columns on as the dimension: index 64 with 2 columns ends up
    // as m_Index 64 and m_Dim 2.
    Builder::Parameter Vector(const char* name, uint32_t index, uint32_t columns)
    {
        Builder::Parameter parameter;
        parameter.name = name;
        parameter.type = kShaderParamFloat;
        parameter.index = index;
        parameter.columns = columns;
        return parameter;
    }
    Builder::Parameter Matrix(const char* name, uint32_t index, uint32_t rows)
    {
        // The loader hands on only the row count of a matrix, so the 4 columns leave no trace in
        // the record; a nonzero isMatrix is what selects AddMatrixParam.
        Builder::Parameter parameter = Vector(name, index, 4);
        parameter.rows = rows;
        parameter.isMatrix = 1;
        return parameter;
    }

    // An entry with something in every field.
    Builder FullEntry()
    {
        Builder entry;
        entry.programType = kShaderGpuProgramGLCore41;
        entry.keywords = {"W45K"};
        entry.code = "void main() {}";  // 14 bytes: two pad bytes follow
        // TexCoord0 is in the mask but has no binding below, while Vertex is bound but absent from
        // the mask; the target map must end up with both bits.
        entry.sourceChannelMask = 1u << kShaderChannelTexCoord0;
        entry.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}};
        entry.constantBuffers = {{"$Globals", 0, {Vector("_Color", 0, 4), Matrix("_Rot", 16, 3)}},
                                 {"PerDraw", 128, {Vector("_Scale", 64, 2)}}};
        // A binding is name, kind, slot and extra word. Kinds 0, 1 and 2 occur once each, with
        // different slots so that a mix-up would show. 3 * 256 puts sampler 3 above the dimension
        // byte.
        entry.bindings = {{"_MainTex", 0, 1, 3 * 256 + kTexDimCUBE}, {"PerDraw", 1, 2, 0}, {"_Buf", 2, 5, 0}};
        return entry;
    }
}

SUITE(GpuProgramLoaderTests)
{
    TEST(EightBytes_GiveTheType_ButNoProgram)
    {
        Builder entry;
        entry.programType = kShaderGpuProgramGLCore41;
        std::vector<uint8_t> bytes = entry.Build();
        // Eight bytes hold the magic and the type, all that GetGpuProgramTypeFromData reads; the
        // loader wants three more header words and gives up there.
        bytes.resize(8);
        CHECK_EQUAL(kShaderGpuProgramGLCore41, GetGpuProgramTypeFromData(bytes.data(), bytes.data() + 8));
        CHECK(!Load(bytes));
        // Too short or the wrong magic: no type.
        CHECK_EQUAL(kShaderGpuProgramUnknown, GetGpuProgramTypeFromData(bytes.data(), bytes.data() + 7));
        // Words are little-endian, so this flips the lowest bit of the magic; the type word stays
        // intact yet must not be reported.
        bytes[0] ^= 1;
        CHECK_EQUAL(kShaderGpuProgramUnknown, GetGpuProgramTypeFromData(bytes.data(), bytes.data() + 8));
        CHECK(!Load(bytes));
        CHECK_EQUAL(kShaderGpuProgramUnknown, GetGpuProgramTypeFromData(nullptr, nullptr));
    }

    TEST(AllCountsZero_GiveAnEmptyRecord)
    {
        Builder entry;
        entry.programType = kShaderGpuProgramGLLegacy;
        // The shortest entry that loads is eleven words, 44 bytes: five of header, then keyword
        // count, code length, channel mask and the counts of channels, constant buffers and
        // bindings.
        ProgramPtr program = Load(entry.Build());
        CHECK(program);
        if (!program)
            return;
        CHECK_EQUAL(kShaderGpuProgramGLLegacy, program->m_GpuProgramType);
        // The loader does not set this index; -1 is what the record is constructed with.
        CHECK_EQUAL(-1, program->m_GpuProgramIndex);
        CHECK_EQUAL(0u, program->m_ProgramCode.size());
        CHECK_EQUAL(0, program->m_Keywords.CountEnabled());
        CHECK(program->m_VectorParams.empty() && program->m_MatrixParams.empty() && program->m_TextureParams.empty());
        CHECK(program->m_ConstantBuffers.empty() && program->m_BufferParams.empty() && program->m_ConstantBufferBindings.empty());
        CHECK_EQUAL(0u, program->m_Channels.m_SourceMap | program->m_Channels.m_TargetMap);
    }

    TEST(FullEntry_FillsEveryPartOfTheRecord)
    {
        ProgramPtr program = Load(FullEntry().Build());
        CHECK(program);
        if (!program)
            return;
        // Comparing the whole buffer also proves its size is 14: the two pad bytes are skipped,
        // not copied.
        CHECK_EQUAL(std::string("void main() {}"),
                    std::string(program->m_ProgramCode.begin(), program->m_ProgramCode.end()));
        // The keyword's four bytes are followed straight by the code length:
        // the name registered is exactly the four letters.
        ShaderKeywordSet expected;
        expected.Enable(keywords::Create("W45K"));
        CHECK_EQUAL(1, program->m_Keywords.CountEnabled());
        CHECK(program->m_Keywords == expected);

        // m_Map leads from vertex component to shader channel. The two masks differ in what a bit
        // means: a component in m_SourceMap, a channel in m_TargetMap.
        CHECK_EQUAL(int(kShaderChannelVertex), program->m_Channels.m_Map[kVertexCompVertex]);
        CHECK_EQUAL(1u << kVertexCompVertex, program->m_Channels.m_SourceMap);
        CHECK_EQUAL((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), program->m_Channels.m_TargetMap);

        // The first record's parameters are loose; the second opens a buffer.
        CHECK_EQUAL(1u, program->m_VectorParams.size());
        CHECK_EQUAL(1u, program->m_MatrixParams.size());
        if (program->m_VectorParams.size() == 1 && program->m_MatrixParams.size() == 1)
        {
            CHECK_EQUAL("_Color", program->m_VectorParams[0].m_Name);
            CHECK_EQUAL(4, program->m_VectorParams[0].m_Dim);
            CHECK_EQUAL("_Rot", program->m_MatrixParams[0].m_Name);
            CHECK_EQUAL(16, program->m_MatrixParams[0].m_Index);
            CHECK_EQUAL(3, program->m_MatrixParams[0].m_RowCount);
        }
        CHECK_EQUAL(1u, program->m_ConstantBuffers.size());
        if (program->m_ConstantBuffers.size() == 1)
        {
            const Prismal::ParserSubProgram::ConstantBuffer& buffer = program->m_ConstantBuffers[0];
            CHECK_EQUAL("PerDraw", buffer.m_Name);
            CHECK_EQUAL(128, buffer.m_Size);
            // AddVectorParam is not told a buffer; _Scale lands in PerDraw because SetConstBuffer
            // ran just before it.
            CHECK_EQUAL(1u, buffer.m_VectorParams.size());
            CHECK(buffer.m_MatrixParams.empty());
            if (buffer.m_VectorParams.size() == 1)
            {
                CHECK_EQUAL("_Scale", buffer.m_VectorParams[0].m_Name);
                CHECK_EQUAL(64, buffer.m_VectorParams[0].m_Index);
                CHECK_EQUAL(2, buffer.m_VectorParams[0].m_Dim);
            }
        }

        CHECK_EQUAL(1u, program->m_TextureParams.size());
        if (program->m_TextureParams.size() == 1)
        {
            CHECK_EQUAL("_MainTex", program->m_TextureParams[0].m_Name);
            CHECK_EQUAL(1, program->m_TextureParams[0].m_Index);
            CHECK_EQUAL(kTexDimCUBE, program->m_TextureParams[0].m_Dim);
            CHECK_EQUAL(3, program->m_TextureParams[0].m_SamplerIndex);
        }
        CHECK_EQUAL(1u, program->m_ConstantBufferBindings.size());
        CHECK_EQUAL(1u, program->m_BufferParams.size());
        if (program->m_ConstantBufferBindings.size() == 1 && program->m_BufferParams.size() == 1)
        {
            // PerDraw is in the record twice: m_ConstantBuffers holds its size and parameters,
            // this list its slot, 2.
            CHECK_EQUAL("PerDraw", program->m_ConstantBufferBindings[0].m_Name);
            CHECK_EQUAL(2, program->m_ConstantBufferBindings[0].m_Index);
            CHECK_EQUAL("_Buf", program->m_BufferParams[0].m_Name);
            CHECK_EQUAL(5, program->m_BufferParams[0].m_Index);
        }
    }

    TEST(ConstantBufferCount_OneMeansLooseOnly_TwoOpensOneBuffer)
    {
        Builder entry;
        entry.constantBuffers = {{"$Globals", 48, {Vector("_A", 0, 4), Vector("_B", 16, 1)}}};
        // The size of 48 must have no effect: with a count of one no buffer is opened and both
        // vectors stay loose.
        ProgramPtr loose = Load(entry.Build());
        entry.constantBuffers.push_back({"CB", 32, {Vector("_C", 0, 4), Matrix("_M", 16, 4)}});
        ProgramPtr buffered = Load(entry.Build());
        CHECK(loose && buffered);
        if (!loose || !buffered)
            return;
        CHECK_EQUAL(2u, loose->m_VectorParams.size());
        CHECK(loose->m_ConstantBuffers.empty());
        CHECK_EQUAL(2u, buffered->m_VectorParams.size());
        CHECK_EQUAL(1u, buffered->m_ConstantBuffers.size());
        if (buffered->m_ConstantBuffers.size() == 1)
        {
            CHECK_EQUAL("CB", buffered->m_ConstantBuffers[0].m_Name);
            CHECK_EQUAL(32, buffered->m_ConstantBuffers[0].m_Size);
            CHECK_EQUAL(1u, buffered->m_ConstantBuffers[0].m_VectorParams.size());
            CHECK_EQUAL(1u, buffered->m_ConstantBuffers[0].m_MatrixParams.size());
        }
    }

    TEST(TextureBindings_DecodeDimensionAndSampler_AndRefuseUnknownDimensions)
    {
        const struct
        {
            // The low 8 bits hold the dimension, the upper 24 the sampler.
            uint32_t extra;
            bool loads;
            TextureDimension dimension;
            // Upper bits of 0xFFFFFF mean no sampler and give -1. 0 is a real index, and 0xFFFFFE,
            // one below the marker, must come through unchanged. Refused rows never get as far as
            // comparing this.
            int sampler;
        } kCases[] = {
            {0xFFFFFF00u | kTexDim2D, true, kTexDim2D, -1},
            {3 * 256 + kTexDimCUBE, true, kTexDimCUBE, 3},
            {kTexDimAny, true, kTexDimAny, 0},
            {0xFFFFFE00u | kTexDim3D, true, kTexDim3D, 0xFFFFFE},
            {6, false, kTexDimNone, 0},
            {0xFF, false, kTexDimNone, 0},
        };
        for (const auto& row : kCases)
        {
            Builder entry;
            entry.bindings = {{"_T", 0, 7, row.extra}};
            ProgramPtr program = Load(entry.Build());
            CHECK_EQUAL(row.loads, bool(program));
            if (!program || !row.loads)
                continue;
            CHECK_EQUAL(1u, program->m_TextureParams.size());
            if (program->m_TextureParams.size() != 1)
                continue;
            CHECK_EQUAL(row.dimension, program->m_TextureParams[0].m_Dim);
            CHECK_EQUAL(row.sampler, program->m_TextureParams[0].m_SamplerIndex);
            CHECK_EQUAL(7, program->m_TextureParams[0].m_Index);
        }
    }

    TEST(UnknownBindingKind_IsReadPast_AndTheNextBindingCounts)
    {
        Builder entry;
        // Kind 3 is unknown. Taken for a texture, its extra word would be refused as dimension
        // 255. It has the same three words as the other kinds, so _Tex starts where the reader
        // expects it.
        entry.bindings = {{"_Later", 3, 9, 0xFFFFFFFFu}, {"_Tex", 0, 2, kTexDim2D}};
        std::vector<uint8_t> bytes = entry.Build();
        // Bytes after the last binding are ignored.
        bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE});
        ProgramPtr program = Load(bytes);
        CHECK(program);
        if (!program)
            return;
        CHECK_EQUAL(1u, program->m_TextureParams.size());
        if (program->m_TextureParams.size() == 1)
            CHECK_EQUAL("_Tex", program->m_TextureParams[0].m_Name);
        CHECK(program->m_BufferParams.empty() && program->m_ConstantBufferBindings.empty());
    }

    TEST(EveryShorterRange_IsMalformed)
    {
        const std::vector<uint8_t> bytes = FullEntry().Build();
        // Without this check the loop below would also pass for an entry that never loads at all.
        CHECK(Load(bytes));
        int loaded = 0;
        // Sizes run from 0 to one byte short. The last field read is the final binding's extra
        // word, so even the longest cut leaves that word incomplete.
        for (size_t size = 0; size < bytes.size(); ++size)
            loaded += Load(bytes, size) ? 1 : 0;
        CHECK_EQUAL(0, loaded);
    }

    TEST(CodeWithoutItsPadAtTheEnd_PassesTheCode_ThenFailsAtTheMask)
    {
        Builder entry;
        entry.code = "abcde";
        std::vector<uint8_t> bytes = entry.Build();
        // Magic, type, three words, K, N, then the five code bytes.
        const size_t codeEnd = 7 * 4 + 5;
        // At 33 bytes the code fits but its pad is gone: ReadCode takes what is left and succeeds,
        // and the mask then finds zero bytes.
        CHECK(!Load(bytes, codeEnd));
        CHECK(!Load(bytes, codeEnd + 3));
        CHECK(Load(bytes));
    }

    TEST(HugeLengthsAndCounts_AreRefusedWithoutReadingPastTheEnd)
    {
        typedef Builder B;
        std::vector<std::vector<uint8_t>> entries;
        // Six words: the header and a keyword count. The type stays 0, which the loader accepts,
        // so a refusal must come from what follows.
        auto header = [](uint32_t keywordCount) {
            std::vector<uint8_t> out;
            B::AppendWord(out, kGpuProgramEntryMagic);
            for (int i = 0; i < 4; ++i)
                B::AppendWord(out, 0);
            B::AppendWord(out, keywordCount);
            return out;
        };
        // Keyword lengths whose padded size wraps in 32 bits.
        for (uint32_t length : {0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x80000000u})
        {
            // 0xFFFFFFFD + 3 is 0 in 32 bits, so a padded size computed that way would seem to fit
            // the 16 bytes below. 0x80000000 does not wrap, but would be negative as a signed int.
            std::vector<uint8_t> out = header(1);
            B::AppendWord(out, length);
            out.insert(out.end(), 16, 'k');
            entries.push_back(out);
        }
        // A code length of the same kind.
        {
            // Code goes through ReadCode, which compares the length with the 16 bytes left before
            // it resizes, so no buffer of 4 GB is requested.
            std::vector<uint8_t> out = header(0);
            B::AppendWord(out, 0xFFFFFFFEu);
            out.insert(out.end(), 16, 'c');
            entries.push_back(out);
        }
        // Counts of billions over a few bytes: keywords, channel pairs,
        // constant buffers, parameters, bindings.
        entries.push_back(header(0xFFFFFFFFu));
        // Each turn writes a well-formed entry up to one count and puts the huge number there: 0
        // channel pairs, 1 constant buffers, 2 parameters, 3 bindings. The loader must stop at the
        // first element that does not fit.
        for (int field = 0; field < 4; ++field)
        {
            std::vector<uint8_t> out = header(0);
            B::AppendWord(out, 0);  // code length
            B::AppendWord(out, 0);  // channel mask
            if (field == 0)
            {
                B::AppendWord(out, 0x7FFFFFFFu);
                entries.push_back(out);
                continue;
            }
            B::AppendWord(out, 0);
            if (field == 1)
            {
                B::AppendWord(out, 0xFFFFFFFFu);
                entries.push_back(out);
                continue;
            }
            B::AppendWord(out, 1);
            B::AppendString(out, "cb");
            B::AppendWord(out, 0);
            B::AppendWord(out, field == 2 ? 0xFFFFFFFFu : 0);
            if (field == 3)
                B::AppendWord(out, 0xFFFFFFFFu);
            // The zeros let the first element's name read as an empty string, leaving four bytes.
            // Its words then fail, since a parameter needs 24 bytes and a binding 12.
            out.insert(out.end(), 8, 0);
            entries.push_back(out);
        }
        for (size_t i = 0; i < entries.size(); ++i)
            CHECK(!Load(entries[i]));
    }
}
