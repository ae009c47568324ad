#pragma once
// What a query writes into and reads from: index lists over caller-owned
// buffers, the occlusion buffer a camera query leaves behind, the visibility
// bundling them, and the gate states of a tome's portals. All of them are
// trivially destructible: callers may release them without destroying them.
#include "Platform/Occlusion/OcclusionVectors.h"
#include <cstddef>
#include <cstdint>

namespace Umbra
{
    // A list of 32-bit indices in a buffer it does not own.
    class IndexList
    {
    public:
        IndexList() = default;
        IndexList(int* indices, int capacity, int size = 0);

        int* getPtr() const { return m_Indices; }
        int getCapacity() const { return m_Capacity; }
        int getSize() const { return m_Size; }
        // Clamped to [0, capacity].
        void setSize(int size);
        // False, adding nothing, when full.
        bool pushBack(int index);

    private:
        int* m_Indices = nullptr;
        int m_Capacity = 0;
        int m_Size = 0;
    };

    // This kit keeps no depth: every box is visible and combining adds nothing.
    class OcclusionBuffer
    {
    public:
        bool testAABBVisibility(const Vector3& minimum, const Vector3& maximum, uint32_t flags = 0,
                                const float* contributionThreshold = nullptr) const;
        void combine(const OcclusionBuffer& other);
    };

    class Visibility
    {
    public:
        Visibility(IndexList* objects, OcclusionBuffer* buffer, IndexList* clusters = nullptr)
            : m_Objects(objects), m_Buffer(buffer), m_Clusters(clusters)
        {
        }

        IndexList* getOutputObjects() const { return m_Objects; }
        OcclusionBuffer* getOutputBuffer() const { return m_Buffer; }
        IndexList* getOutputClusters() const { return m_Clusters; }
        void setOutputClusters(IndexList* clusters) { m_Clusters = clusters; }

    private:
        IndexList* m_Objects;
        OcclusionBuffer* m_Buffer;
        IndexList* m_Clusters;
    };

    // One bit per gate over a caller's buffer; set means open. A size of 0
    // trusts the caller's indices, any other size bounds them.
    class GateStateVector
    {
    public:
        GateStateVector(void* states, size_t sizeInBytes, bool clear);

        void setState(int gate, bool open);
        bool getState(int gate) const;
        const void* getPtr() const { return m_States; }

    private:
        bool InRange(int gate) const;

        uint32_t* m_States;
        size_t m_Size;
    };
}
