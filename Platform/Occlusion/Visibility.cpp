/*
 * Implements bounded access to buffers the caller owns: an IndexList refuses a push past its
 * capacity, and a GateStateVector maps gate numbers to bits of 32-bit words, asking InRange before
 * it touches one. The occlusion buffer holds no state and answers true for any box.
 */
#include "Platform/Occlusion/Visibility.h"
#include <cstring>

namespace Umbra
{
    IndexList::IndexList(int* indices, int capacity, int size) : m_Indices(indices), m_Capacity(capacity < 0 ? 0 : capacity)
    {
        // Runs after the capacity is set, because setSize clamps against it.
        setSize(size);
    }

    void IndexList::setSize(int size) { m_Size = size < 0 ? 0 : (size > m_Capacity ? m_Capacity : size); }

    bool IndexList::pushBack(int index)
    {
        if (m_Size >= m_Capacity)
            return false;
        m_Indices[m_Size++] = index;
        return true;
    }

    bool OcclusionBuffer::testAABBVisibility(const Vector3&, const Vector3&, uint32_t, const float*) const { return true; }

    void OcclusionBuffer::combine(const OcclusionBuffer&) {}

    GateStateVector::GateStateVector(void* states, size_t sizeInBytes, bool clear)
        : m_States(static_cast<uint32_t*>(states)), m_Size(sizeInBytes)
    {
        if (clear && states != nullptr && sizeInBytes != 0)
            std::memset(states, 0, sizeInBytes);
    }

    bool GateStateVector::InRange(int gate) const
    {
        // Compares the byte offset of the gate's word: with 8 bytes, gate 63 gives 4 and passes,
        // gate 64 gives 8 and fails.
        return m_States != nullptr && gate >= 0 && (m_Size == 0 || size_t(gate) / 32 * 4 < m_Size);
    }

    void GateStateVector::setState(int gate, bool open)
    {
        if (!InRange(gate))
            return;
        // Gate 37, for example, is bit 5 of word 1.
        const uint32_t bit = 1u << (gate & 31);
        if (open)
            m_States[gate / 32] |= bit;
        else
            m_States[gate / 32] &= ~bit;
    }

    bool GateStateVector::getState(int gate) const
    {
        // A gate out of range reads as closed.
        return InRange(gate) && (m_States[gate / 32] & (1u << (gate & 31))) != 0;
    }
}
