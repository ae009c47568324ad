/*
 * Packs a view ID into 16 or 32 bits and restores it. Write picks the shortest form that fits and
 * marks it with leading bits, which Read tests in the same order: long or short, a wide bit in the
 * long form only, then allocated or scene. The field widths on both sides must agree, or
 * everything read after the ID would shift.
 */
#include "Runtime/Network/NetworkViewID.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>

namespace
{
void WriteField(legacynet::BitStream& stream, unsigned value, unsigned bits)
{
    // Lowest byte first, so a 10-bit field takes the whole first byte and two bits of the second:
    // 1000 becomes 232 and 3.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    stream.WriteBits(bytes, bits);
}

unsigned ReadField(legacynet::BitStream& stream, unsigned bits)
{
    // Zeroed because a short field fills only some of the bytes, yet all four go into the result.
    unsigned char bytes[4] = {};
    stream.ReadBits(bytes, bits);
    return unsigned(bytes[0]) | unsigned(bytes[1]) << 8 | unsigned(bytes[2]) << 16 | unsigned(bytes[3]) << 24;
}
}

bool NetworkViewID::HasPackedForm() const
{
    // The level prefix counts only for scene IDs; Write does not send it for allocated ones.
    if (m_Type != kAllocatedType)
        return m_ID <= kMaxLongSceneID && m_LevelPrefix <= kMaxLongLevelPrefix;
    return m_ID <= kMaxLongAllocatedID;
}

void NetworkViewID::Write(legacynet::BitStream& stream) const
{
    if (!HasPackedForm())
    {
        ErrorString("Network view ID " + ToString() + " is out of range and is sent as unassigned");
        // Recurses once at most: the unassigned ID is allocated ID 0, which fits the short form.
        GetUnassignedViewID().Write(stream);
        return;
    }
    if (m_Type != kAllocatedType)
    {
        if (m_ID <= kMaxShortSceneID && m_LevelPrefix <= kMaxShortLevelPrefix)
        {
            stream.Write0();
            stream.Write0();
            WriteField(stream, m_LevelPrefix, 4);
            WriteField(stream, m_ID, 10);
        }
        else
        {
            stream.Write1();
            stream.Write0();
            stream.Write0();
            WriteField(stream, m_LevelPrefix, 15);
            WriteField(stream, m_ID, 14);
        }
        return;
    }
    if (m_ID <= kMaxShortAllocatedID)
    {
        stream.Write0();
        stream.Write1();
        WriteField(stream, m_ID, 14);
    }
    else
    {
        stream.Write1();
        stream.Write0();
        stream.Write1();
        WriteField(stream, m_ID, 29);
    }
}

bool NetworkViewID::Read(legacynet::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false;
    stream.ReadBit(longForm);
    unsigned size = 16;
    if (longForm)
    {
        bool wide = false;
        stream.ReadBit(wide);
        // Two bits are consumed by now, so 30 more complete the 32-bit form.
        if (stream.GetNumberOfUnreadBits() < (wide ? 62u : 30u))
            return false;
        size = wide ? 64 : 32;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    m_Type = allocated ? kAllocatedType : kSceneType;
    if (size == 64)
        return true;
    if (!allocated)
    {
        m_LevelPrefix = ReadField(stream, size == 32 ? 15 : 4);
        m_ID = ReadField(stream, size == 32 ? 14 : 10);
    }
    else
        m_ID = ReadField(stream, size == 32 ? 29 : 14);
    return true;
}

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (m_Type == kSceneType)
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return text;
}
