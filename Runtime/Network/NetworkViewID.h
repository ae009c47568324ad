#pragma once
// The name of one networked object on every peer: a scene ID (with the level
// prefix of the level that loaded it) or an ID allocated at run time from a
// player's batch. On the wire it takes 16 or 32 bits.
#include <string>

namespace legacynet { class BitStream; }

class NetworkViewID
{
public:
    enum { kAllocatedType = 0, kSceneType = 1 };
    enum : unsigned
    {
        kMaxShortSceneID = 1023, kMaxShortLevelPrefix = 15,
        kMaxLongSceneID = 16383, kMaxLongLevelPrefix = 32767,
        kMaxShortAllocatedID = 16383, kMaxLongAllocatedID = 536870911,
    };

    static NetworkViewID GetUnassignedViewID() { return NetworkViewID(); }
    // As a snapshot keeps it: the three fields, whatever they hold.
    static NetworkViewID FromFields(unsigned levelPrefix, unsigned id, unsigned type)
    {
        NetworkViewID result;
        result.m_LevelPrefix = levelPrefix;
        result.m_ID = id;
        result.m_Type = type;
        return result;
    }

    // An ID outside every packed form is refused with an error and goes out
    // as the unassigned ID, so the stream stays readable.
    void Write(legacynet::BitStream& stream) const;
    bool Read(legacynet::BitStream& stream);
    bool HasPackedForm() const;

    void SetSceneID(unsigned id) { m_LevelPrefix = 0; m_ID = id; m_Type = kSceneType; }
    void SetAllocatedID(unsigned id) { m_LevelPrefix = 0; m_ID = id; m_Type = kAllocatedType; }
    void ReplaceLevelPrefix(unsigned prefix) { m_LevelPrefix = prefix; }

    unsigned GetIDValue() const { return m_ID; }
    unsigned GetLevelPrefix() const { return m_LevelPrefix; }
    unsigned GetType() const { return m_Type; }
    bool IsSceneID() const { return m_Type == kSceneType; }
    bool IsAllocatedID() const { return m_Type == kAllocatedType; }
    std::string ToString() const;

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }
    bool operator<(const NetworkViewID& other) const
    {
        if (m_ID != other.m_ID)
            return m_ID < other.m_ID;
        if (m_LevelPrefix != other.m_LevelPrefix)
            return m_LevelPrefix < other.m_LevelPrefix;
        return m_Type < other.m_Type;
    }

    static const char* GetTypeString() { return "NetworkViewID"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }

private:
    unsigned m_LevelPrefix = 0;
    unsigned m_ID = 0;
    unsigned m_Type = 0;
};
