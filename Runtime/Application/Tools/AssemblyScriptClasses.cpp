/*
 * Finds the classes of a game's assembly that derive from the engine's MonoBehaviour or
 * ScriptableObject by reading the metadata tables straight from the files' bytes.
 * ListAssemblyScriptClasses opens both files as Metadata, builds a Lineage over the engine's and
 * asks it for the kind of each top-level class that is neither interface nor generic. The format
 * stores no table offsets or row sizes, so Metadata computes them from the column layouts and
 * coded index lists here; one wrong entry would shift the tables after it. Lineage climbs base
 * classes by row within an assembly and by name from the game into the engine.
 */
#include "Runtime/Application/Tools/AssemblyScriptClasses.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace
{
    // The metadata tables up to the assembly references, the last one read.
    enum Table : int
    {
        kModule = 0x00,
        kTypeRef = 0x01,
        kTypeDef = 0x02,
        kField = 0x04,
        kMethodDef = 0x06,
        kParam = 0x08,
        kInterfaceImpl = 0x09,
        kMemberRef = 0x0A,
        kDeclSecurity = 0x0E,
        kStandAloneSig = 0x11,
        kEvent = 0x14,
        kProperty = 0x17,
        kModuleRef = 0x1A,
        kTypeSpec = 0x1B,
        kAssembly = 0x20,
        kAssemblyRef = 0x23,
        // The tables from here on have no entry in ColumnsOf. They are named because coded indexes
        // can point at them, so their row counts still help decide how wide those indexes are.
        kFile = 0x26,
        kExportedType = 0x27,
        kManifestResource = 0x28,
        kGenericParam = 0x2A,
        kMethodSpec = 0x2B,
        kGenericParamConstraint = 0x2C,
        // One slot for each bit of the 64-bit mask that says which tables a file holds.
        kTableCount = 0x40,
        // Holds the place of a tag that chooses no table, so that the tags after it keep their
        // positions.
        kNone = -1,
    };

    // The coded indexes: the tables a tag chooses, in tag order.
    enum Coded : int
    {
        kTypeDefOrRef,
        kHasConstant,
        kHasCustomAttribute,
        kHasFieldMarshal,
        kHasDeclSecurity,
        kMemberRefParent,
        kHasSemantics,
        kMethodDefOrRef,
        kMemberForwarded,
        kImplementation,
        kCustomAttributeType,
        kResolutionScope,
        kCodedCount,
    };

    struct CodedTables
    {
        // The low bits of a coded index hold the tag, the rest the row: with 2 tag bits, 13 is tag
        // 1 and row 3.
        int tagBits;
        std::vector<int> tables;
    };

    const CodedTables& TablesOf(Coded coded)
    {
        // Entries stand in the order of Coded and each list in the order of its tags, since both
        // are found by position. Leaving a table out of a list could make the index come out too
        // narrow whenever that table is the largest.
        static const CodedTables kCoded[kCodedCount] = {
            {2, {kTypeDef, kTypeRef, kTypeSpec}},
            {2, {kField, kParam, kProperty}},
            {5, {kMethodDef,        kField,        kTypeRef,
                 kTypeDef,          kParam,        kInterfaceImpl,
                 kMemberRef,        kModule,       kDeclSecurity,
                 kProperty,         kEvent,        kStandAloneSig,
                 kModuleRef,        kTypeSpec,     kAssembly,
                 kAssemblyRef,      kFile,         kExportedType,
                 kManifestResource, kGenericParam, kGenericParamConstraint,
                 kMethodSpec}},
            {1, {kField, kParam}},
            {2, {kTypeDef, kMethodDef, kAssembly}},
            {3, {kTypeDef, kTypeRef, kModuleRef, kMethodDef, kTypeSpec}},
            {1, {kEvent, kProperty}},
            {1, {kMethodDef, kMemberRef}},
            {1, {kField, kMethodDef}},
            {2, {kFile, kAssemblyRef, kExportedType}},
            {3, {kNone, kNone, kMethodDef, kMemberRef, kNone}},
            {2, {kModule, kModuleRef, kAssemblyRef, kTypeRef}},
        };
        return kCoded[coded];
    }

    // A column: a fixed width, a heap index, a table index or a coded index.
    struct Column
    {
        enum Kind
        {
            kFixed,
            kString,
            kGuid,
            kBlob,
            kIndex,
            kCodedIndex
        } kind;
        int value; // the width, the table or the coded index
    };

    // Shorthands for ColumnsOf. A fixed column carries its width in bytes; the heap columns carry
    // 0, as their width comes from the file's own flags.
    constexpr Column F(int width)
    {
        return {Column::kFixed, width};
    }
    constexpr Column S()
    {
        return {Column::kString, 0};
    }
    constexpr Column G()
    {
        return {Column::kGuid, 0};
    }
    constexpr Column B()
    {
        return {Column::kBlob, 0};
    }
    constexpr Column I(int table)
    {
        return {Column::kIndex, table};
    }
    constexpr Column C(Coded coded)
    {
        return {Column::kCodedIndex, coded};
    }

    // The columns of the tables 0x00 to 0x23, each table in its turn.
    const std::vector<Column>& ColumnsOf(int table)
    {
        // Indexed by table number, so tables whose contents are not wanted are laid out too: a
        // file may hold them, and their rows have to be stepped over to reach later ones. Value's
        // column numbers count along these lists from 0: in TypeDef 1 is the name, 2 the namespace
        // and 3 the base class; in AssemblyRef 6 is the name.
        static const std::vector<Column> kColumns[kAssemblyRef + 1] = {
            {F(2), S(), G(), G(), G()},                                   // Module
            {C(kResolutionScope), S(), S()},                              // TypeRef
            {F(4), S(), S(), C(kTypeDefOrRef), I(kField), I(kMethodDef)}, // TypeDef
            {I(kField)},                                                  // FieldPtr
            {F(2), S(), B()},                                             // Field
            {I(kMethodDef)},                                              // MethodPtr
            {F(4), F(2), F(2), S(), B(), I(kParam)},                      // MethodDef
            {I(kParam)},                                                  // ParamPtr
            {F(2), F(2), S()},                                            // Param
            {I(kTypeDef), C(kTypeDefOrRef)},                              // InterfaceImpl
            {C(kMemberRefParent), S(), B()},                              // MemberRef
            {F(2), C(kHasConstant), B()},                                 // Constant
            {C(kHasCustomAttribute), C(kCustomAttributeType), B()},       // CustomAttribute
            {C(kHasFieldMarshal), B()},                                   // FieldMarshal
            {F(2), C(kHasDeclSecurity), B()},                             // DeclSecurity
            {F(2), F(4), I(kTypeDef)},                                    // ClassLayout
            {F(4), I(kField)},                                            // FieldLayout
            {B()},                                                        // StandAloneSig
            {I(kTypeDef), I(kEvent)},                                     // EventMap
            {I(kEvent)},                                                  // EventPtr
            {F(2), S(), C(kTypeDefOrRef)},                                // Event
            {I(kTypeDef), I(kProperty)},                                  // PropertyMap
            {I(kProperty)},                                               // PropertyPtr
            {F(2), S(), B()},                                             // Property
            {F(2), I(kMethodDef), C(kHasSemantics)},                      // MethodSemantics
            {I(kTypeDef), C(kMethodDefOrRef), C(kMethodDefOrRef)},        // MethodImpl
            {S()},                                                        // ModuleRef
            {B()},                                                        // TypeSpec
            {F(2), C(kMemberForwarded), S(), I(kModuleRef)},              // ImplMap
            {F(4), I(kField)},                                            // FieldRVA
            {F(4), F(4)},                                                 // EncLog
            {F(4)},                                                       // EncMap
            {F(4), F(2), F(2), F(2), F(2), F(4), B(), S(), S()},          // Assembly
            {F(4)},                                                       // AssemblyProcessor
            {F(4), F(4), F(4)},                                           // AssemblyOS
            {F(2), F(2), F(2), F(2), F(4), B(), S(), S(), B()},           // AssemblyRef
        };
        return kColumns[table];
    }

    // TypeAttributes: the visibility (nested from 2 up) and interfaces.
    const std::uint32_t kVisibilityMask = 0x7;
    const std::uint32_t kInterface = 0x20;

    // One assembly's metadata, as its file holds it.
    class Metadata
    {
    public:
        // `role` names the file as the builder's messages do ("the scripts").
        bool Open(const std::string& path, const char* role, std::string& error)
        {
            // Binary mode matters: a newline translation would shift every offset used below.
            std::ifstream file(path, std::ios::binary);
            if (!file)
            {
                error = std::string(role) + " " + path + " could not be read";
                return false;
            }
            m_Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            // ReadTables sets the counts of the tables it finds and clears nothing, so one object
            // serves for one Open. After a failure the fields may be half filled and must not be
            // used.
            if (!ReadTables())
            {
                error = std::string(role) + " " + path + " cannot be read as an assembly";
                return false;
            }
            return true;
        }

        // Gives 0 for a table the file lacks, so a loop from row 1 to Rows does nothing for it.
        std::uint32_t Rows(int table) const { return m_Rows[size_t(table)]; }

        // A column of a row (rows count from 1).
        std::uint32_t Value(int table, std::uint32_t row, size_t column) const
        {
            // The row must be at least 1, as 0 means no row and would wrap here, and the table at
            // most kAssemblyRef, the last with a layout. Row 3 of a table at 1000 with 14-byte
            // rows starts at 1000 + 2 * 14 = 1028, and the widths of the columns before the wanted
            // one are added to that.
            size_t offset = m_TableOffsets[size_t(table)] + size_t(row - 1) * m_RowSizes[size_t(table)];
            const std::vector<Column>& columns = ColumnsOf(table);
            for (size_t i = 0; i < column; ++i)
                offset += WidthOf(columns[i]);
            return ReadWidth(offset, WidthOf(columns[column]));
        }

        std::string String(std::uint32_t index) const
        {
            const size_t at = m_Strings + index;
            if (index >= m_StringsSize || at >= m_Bytes.size())
                return std::string();
            const char* text = reinterpret_cast<const char*>(m_Bytes.data() + at);
            // The text ends at its zero byte. The limit is the nearer of the heap's end and the
            // file's end, so text without a zero byte stops there.
            return std::string(text, strnlen(text, std::min<size_t>(m_StringsSize - index, m_Bytes.size() - at)));
        }

        // A blob's bytes; empty when it is out of the heap.
        std::vector<std::uint8_t> Blob(std::uint32_t index) const
        {
            // A blob opens with its length in compressed form, and ReadCompressed moves `at` past
            // it to the first byte of data. Without a #Blob stream the heap size stays 0 and every
            // index gives an empty result.
            size_t at = m_Blobs + index;
            std::uint32_t length = 0;
            if (index >= m_BlobsSize || !ReadCompressed(at, length) || at + length > m_Bytes.size())
                return {};
            return std::vector<std::uint8_t>(m_Bytes.begin() + std::ptrdiff_t(at),
                                             m_Bytes.begin() + std::ptrdiff_t(at + length));
        }

        // The high bits of the first byte tell whether the number takes 1, 2 or 4 bytes, and the
        // bytes come most significant first, unlike the fields ReadWidth takes. The byte 08 gives
        // 8; 81 2C gives 1 * 256 + 44 = 300. `at` moves past the number on success and stays where
        // it was on failure.
        static bool ReadCompressed(const std::vector<std::uint8_t>& bytes, size_t& at, std::uint32_t& value)
        {
            if (at >= bytes.size())
                return false;
            const std::uint8_t first = bytes[at];
            if ((first & 0x80) == 0)
            {
                value = first;
                at += 1;
                return true;
            }
            if ((first & 0xC0) == 0x80)
            {
                if (at + 2 > bytes.size())
                    return false;
                value = (std::uint32_t(first & 0x3F) << 8) | bytes[at + 1];
                at += 2;
                return true;
            }
            if (at + 4 > bytes.size())
                return false;
            value = (std::uint32_t(first & 0x1F) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
                    (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
            at += 4;
            return true;
        }

    private:
        bool ReadCompressed(size_t& at, std::uint32_t& value) const { return ReadCompressed(m_Bytes, at, value); }

        // Little-endian: the bytes 2C 01 give 300. Past the end of the file the result is 0, which
        // cannot be told from a stored 0; Read is for callers that need to know. The width may be
        // 4 at most.
        std::uint32_t ReadWidth(size_t offset, size_t width) const
        {
            std::uint32_t value = 0;
            if (offset + width > m_Bytes.size())
                return 0;
            for (size_t i = 0; i < width; ++i)
                value |= std::uint32_t(m_Bytes[offset + i]) << (8 * i);
            return value;
        }

        // For the walk through the headers, where a 0 from beyond the file would pass for a real
        // offset or count. On failure `value` is not written.
        bool Read(size_t offset, size_t width, std::uint32_t& value) const
        {
            if (offset + width > m_Bytes.size())
                return false;
            value = ReadWidth(offset, width);
            return true;
        }

        // 65535 rows still fit a 2-byte index; 65536 need 4 bytes.
        size_t IndexWidth(int table) const { return table != kNone && Rows(table) > 0xFFFF ? 4 : 2; }

        size_t CodedWidth(Coded coded) const
        {
            const CodedTables& tables = TablesOf(coded);
            std::uint32_t most = 0;
            for (int table : tables.tables)
                if (table != kNone)
                    most = std::max(most, Rows(table));
            // The tag takes its bits out of the 16, so the largest table the index can reach sets
            // the width. With 2 tag bits the limit is 1 << 14 = 16384: 16383 rows give 2 bytes,
            // 16384 give 4.
            return most < (1u << (16 - tables.tagBits)) ? 2 : 4;
        }

        // Depends on m_HeapSizes and on the row counts, so ReadTables must have filled in both
        // before the first call.
        size_t WidthOf(const Column& column) const
        {
            switch (column.kind)
            {
                case Column::kFixed: return size_t(column.value);
                case Column::kString: return (m_HeapSizes & 0x01) != 0 ? 4 : 2;
                case Column::kGuid: return (m_HeapSizes & 0x02) != 0 ? 4 : 2;
                case Column::kBlob: return (m_HeapSizes & 0x04) != 0 ? 4 : 2;
                case Column::kIndex: return IndexWidth(column.value);
                case Column::kCodedIndex: return CodedWidth(Coded(column.value));
            }
            return 0;
        }

        // The file offset of a relative virtual address, through the
        // section table.
        bool FileOffset(std::uint32_t rva, size_t& offset) const
        {
            for (std::uint32_t i = 0; i < m_SectionCount; ++i)
            {
                // A section header takes 40 bytes; its sizes, address and file pointer lie at 8 to
                // 23.
                const size_t section = m_SectionTable + size_t(i) * 40;
                std::uint32_t virtualSize, virtualAddress, rawSize, rawPointer;
                if (!Read(section + 8, 4, virtualSize) || !Read(section + 12, 4, virtualAddress) ||
                    !Read(section + 16, 4, rawSize) || !Read(section + 20, 4, rawPointer))
                    return false;
                // Either size can be the larger: the raw one is rounded up to the file's
                // alignment, while the virtual one may count zero-filled space that the file does
                // not store.
                const std::uint32_t extent = std::max(virtualSize, rawSize);
                if (rva >= virtualAddress && rva < virtualAddress + extent)
                {
                    // With a section at address 0x2000 stored at 0x200, the address 0x2008 becomes
                    // 0x208.
                    offset = size_t(rawPointer) + (rva - virtualAddress);
                    return offset < m_Bytes.size();
                }
            }
            return false;
        }

        bool ReadTables()
        {
            // The portable executable's headers, then its runtime header's
            // metadata directory.
            std::uint32_t peOffset, signature, sections, optionalSize, magic;
            // The chain stops at the first failure, so peOffset is used only once it has been
            // read. It is stored at 0x3C, the last 4 bytes of the 0x40 asked for first.
            if (m_Bytes.size() < 0x40 || m_Bytes[0] != 'M' || m_Bytes[1] != 'Z' || !Read(0x3C, 4, peOffset) ||
                !Read(peOffset, 4, signature) || signature != 0x00004550 || !Read(peOffset + 6, 2, sections) ||
                !Read(peOffset + 20, 2, optionalSize))
                return false;
            // The signature's 4 bytes and the file header's 20 come before the optional header,
            // whose stored size then leads to the section table.
            const size_t optional = size_t(peOffset) + 24;
            if (!Read(optional, 2, magic) || (magic != 0x10B && magic != 0x20B))
                return false;
            m_SectionCount = sections;
            m_SectionTable = optional + optionalSize;
            // 0x20B marks the 64-bit form, whose wider fields put the directories 16 bytes further
            // on. The runtime header's is number 14, at 8 bytes each.
            const size_t directories = optional + (magic == 0x10B ? 96 : 112);
            std::uint32_t runtimeHeaderRVA, metadataRVA;
            size_t runtimeHeader, metadata;
            if (!Read(directories + 14 * 8, 4, runtimeHeaderRVA) || !FileOffset(runtimeHeaderRVA, runtimeHeader) ||
                !Read(runtimeHeader + 8, 4, metadataRVA) || !FileOffset(metadataRVA, metadata))
                return false;
            std::uint32_t rootSignature, versionLength, streamCount;
            if (!Read(metadata, 4, rootSignature) || rootSignature != 0x424A5342 ||
                !Read(metadata + 12, 4, versionLength))
                return false;
            // Past 16 bytes of fixed fields and the version text, whose length already includes
            // its padding, 2 bytes of flags come before the stream count.
            size_t at = metadata + 16 + versionLength + 2;
            if (!Read(at, 2, streamCount))
                return false;
            at += 2;
            size_t tables = 0;
            for (std::uint32_t i = 0; i < streamCount; ++i)
            {
                std::uint32_t offset, size;
                if (!Read(at, 4, offset) || !Read(at + 4, 4, size))
                    return false;
                const size_t nameAt = at + 8;
                size_t nameEnd = nameAt;
                while (nameEnd < m_Bytes.size() && m_Bytes[nameEnd] != 0)
                    ++nameEnd;
                if (nameEnd >= m_Bytes.size())
                    return false;
                const std::string name(reinterpret_cast<const char*>(m_Bytes.data() + nameAt), nameEnd - nameAt);
                // The name and its zero byte are padded to a multiple of 4: "#~" takes 3 bytes and
                // fills 4, "#Strings" takes 9 and fills 12.
                at = nameAt + ((nameEnd - nameAt + 1 + 3) & ~size_t(3));
                // Stream offsets count from the metadata's start; adding it turns them into file
                // offsets.
                if (name == "#~")
                    tables = metadata + offset;
                else if (name == "#Strings")
                {
                    m_Strings = metadata + offset;
                    m_StringsSize = size;
                }
                else if (name == "#Blob")
                {
                    m_Blobs = metadata + offset;
                    m_BlobsSize = size;
                }
            }
            std::uint32_t heapSizes, validLow, validHigh;
            // 0 stands for a stream that was not found. No found one can have it, as the metadata
            // cannot start at the file's first byte, where "MZ" is. A missing #Blob is let
            // through, and then only bases that are generic instances cannot be followed.
            if (tables == 0 || m_Strings == 0 || !Read(tables + 6, 1, heapSizes) || !Read(tables + 8, 4, validLow) ||
                !Read(tables + 12, 4, validHigh))
                return false;
            m_HeapSizes = heapSizes;
            const std::uint64_t valid = (std::uint64_t(validHigh) << 32) | validLow;
            at = tables + 24;
            // Counts are stored only for the tables whose bit is set, one after another. All 64
            // bits are walked, past kAssemblyRef too: stopping early would leave `at` short of the
            // first row and the later tables out of the coded widths.
            for (int table = 0; table < kTableCount; ++table)
            {
                if ((valid >> table & 1) == 0)
                    continue;
                std::uint32_t rows;
                if (!Read(at, 4, rows))
                    return false;
                m_Rows[size_t(table)] = rows;
                at += 4;
            }
            // Some writers put four bytes of their own after the counts.
            if ((heapSizes & 0x40) != 0)
                at += 4;
            // Has to wait until all counts are known, because a row's width can depend on a later
            // table: a TypeRef row holds an index that may point into AssemblyRef. The tables lie
            // end to end, so each one starts where the rows before it stop.
            for (int table = 0; table <= kAssemblyRef; ++table)
            {
                size_t rowSize = 0;
                for (const Column& column : ColumnsOf(table))
                    rowSize += WidthOf(column);
                m_TableOffsets[size_t(table)] = at;
                m_RowSizes[size_t(table)] = rowSize;
                at += rowSize * Rows(table);
            }
            // Refuses a file cut short: the counted rows of all the tables laid out here must fit
            // in it.
            return at <= m_Bytes.size();
        }

        std::vector<std::uint8_t> m_Bytes;
        std::uint32_t m_SectionCount = 0;
        size_t m_SectionTable = 0;
        // File offsets, here and in m_Blobs, with 0 until the stream is found.
        size_t m_Strings = 0;
        std::uint32_t m_StringsSize = 0;
        size_t m_Blobs = 0;
        std::uint32_t m_BlobsSize = 0;
        std::uint32_t m_HeapSizes = 0;
        std::array<std::uint32_t, kTableCount> m_Rows = {};
        // These two stop at kAssemblyRef, while m_Rows has a slot for every possible table.
        std::array<size_t, kAssemblyRef + 1> m_TableOffsets = {};
        std::array<size_t, kAssemblyRef + 1> m_RowSizes = {};
    };

    enum class Kind
    {
        // Also the answer when a base class cannot be followed, so such a class is left out of the
        // list without an error.
        kOther,
        kBehaviour,
        kScriptableObject
    };

    // What a class of the game's or the engine's assembly derives from.
    class Lineage
    {
    public:
        // Keeps a reference: the engine's Metadata must be open by now and must outlive this
        // object.
        explicit Lineage(const Metadata& engine) : m_Engine(engine)
        {
            // A nested type carries no namespace of its own and is entered under its bare name.
            // Where two rows share a full name, the later one stays.
            for (std::uint32_t row = 1; row <= engine.Rows(kTypeDef); ++row)
                m_EngineTypes[FullName(engine, row)] = row;
        }

        static std::string FullName(const Metadata& assembly, std::uint32_t typeDef)
        {
            // KindOfBase joins namespace and name in the same way to look a type up in
            // m_EngineTypes, so the two forms must stay alike.
            const std::string nameSpace = assembly.String(assembly.Value(kTypeDef, typeDef, 2));
            const std::string name = assembly.String(assembly.Value(kTypeDef, typeDef, 1));
            return nameSpace.empty() ? name : nameSpace + "." + name;
        }

        Kind KindOf(const Metadata& assembly, std::uint32_t typeDef, int depth = 0) const
        {
            // A chain longer than any real one is a loop.
            if (typeDef == 0 || typeDef > assembly.Rows(kTypeDef) || depth > 64)
                return Kind::kOther;
            // Compared by address, so the engine must be passed as the very object the constructor
            // was given. The two names count only there: a game class that calls itself
            // NorvoEngine.MonoBehaviour is judged by its base like any other.
            if (&assembly == &m_Engine)
            {
                const std::string name = FullName(assembly, typeDef);
                if (name == "NorvoEngine.MonoBehaviour")
                    return Kind::kBehaviour;
                if (name == "NorvoEngine.ScriptableObject")
                    return Kind::kScriptableObject;
            }
            // Column 3 is the base class's coded index. The depth grows here, by one for each
            // class climbed.
            return KindOfBase(assembly, assembly.Value(kTypeDef, typeDef, 3), depth + 1);
        }

    private:
        // A TypeDefOrRef coded index: a class of the same assembly, one
        // another assembly names (the engine's are followed) or a generic
        // instance (its generic class is).
        Kind KindOfBase(const Metadata& assembly, std::uint32_t coded, int depth) const
        {
            const std::uint32_t tag = coded & 3;
            const std::uint32_t row = coded >> 2;
            // Row 0 is how a class without a base is stored, which ends the climb.
            if (row == 0)
                return Kind::kOther;
            if (tag == 0)
                return KindOf(assembly, row, depth);
            if (tag == 1 && row <= assembly.Rows(kTypeRef))
            {
                const std::uint32_t scope = assembly.Value(kTypeRef, row, 0);
                const std::uint32_t scopeRow = scope >> 2;
                // Scope tag 2 is an assembly reference, whose name is in column 6. A base from an
                // assembly other than NorvoEngine, or one nested in another type, counts as
                // kOther.
                if ((scope & 3) != 2 || scopeRow == 0 || scopeRow > assembly.Rows(kAssemblyRef) ||
                    assembly.String(assembly.Value(kAssemblyRef, scopeRow, 6)) != "NorvoEngine")
                    return Kind::kOther;
                const std::string nameSpace = assembly.String(assembly.Value(kTypeRef, row, 2));
                const std::string name = assembly.String(assembly.Value(kTypeRef, row, 1));
                const auto found = m_EngineTypes.find(nameSpace.empty() ? name : nameSpace + "." + name);
                // Row numbers mean nothing across assemblies, so the name finds the engine's row,
                // and the climb goes on from there in the engine's own tables.
                return found != m_EngineTypes.end() ? KindOf(m_Engine, found->second, depth) : Kind::kOther;
            }
            if (tag == 2 && row <= assembly.Rows(kTypeSpec))
            {
                // GENERICINST, CLASS, then the generic class's coded index.
                const std::vector<std::uint8_t> signature = assembly.Blob(assembly.Value(kTypeSpec, row, 0));
                // Starts after the two marker bytes. In 15 12 08 the number 8 is tag 0 and row 2,
                // so the generic class is the second TypeDef of the same assembly. The type
                // arguments that follow have no bearing on the kind and are not read.
                size_t at = 2;
                std::uint32_t generic = 0;
                if (signature.size() < 3 || signature[0] != 0x15 || signature[1] != 0x12 ||
                    !Metadata::ReadCompressed(signature, at, generic))
                    return Kind::kOther;
                return KindOfBase(assembly, generic, depth);
            }
            return Kind::kOther;
        }

        const Metadata& m_Engine;
        std::map<std::string, std::uint32_t> m_EngineTypes;
    };
}

bool ListAssemblyScriptClasses(const std::string& gameAssembly, const std::string& engineAssembly,
                               std::vector<AssemblyScriptClass>& classes, std::string& error)
{
    // Cleared before anything can fail, so a false return leaves the list empty. The engine's file
    // is opened only after the game's was read, so `error` tells of the first failure.
    classes.clear();
    Metadata game;
    Metadata engine;
    if (!game.Open(gameAssembly, "the scripts", error) || !engine.Open(engineAssembly, "the engine assembly", error))
        return false;
    const Lineage lineage(engine);
    for (std::uint32_t row = 1; row <= game.Rows(kTypeDef); ++row)
    {
        const std::uint32_t flags = game.Value(kTypeDef, row, 0);
        const std::string name = game.String(game.Value(kTypeDef, row, 1));
        // Visibility 0 and 1 are non-public and public top-level classes, and both are listed. The
        // backquote marks a generic definition, as in Pool`1; a plain class that derives from an
        // instance of one is still kept, since KindOfBase follows it to the generic class.
        if ((flags & kVisibilityMask) >= 2 || (flags & kInterface) != 0 || name.find('`') != std::string::npos)
            continue;
        const Kind kind = lineage.KindOf(game, row);
        if (kind == Kind::kOther)
            continue;
        AssemblyScriptClass found;
        found.nameSpace = game.String(game.Value(kTypeDef, row, 2));
        found.name = name;
        // kOther has been passed over above, so false here means a MonoBehaviour.
        found.scriptableObject = kind == Kind::kScriptableObject;
        classes.push_back(found);
    }
    return true;
}
