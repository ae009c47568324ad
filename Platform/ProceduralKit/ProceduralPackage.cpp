/*
 * Turns a procedural package into its stored bytes and back. Reading is a forward walk: one
 * bounds-checked cursor is passed down through the graph, input, output and mapping readers, and
 * the first failure stops the walk and leaves its reason in the cursor. The result is built aside
 * and handed over only when the whole walk has succeeded. The writer puts the fields out in the
 * order the readers take them, without checking them, so a change to a record has to be made on
 * both sides and in the least record sizes.
 */
#include "Platform/ProceduralKit/ProceduralPackage.h"

#include <cstring>

namespace ProceduralKit
{
    namespace
    {
        // Least stored bytes of an input and an output record (empty names).
        constexpr size_t kLeastInputBytes = 4 + 4 + 4 + 16;
        // The linked uid and the flags add 8 bytes: 28 + 8 = 36.
        constexpr size_t kLeastLinkedInputBytes = kLeastInputBytes + 8;
        constexpr size_t kLeastOutputBytes = 4 + 4 + 4 + 4;
        // The linked uid and the mapped word add 8 bytes: 16 + 8 = 24. The channel sources are not
        // counted, since an output that is not mapped stores none.
        constexpr size_t kLeastLinkedOutputBytes = kLeastOutputBytes + 4 + 4;
        // An empty graph still stores its name length, input count and output count.
        constexpr size_t kLeastGraphBytes = 4 + 4 + 4;

        // A cursor over bytes it does not own, which must outlive it. m_Offset moves only after a
        // check against the bytes left, so it stays at or below m_Size and m_Size - m_Offset
        // cannot wrap.
        class PackageReader
        {
        public:
            PackageReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

            bool ReadU32(uint32_t& value)
            {
                if (m_Size - m_Offset < 4)
                    return Fail("the package ends inside a value");
                // Built byte by byte, so neither the host's byte order nor the alignment of
                // m_Bytes matters: 50 52 50 4B reads as 0x4B505250.
                value = uint32_t(m_Bytes[m_Offset]) | (uint32_t(m_Bytes[m_Offset + 1]) << 8) |
                        (uint32_t(m_Bytes[m_Offset + 2]) << 16) | (uint32_t(m_Bytes[m_Offset + 3]) << 24);
                m_Offset += 4;
                return true;
            }
            bool ReadFloat(float& value)
            {
                uint32_t bits = 0;
                if (!ReadU32(bits))
                    return false;
                // Copies the bit pattern as it is, so infinities and NaN get through; code that
                // uses the floats has to cope with them.
                std::memcpy(&value, &bits, 4);
                return true;
            }
            bool ReadString(std::string& text)
            {
                uint32_t length = 0;
                if (!ReadU32(length))
                    return false;
                if (length > kMaxNameBytes)
                    return Fail("a name is longer than 1024 bytes");
                if (m_Size - m_Offset < length)
                    return Fail("the package ends inside a name");
                // The length comes from the package and not from a terminator, so a name may be
                // empty or hold zero bytes.
                text.assign(reinterpret_cast<const char*>(m_Bytes + m_Offset), length);
                m_Offset += length;
                return true;
            }
            // A count whose records cannot fit in the bytes left is refused.
            bool ReadCount(uint32_t& count, size_t leastRecordBytes, const char* what)
            {
                if (!ReadU32(count))
                    return false;
                // The product is taken in 64 bits so that a huge count cannot wrap to a small one.
                // With 100 bytes left and 28-byte inputs, 3 passes (84) and 4 is refused (112).
                // Callers resize their vectors by the count right after this check.
                if (uint64_t(count) * leastRecordBytes > m_Size - m_Offset)
                    return Fail(std::string("the ") + what + " count is larger than the package");
                return true;
            }
            bool Fail(const std::string& reason)
            {
                // The first reason is kept, as it is the closest to the damage. Returning false
                // lets a caller fail and return in one statement.
                if (m_Error.empty())
                    m_Error = reason;
                return false;
            }
            bool AtEnd() const { return m_Offset == m_Size; }
            const std::string& GetError() const { return m_Error; }

        private:
            const uint8_t* m_Bytes;
            size_t m_Size;
            size_t m_Offset = 0;
            std::string m_Error;
        };

        // Reads one input record. The identifier comes first, so a later failure can name the
        // input.
        bool ReadInput(PackageReader& reader, bool linked, ProceduralInput& input)
        {
            if (!reader.ReadString(input.identifier) || !reader.ReadU32(input.uid))
                return false;
            if (linked && (!reader.ReadU32(input.linkedUid) || !reader.ReadU32(input.flags)))
                return false;
            // The plain form stores one uid; copying it gives linkedUid a meaning in both forms.
            if (!linked)
                input.linkedUid = input.uid;
            if (!reader.ReadU32(input.type))
                return false;
            if (!IsKnownInputType(input.type))
                return reader.Fail("input \"" + input.identifier + "\" has an unknown type");
            // Four components are stored whatever the type, so a one-component input takes the
            // same 16 bytes as a float4.
            for (float& component : input.defaultValue)
            {
                if (!reader.ReadFloat(component))
                    return false;
            }
            return true;
        }

        // Reads the tail of a linked output. A mapped word of 0 ends the record there, and the
        // mapping keeps its defaults.
        bool ReadMapping(PackageReader& reader, ProceduralOutput& output)
        {
            uint32_t mapped = 0;
            if (!reader.ReadU32(mapped))
                return false;
            if (mapped > 1)
                return reader.Fail("output \"" + output.identifier + "\" has a damaged channel mapping");
            output.mapped = mapped == 1;
            if (!output.mapped)
                return true;
            for (ProceduralChannelSource& source : output.mapping.channels)
            {
                if (!reader.ReadU32(source.outputUid) || !reader.ReadU32(source.outputChannel) || !reader.ReadU32(source.channel) ||
                    !reader.ReadFloat(source.levelMin) || !reader.ReadFloat(source.levelMax))
                    return false;
                // Both values select a channel when the pixel is computed, so their range is
                // settled here.
                if (source.outputChannel > kChannelLuminance || source.channel > 3)
                    return reader.Fail("output \"" + output.identifier + "\" has a damaged channel mapping");
            }
            if (!reader.ReadU32(output.mapping.levelsUsed))
                return false;
            if (output.mapping.levelsUsed > 1)
                return reader.Fail("output \"" + output.identifier + "\" has a damaged channel mapping");
            return true;
        }

        bool ReadOutput(PackageReader& reader, bool linked, ProceduralOutput& output)
        {
            if (!reader.ReadString(output.identifier) || !reader.ReadU32(output.uid))
                return false;
            if (linked && !reader.ReadU32(output.linkedUid))
                return false;
            if (!linked)
                output.linkedUid = output.uid;
            if (!reader.ReadU32(output.format) || !reader.ReadU32(output.channel))
                return false;
            if (!IsKnownOutputFormat(output.format))
                return reader.Fail("output \"" + output.identifier + "\" has an unknown format");
            if (output.channel > kChannelLuminance)
                return reader.Fail("output \"" + output.identifier + "\" has an unknown channel");
            // A plain output ends at its channel and keeps mapped at false.
            return !linked || ReadMapping(reader, output);
        }

        bool ReadGraph(PackageReader& reader, bool linked, ProceduralGraph& graph)
        {
            uint32_t count = 0;
            if (!reader.ReadString(graph.name) ||
                !reader.ReadCount(count, linked ? kLeastLinkedInputBytes : kLeastInputBytes, "input"))
                return false;
            // Cannot grow out of proportion to the package, because ReadCount has already bounded
            // the count. The records are then filled in place.
            graph.inputs.resize(count);
            for (ProceduralInput& input : graph.inputs)
            {
                if (!ReadInput(reader, linked, input))
                    return false;
            }
            if (!reader.ReadCount(count, linked ? kLeastLinkedOutputBytes : kLeastOutputBytes, "output"))
                return false;
            graph.outputs.resize(count);
            for (ProceduralOutput& output : graph.outputs)
            {
                if (!ReadOutput(reader, linked, output))
                    return false;
            }
            return true;
        }

        void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
        {
            // Lowest byte first, the order ReadU32 expects.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(uint8_t(value >> shift));
        }
        void PutFloat(std::vector<uint8_t>& bytes, float value)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, 4);
            PutU32(bytes, bits);
        }
        // The length is not held to kMaxNameBytes here. The caller has to keep names within it, or
        // ReadString will refuse the package.
        void PutString(std::vector<uint8_t>& bytes, const std::string& text)
        {
            PutU32(bytes, uint32_t(text.size()));
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
    }

    bool IsKnownOutputFormat(uint32_t format)
    {
        return format <= 3 || format == 7 || format == 11 || format == 17;
    }

    bool IsKnownInputType(uint32_t type)
    {
        // Relies on the enum's numbering: 6 and 7 fall into the gap between kInputImage (5) and
        // kInputInteger2 (8).
        return type <= kInputImage || (type >= kInputInteger2 && type <= kInputInteger4);
    }

    bool ReadProceduralPackage(const void* bytes, size_t size, ProceduralPackage& package, std::string& error)
    {
        package = ProceduralPackage();
        // A null pointer with size 0 goes on and fails at the magic, with the reason that the
        // package ends inside a value.
        if (bytes == nullptr && size != 0)
        {
            error = "no package bytes";
            return false;
        }
        if (size > kMaxPackageBytes)
        {
            error = "the package is larger than 64 MiB";
            return false;
        }
        PackageReader reader(static_cast<const uint8_t*>(bytes), size);
        uint32_t magic = 0, version = 0, count = 0;
        // From here ok carries the state: once it is false, the && chains skip the remaining
        // reads, so the cursor does not move past the point of failure.
        bool ok = reader.ReadU32(magic);
        if (ok && magic != kPackageMagic && magic != kLinkedMagic)
            ok = reader.Fail("not a procedural package");
        const bool linked = magic == kLinkedMagic;
        ok = ok && reader.ReadU32(version);
        if (ok && version != kFormatVersion)
            ok = reader.Fail("unsupported package version " + std::to_string(version));
        ok = ok && reader.ReadCount(count, kLeastGraphBytes, "graph");
        // Filled apart from the caller's package, which therefore stays empty if a later graph
        // turns out to be damaged.
        ProceduralPackage read;
        read.linked = linked;
        if (ok)
        {
            read.graphs.resize(count);
            for (ProceduralGraph& graph : read.graphs)
            {
                // The assignment is intended: ok has to hold the failure after the loop is left.
                if (!(ok = ReadGraph(reader, linked, graph)))
                    break;
            }
        }
        // The counts must account for every byte, so a package with anything appended is refused.
        if (ok && !reader.AtEnd())
            ok = reader.Fail("bytes follow the last graph");
        if (!ok)
        {
            error = reader.GetError();
            return false;
        }
        package = std::move(read);
        return true;
    }

    // The plain form leaves out linked uids, input flags and mappings, so writing a linked package
    // with its flag cleared loses them.
    std::vector<uint8_t> WriteProceduralPackage(const ProceduralPackage& package)
    {
        std::vector<uint8_t> bytes;
        PutU32(bytes, package.linked ? kLinkedMagic : kPackageMagic);
        PutU32(bytes, kFormatVersion);
        PutU32(bytes, uint32_t(package.graphs.size()));
        for (const ProceduralGraph& graph : package.graphs)
        {
            PutString(bytes, graph.name);
            PutU32(bytes, uint32_t(graph.inputs.size()));
            for (const ProceduralInput& input : graph.inputs)
            {
                PutString(bytes, input.identifier);
                PutU32(bytes, input.uid);
                if (package.linked)
                {
                    // These two sit between uid and type, where ReadInput looks for them.
                    PutU32(bytes, input.linkedUid);
                    PutU32(bytes, input.flags);
                }
                PutU32(bytes, input.type);
                for (float component : input.defaultValue)
                    PutFloat(bytes, component);
            }
            PutU32(bytes, uint32_t(graph.outputs.size()));
            for (const ProceduralOutput& output : graph.outputs)
            {
                PutString(bytes, output.identifier);
                PutU32(bytes, output.uid);
                if (package.linked)
                    PutU32(bytes, output.linkedUid);
                PutU32(bytes, output.format);
                PutU32(bytes, output.channel);
                if (!package.linked)
                    continue;
                PutU32(bytes, output.mapped ? 1u : 0u);
                // Nothing follows the 0 word, which matches the early return in ReadMapping.
                if (!output.mapped)
                    continue;
                for (const ProceduralChannelSource& source : output.mapping.channels)
                {
                    PutU32(bytes, source.outputUid);
                    PutU32(bytes, source.outputChannel);
                    PutU32(bytes, source.channel);
                    PutFloat(bytes, source.levelMin);
                    PutFloat(bytes, source.levelMax);
                }
                PutU32(bytes, output.mapping.levelsUsed);
            }
        }
        return bytes;
    }
}
