#include "Runtime/Shaders/GpuPrograms/GpuProgramLoader.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include <cstring>
#include <string>

namespace
{
    enum BindingKind : uint32_t
    {
        kBindingTexture = 0,
        kBindingConstantBuffer = 1,
        kBindingBuffer = 2,
    };

    // The sampler bits of a texture binding with all 24 set: no sampler of its own.
    const uint32_t kNoSeparateSampler = 0xFFFFFFu;

    // Walks an entry. Every bound is a count of bytes left, so no pointer is
    // ever formed past the end and no length can wrap; words are assembled
    // from single bytes since entries need not be aligned in memory.
    class EntryReader
    {
    public:
        EntryReader(const unsigned char* begin, const unsigned char* end)
            : m_Cursor(begin), m_Remaining(begin != nullptr && end > begin ? size_t(end - begin) : 0) {}

        bool ReadWord(uint32_t& value)
        {
            if (m_Remaining < 4)
                return false;
            value = uint32_t(m_Cursor[0]) | (uint32_t(m_Cursor[1]) << 8) | (uint32_t(m_Cursor[2]) << 16) |
                    (uint32_t(m_Cursor[3]) << 24);
            Advance(4);
            return true;
        }

        bool ReadWords(uint32_t* values, int count)
        {
            if (m_Remaining < size_t(count) * 4)
                return false;
            for (int i = 0; i < count; ++i)
                ReadWord(values[i]);
            return true;
        }

        // A length word, the text and its pad bytes, all of which must fit.
        bool ReadString(std::string& text)
        {
            uint32_t length;
            if (!ReadWord(length) || length > m_Remaining)
                return false;
            const uint64_t padded = (uint64_t(length) + 3) & ~uint64_t(3);
            if (padded > m_Remaining)
                return false;
            text.assign(reinterpret_cast<const char*>(m_Cursor), length);
            Advance(size_t(padded));
            return true;
        }

        // The code needs only its own bytes; missing pad bytes at the very
        // end surface at the next read.
        bool ReadCode(dynamic_array<uint8_t>& code)
        {
            uint32_t length;
            if (!ReadWord(length) || length > m_Remaining)
                return false;
            if (code.size() < length)
                code.resize_uninitialized(length);
            if (length != 0)
                memcpy(code.data(), m_Cursor, length);
            const uint64_t padded = (uint64_t(length) + 3) & ~uint64_t(3);
            Advance(padded < m_Remaining ? size_t(padded) : m_Remaining);
            return true;
        }

    private:
        void Advance(size_t count)
        {
            m_Cursor += count;
            m_Remaining -= count;
        }

        const unsigned char* m_Cursor;
        size_t m_Remaining;
    };

    bool ReadKeywords(EntryReader& reader, Prismal::ParserSubProgram& program)
    {
        uint32_t count;
        if (!reader.ReadWord(count))
            return false;
        std::string name;
        for (uint32_t i = 0; i < count; ++i)
        {
            // The text carries no terminator in the entry; the copy has one.
            if (!reader.ReadString(name))
                return false;
            program.m_Keywords.Enable(keywords::Create(name.c_str()));
        }
        return true;
    }

    bool ReadChannels(EntryReader& reader, Prismal::ParserSubProgram& program)
    {
        uint32_t sourceMask, count;
        if (!reader.ReadWord(sourceMask) || !reader.ReadWord(count))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t pair[2];
            if (!reader.ReadWords(pair, 2))
                return false;
            program.m_Channels.Bind(ShaderChannel(int32_t(pair[0])), VertexComponent(int32_t(pair[1])), false, nullptr);
        }
        // Bind keeps the channels it was given in m_TargetMap; the entry's
        // mask adds the channels the program reads without a binding.
        program.m_Channels.m_TargetMap |= sourceMask;
        return true;
    }

    bool ReadConstantBuffers(EntryReader& reader, Prismal::ParserSubProgram& program)
    {
        uint32_t bufferCount;
        if (!reader.ReadWord(bufferCount))
            return false;
        std::string name;
        for (uint32_t buffer = 0; buffer < bufferCount; ++buffer)
        {
            uint32_t size, paramCount;
            if (!reader.ReadString(name) || !reader.ReadWord(size))
                return false;
            // The first record holds the loose parameters; its name and size mean nothing.
            if (buffer != 0)
                program.SetConstBuffer(name.c_str(), int(size));
            if (!reader.ReadWord(paramCount))
                return false;
            for (uint32_t param = 0; param < paramCount; ++param)
            {
                enum { kType, kRows, kColumns, kIsMatrix, kReserved, kIndex, kFieldCount };
                uint32_t fields[kFieldCount];
                if (!reader.ReadString(name) || !reader.ReadWords(fields, kFieldCount))
                    return false;
                const ShaderParamType type = ShaderParamType(int32_t(fields[kType]));
                if (fields[kIsMatrix] != 0)
                    program.AddMatrixParam(type, int(fields[kIndex]), name, int(fields[kRows]));
                else
                    program.AddVectorParam(type, int(fields[kIndex]), int(fields[kColumns]), name);
            }
        }
        return true;
    }

    bool ReadBindings(EntryReader& reader, Prismal::ParserSubProgram& program)
    {
        uint32_t count;
        if (!reader.ReadWord(count))
            return false;
        std::string name;
        for (uint32_t i = 0; i < count; ++i)
        {
            enum { kKind, kSlot, kExtra, kFieldCount };
            uint32_t fields[kFieldCount];
            if (!reader.ReadString(name) || !reader.ReadWords(fields, kFieldCount))
                return false;
            const int slot = int(fields[kSlot]);
            switch (fields[kKind])
            {
                case kBindingTexture:
                {
                    const uint32_t dimension = fields[kExtra] & 0xFFu;
                    const uint32_t sampler = fields[kExtra] >> 8;
                    // Consumers index tables by the dimension.
                    if (dimension > uint32_t(kTexDimAny))
                        return false;
                    program.AddTextureParam(slot, name.c_str(), TextureDimension(dimension),
                                            sampler == kNoSeparateSampler ? -1 : int(sampler));
                    break;
                }
                case kBindingConstantBuffer:
                    program.BindCB(name.c_str(), slot);
                    break;
                case kBindingBuffer:
                    program.AddBufferParam(slot, name.c_str());
                    break;
                default:
                    // Kinds of later formats: read past.
                    break;
            }
        }
        return true;
    }

    bool ReadEntry(EntryReader& reader, Prismal::ParserSubProgram& program)
    {
        uint32_t header[5];
        if (!reader.ReadWord(header[0]) || header[0] != kGpuProgramEntryMagic)
            return false;
        // The type, then three words this loader does not interpret.
        if (!reader.ReadWords(header + 1, 4))
            return false;
        program.m_GpuProgramType = ShaderGpuProgramType(int32_t(header[1]));
        return ReadKeywords(reader, program) && reader.ReadCode(program.m_ProgramCode) &&
               ReadChannels(reader, program) && ReadConstantBuffers(reader, program) && ReadBindings(reader, program);
    }
}

ShaderGpuProgramType GetGpuProgramTypeFromData(const unsigned char* begin, const unsigned char* end)
{
    EntryReader reader(begin, end);
    uint32_t magic, type;
    if (!reader.ReadWord(magic) || magic != kGpuProgramEntryMagic || !reader.ReadWord(type))
        return kShaderGpuProgramUnknown;
    return ShaderGpuProgramType(int32_t(type));
}

Prismal::ParserSubProgram* LoadGpuProgramFromData(const unsigned char* begin, const unsigned char* end)
{
    // The record's constructor reserves room for the usual parameter counts.
    Prismal::ParserSubProgram* program = NORVO_NEW(Prismal::ParserSubProgram, kMemShader)();
    EntryReader reader(begin, end);
    if (!ReadEntry(reader, *program))
        NORVO_DELETE(program, kMemShader);
    return program;
}
