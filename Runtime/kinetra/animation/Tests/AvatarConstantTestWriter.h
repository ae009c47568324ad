/*
 * Turns one avatar constant into a flat byte vector by walking its records in stored order. Write
 * clears the shared byte buffer and chooses the version's fields, then hands each pointee to a
 * record method, which breaks it down into 32-bit words. Word is the one place where byte order is
 * applied; the flag bytes that end a human record go straight into the buffer. The record methods
 * append to whatever the buffer holds, so the order of calls is the layout.
 */
#pragma once
// Writes the streamed form of an avatar constant field by field, in either
// byte order, as data stored by versions 1 to 3 lays it out: version 1 keeps
// the old names of the first two fields and has neither the reverse human map
// nor the root-motion skeleton, pose and map; version 2 has no reverse human
// map. A null pointee is written as its default record, as the engine's own
// writer does. Written apart from the records' transfers, so that tests can
// hold one against the other.
#include "Runtime/kinetra/animation/Avatar.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace kinetratest
{
class AvatarConstantTestWriter
{
public:
    AvatarConstantTestWriter(bool swap, int version) : m_Swap(swap), m_Version(version) {}

    std::vector<std::uint8_t> Write(const kinetra::animation::AvatarConstant& c)
    {
        m_Bytes.clear();
        Skeleton(c.m_AvatarSkeleton.Get());
        Pose(c.m_AvatarSkeletonPose.Get());
        Pose(c.m_DefaultPose.Get());
        Array(c.m_SkeletonNameIDArray.Get(), c.m_SkeletonNameIDCount);
        // Human takes a reference and has no null case of its own, unlike Skeleton, Pose and Hand,
        // so a default record is passed in to keep its fields present in the stream.
        if (c.m_Human.IsNull())
        {
            const kinetra::human::Human standIn;
            Human(standIn);
        }
        else
            Human(*c.m_Human);
        Array(c.m_HumanSkeletonIndexArray.Get(), c.m_HumanSkeletonIndexCount);
        // Arrays and records carry no tag in the stream, so a field the version lacks must be left
        // out entirely; even a zero count would shift all that follows by four bytes.
        if (m_Version >= 3)
            Array(c.m_HumanSkeletonReverseIndexArray.Get(), c.m_HumanSkeletonReverseIndexCount);
        Int(c.m_RootMotionBoneIndex);
        Xform(c.m_RootMotionBoneX);
        if (m_Version >= 2)
        {
            Skeleton(c.m_RootMotionSkeleton.Get());
            Pose(c.m_RootMotionSkeletonPose.Get());
            Array(c.m_RootMotionSkeletonIndexArray.Get(), c.m_RootMotionSkeletonIndexCount);
        }
        // Returns a copy, so the result stays valid when the writer is used again.
        return m_Bytes;
    }

    void Word(std::uint32_t v)
    {
        // Reverses the four bytes before they are copied out in host order: 0x11223344 becomes
        // 0x44332211.
        if (m_Swap)
            v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        m_Bytes.insert(m_Bytes.end(), b, b + 4);
    }
    void Int(std::int32_t v) { Word(std::uint32_t(v)); }
    void Float(float f)
    {
        // Copies the bit pattern rather than converting the value, so NaNs and negative zero
        // survive and a swap acts on the raw bits.
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        Word(v);
    }
    void Float4(const math::_float4& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
        Float(v.w);
    }
    void Xform(const math::trsX& x)
    {
        Float4(x.t);
        Float4(x.q);
        Float4(x.s);
    }
    template<class T> void Array(const T* values, std::uint32_t count)
    {
        // A null array counts as empty whatever its count field says, which keeps the stored count
        // equal to the number of elements that follow. Signed elements are widened to a full word,
        // so -1 is stored as 0xFFFFFFFF.
        Word(values != nullptr ? count : 0);
        for (std::uint32_t i = 0; values != nullptr && i < count; ++i)
            Word(std::uint32_t(values[i]));
    }
    // Fixed arrays are written with m_FixedSurplus extra words, as data
    // from a build with longer arrays holds them.
    template<class T, size_t N> void Fixed(const T (&values)[N])
    {
        // The count includes the surplus: three values with a surplus of 2 give the count 5, the
        // three values, then two filler words, 24 bytes in all.
        Word(std::uint32_t(N) + m_FixedSurplus);
        for (const T& v : values)
        {
            std::uint32_t w;
            std::memcpy(&w, &v, 4);
            Word(w);
        }
        for (std::uint32_t i = 0; i < m_FixedSurplus; ++i)
            Word(0xDEADBEEFu);
    }

    // Nodes and IDs are two separate vectors sharing one count, so that count is written twice;
    // the axes have their own. A null skeleton comes out as three zero counts, 12 bytes. The node,
    // ID and axes arrays must hold as many elements as their counts say, since they are not
    // checked for null here.
    void Skeleton(const kinetra::skeleton::Skeleton* s)
    {
        const std::uint32_t n = s != nullptr ? s->m_Count : 0;
        Word(n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            Int(s->m_Node[i].m_ParentId);
            Int(s->m_Node[i].m_AxesId);
        }
        Word(n);
        for (std::uint32_t i = 0; i < n; ++i)
            Word(s->m_ID[i]);
        const std::uint32_t a = s != nullptr ? s->m_AxesCount : 0;
        Word(a);
        for (std::uint32_t i = 0; i < a; ++i)
        {
            const math::Axes& x = s->m_AxesArray[i];
            Float4(x.m_PreQ);
            Float4(x.m_PostQ);
            Float4(x.m_Sgn);
            Float4(x.m_Limit.m_Min);
            Float4(x.m_Limit.m_Max);
            Float(x.m_Length);
            Word(x.m_Type);
        }
    }
    void Pose(const kinetra::skeleton::SkeletonPose* p)
    {
        const std::uint32_t n = p != nullptr ? p->m_Count : 0;
        Word(n);
        for (std::uint32_t i = 0; i < n; ++i)
            Xform(p->m_X[i]);
    }
    void Hand(const kinetra::hand::Hand* h)
    {
        // A fixed array has no empty form, so a null hand still writes its full length, with the
        // values of a default hand.
        const kinetra::hand::Hand standIn;
        Fixed((h != nullptr ? h : &standIn)->m_HandBoneIndex);
    }
    void Human(const kinetra::human::Human& h)
    {
        Xform(h.m_RootX);
        Skeleton(h.m_Skeleton.Get());
        Pose(h.m_SkeletonPose.Get());
        Hand(h.m_LeftHand.Get());
        Hand(h.m_RightHand.Get());
        // A null pointer forces the count to zero, so the loop below never reads through it. Each
        // handle takes 56 bytes: a 48-byte transform and two words.
        const std::uint32_t handles = h.m_Handles.IsNull() ? 0 : h.m_HandlesCount;
        Word(handles);
        for (std::uint32_t i = 0; i < handles; ++i)
        {
            Xform(h.m_Handles[i].m_X);
            Word(h.m_Handles[i].m_ParentHumanIndex);
            Word(h.m_Handles[i].m_ID);
        }
        const std::uint32_t colliders = h.m_ColliderArray.IsNull() ? 0 : h.m_ColliderCount;
        Word(colliders);
        for (std::uint32_t i = 0; i < colliders; ++i)
        {
            const math::Collider& c = h.m_ColliderArray[i];
            Xform(c.m_X);
            Word(c.m_Type);
            Word(c.m_XMotionType);
            Word(c.m_YMotionType);
            Word(c.m_ZMotionType);
            Float(c.m_MinLimitX);
            Float(c.m_MaxLimitX);
            Float(c.m_MaxLimitY);
            Float(c.m_MaxLimitZ);
        }
        Fixed(h.m_HumanBoneIndex);
        Fixed(h.m_HumanBoneMass);
        Fixed(h.m_ColliderIndex);
        const float settings[8] = {h.m_Scale, h.m_ArmTwist, h.m_ForeArmTwist, h.m_UpperLegTwist,
                                   h.m_LegTwist, h.m_ArmStretch, h.m_LegStretch, h.m_FeetSpacing};
        for (float f : settings)
            Float(f);
        // The flags are single bytes, untouched by the byte order; the fourth byte pads them to a
        // whole word so that the next field starts on a multiple of four.
        m_Bytes.push_back(h.m_HasLeftHand ? 1 : 0);
        m_Bytes.push_back(h.m_HasRightHand ? 1 : 0);
        m_Bytes.push_back(h.m_HasTDoF ? 1 : 0);
        m_Bytes.push_back(0);
    }

    std::vector<std::uint8_t> m_Bytes;
    // Applies to each fixed array written, hands included; set it before calling Write, which
    // leaves it as it is.
    std::uint32_t m_FixedSurplus = 0;

private:
    bool m_Swap;
    int m_Version;
};
} // namespace kinetratest
