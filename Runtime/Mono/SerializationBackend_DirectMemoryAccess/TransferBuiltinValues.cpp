#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferBuiltinValues.h"

namespace
{
    const std::uint32_t kVectorLike = 0x200000;
    const std::uint32_t kColorMember = 0x1;
    const std::uint32_t kLayerMaskBits = 0x400001;

    const BuiltinMember kVector2Members[] = {{"x", 0, kMemberFloat, 0}, {"y", 4, kMemberFloat, 0}};
    const BuiltinMember kVector3Members[] = {{"x", 0, kMemberFloat, 0}, {"y", 4, kMemberFloat, 0}, {"z", 8, kMemberFloat, 0}};
    const BuiltinMember kVector4Members[] = {
        {"x", 0, kMemberFloat, 0}, {"y", 4, kMemberFloat, 0}, {"z", 8, kMemberFloat, 0}, {"w", 12, kMemberFloat, 0}};
    const BuiltinMember kRectMembers[] = {
        {"x", 0, kMemberFloat, 0}, {"y", 4, kMemberFloat, 0}, {"width", 8, kMemberFloat, 0}, {"height", 12, kMemberFloat, 0}};
    // Memory holds row r, column c at r + 4c; the stream goes row by row.
#define NORVO_MATRIX_MEMBER(r, c) {"e" #r #c, std::uint8_t(((r) + 4 * (c)) * 4), kMemberFloat, 0}
    const BuiltinMember kMatrixMembers[] = {
        NORVO_MATRIX_MEMBER(0, 0), NORVO_MATRIX_MEMBER(0, 1), NORVO_MATRIX_MEMBER(0, 2), NORVO_MATRIX_MEMBER(0, 3),
        NORVO_MATRIX_MEMBER(1, 0), NORVO_MATRIX_MEMBER(1, 1), NORVO_MATRIX_MEMBER(1, 2), NORVO_MATRIX_MEMBER(1, 3),
        NORVO_MATRIX_MEMBER(2, 0), NORVO_MATRIX_MEMBER(2, 1), NORVO_MATRIX_MEMBER(2, 2), NORVO_MATRIX_MEMBER(2, 3),
        NORVO_MATRIX_MEMBER(3, 0), NORVO_MATRIX_MEMBER(3, 1), NORVO_MATRIX_MEMBER(3, 2), NORVO_MATRIX_MEMBER(3, 3)};
#undef NORVO_MATRIX_MEMBER
    const BuiltinMember kBoundsMembers[] = {{"m_Center", 0, kMemberVector3, kVectorLike}, {"m_Extent", 12, kMemberVector3, kVectorLike}};
    const BuiltinMember kColorMembers[] = {{"r", 0, kMemberFloat, kColorMember},
                                           {"g", 4, kMemberFloat, kColorMember},
                                           {"b", 8, kMemberFloat, kColorMember},
                                           {"a", 12, kMemberFloat, kColorMember}};
    const BuiltinMember kColor32Members[] = {{"rgba", 0, kMemberByteWord, kColorMember}};
    const BuiltinMember kLayerMaskMembers[] = {{"m_Bits", 0, kMemberUInt32, kLayerMaskBits}};

#define NORVO_MEMBERS(table) table, int(sizeof(table) / sizeof(table[0]))
    const BuiltinLayout kLayouts[kMathValueKindCount] = {
        {"Vector2f", 8, 0, kVectorLike, NORVO_MEMBERS(kVector2Members), true, kLayoutPlain},
        {"Vector3f", 12, 0, kVectorLike, NORVO_MEMBERS(kVector3Members), true, kLayoutPlain},
        {"Vector4f", 16, 0, kVectorLike, NORVO_MEMBERS(kVector4Members), true, kLayoutPlain},
        {"Rectf", 16, 2, 0, NORVO_MEMBERS(kRectMembers), true, kLayoutPlain},
        {"Quaternionf", 16, 0, kVectorLike, NORVO_MEMBERS(kVector4Members), true, kLayoutPlain},
        {"Matrix4x4f", 64, 0, 0, NORVO_MEMBERS(kMatrixMembers), false, kLayoutPlain},
        {"AABB", 24, 0, 0, NORVO_MEMBERS(kBoundsMembers), true, kLayoutPlain},
        {"ColorRGBA", 16, 0, kVectorLike, NORVO_MEMBERS(kColorMembers), true, kLayoutPlain},
        {"ColorRGBA", 4, 2, 0, NORVO_MEMBERS(kColor32Members), true, kLayoutPlain},
        {"BitField", 4, 2, 0, NORVO_MEMBERS(kLayerMaskMembers), true, kLayoutLayerMask},
    };
#undef NORVO_MEMBERS

    void ReadStoredMember(SafeBinaryRead& reader, const BuiltinMember& member, char* address)
    {
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        const int result = reader.BeginTransfer(member.name, builtin_detail::MemberTypeName(member.kind), &converter, false);
        if (result == SafeBinaryRead::kNotFound)
            return;
        if (result > 0)
        {
            std::uint32_t word = 0;
            reader.ReadStoredValue(word);
            // The stored bytes of a colour word stay in their order, so the
            // reader's reversal is undone; a word not read keeps its value.
            if (member.kind == kMemberByteWord && reader.IsSwappingBytes())
                SwapEndianBytes(word);
            builtin_detail::Store(address, word);
        }
        else if (converter != nullptr)
        {
            converter(address, reader);
        }
        reader.EndTransfer();
    }
}

const BuiltinLayout& GetBuiltinLayout(MathValueKind kind)
{
    return kLayouts[kind];
}

namespace builtin_detail
{
    void WriteLayout(StreamedBinaryWrite<false>& writer, const BuiltinLayout& layout, const char* value)
    {
        CachedWriter& cache = writer.GetCachedWriter();
        if (layout.streamMatchesMemory)
        {
            cache.Write(value, static_cast<unsigned long>(layout.byteSize));
            return;
        }
        for (int i = 0; i < layout.memberCount; ++i)
        {
            const BuiltinMember& member = layout.members[i];
            if (member.kind == kMemberVector3)
                WriteLayout(writer, kLayouts[kMathVector3], value + member.offset);
            else
                cache.Write(value + member.offset, 4);
        }
    }

    template<bool kSwap>
    void ReadLayout(StreamedBinaryRead<kSwap>& reader, const BuiltinLayout& layout, char* value)
    {
        CachedReader& cache = reader.GetCachedReader();
        if (!kSwap && layout.streamMatchesMemory)
        {
            cache.Read(value, static_cast<unsigned long>(layout.byteSize));
            return;
        }
        for (int i = 0; i < layout.memberCount; ++i)
        {
            const BuiltinMember& member = layout.members[i];
            if (member.kind == kMemberVector3)
            {
                ReadLayout<kSwap>(reader, kLayouts[kMathVector3], value + member.offset);
                continue;
            }
            std::uint32_t word = 0;
            cache.Read(word);
            if (kSwap && member.kind != kMemberByteWord)
                SwapEndianBytes(word);
            Store(value + member.offset, word);
        }
    }

    template void ReadLayout<false>(StreamedBinaryRead<false>&, const BuiltinLayout&, char*);
    template void ReadLayout<true>(StreamedBinaryRead<true>&, const BuiltinLayout&, char*);

    void SafeReadLayoutMembers(SafeBinaryRead& reader, const BuiltinLayout& layout, char* value)
    {
        if (layout.version != 0)
            reader.SetVersion(layout.version);
        for (int i = 0; i < layout.memberCount; ++i)
        {
            const BuiltinMember& member = layout.members[i];
            if (member.kind != kMemberVector3)
            {
                ReadStoredMember(reader, member, value + member.offset);
                continue;
            }
            const int result = reader.BeginTransfer(member.name, kLayouts[kMathVector3].typeName, nullptr, true);
            if (result == SafeBinaryRead::kNotFound)
                continue;
            SafeReadLayoutMembers(reader, kLayouts[kMathVector3], value + member.offset);
            reader.EndTransfer();
        }
        if (layout.rule == kLayoutLayerMask && reader.IsOldVersion(1))
        {
            std::uint32_t bits = Load<std::uint32_t>(value);
            if ((bits & 0x20) != 0)
                Store(value, bits | 0xFFFF0000u);
        }
    }

    void DeclareLayout(ProxyTransfer& proxy, const BuiltinLayout& layout, const char* name, char* value, TransferMetaFlags flags)
    {
        proxy.BeginTransfer(name, layout.typeName, value, TransferMetaFlags(flags | layout.nodeFlags));
        if (layout.version != 0)
            proxy.SetVersion(layout.version);
        for (int i = 0; i < layout.memberCount; ++i)
        {
            const BuiltinMember& member = layout.members[i];
            if (member.kind == kMemberVector3)
            {
                DeclareLayout(proxy, kLayouts[kMathVector3], member.name, value + member.offset, TransferMetaFlags(member.metaFlags));
                continue;
            }
            proxy.BeginTransfer(member.name, MemberTypeName(member.kind), value + member.offset, TransferMetaFlags(member.metaFlags));
            proxy.SetByteSize(4);
            proxy.EndTransfer();
        }
        proxy.EndTransfer();
    }
}
