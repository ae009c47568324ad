#pragma once
// Queries of a tome: a camera's portal query, the tests of local lights and
// static shadow casters against its result, and the shadow culler of a
// directional light. This host's kit has no occlusion data to speak of, so
// a portal query hands each job its contiguous share of the tome's objects
// and clusters, and every box test passes.
#include "Platform/Occlusion/OcclusionVectors.h"
#include "Platform/Occlusion/Visibility.h"
#include <cstdint>

namespace Umbra
{
    class Tome;
    class DebugRenderer;
    struct ObjectDistanceParams;

    class CameraTransform
    {
    public:
        enum DepthRange
        {
            DEPTHRANGE_ZERO_TO_ONE = 0,
            DEPTHRANGE_MINUS_ONE_TO_ONE = 1
        };
        enum MatrixFormat
        {
            MF_COLUMN_MAJOR = 0,
            MF_ROW_MAJOR = 1
        };
        static const int kMaxUserClipPlanes = 4;

        CameraTransform() = default;
        // Planes past the limit are dropped.
        void setUserClipPlanes(const Vector4* planes, int count);
        void set(const Matrix4x4& worldToClip, const Vector3& position, DepthRange range = DEPTHRANGE_ZERO_TO_ONE,
                 MatrixFormat format = MF_COLUMN_MAJOR);

        int getUserClipPlaneCount() const { return m_UserClipPlaneCount; }
        const Vector4& getUserClipPlane(int index) const { return m_UserClipPlanes[index]; }
        const Matrix4x4& getWorldToClip() const { return m_WorldToClip; }
        const Vector3& getPosition() const { return m_Position; }
        DepthRange getDepthRange() const { return m_DepthRange; }
        MatrixFormat getMatrixFormat() const { return m_MatrixFormat; }

    private:
        Vector4 m_UserClipPlanes[kMaxUserClipPlanes] = {};
        int m_UserClipPlaneCount = 0;
        Matrix4x4 m_WorldToClip = {};
        Vector3 m_Position = {};
        DepthRange m_DepthRange = DEPTHRANGE_ZERO_TO_ONE;
        MatrixFormat m_MatrixFormat = MF_COLUMN_MAJOR;
    };

    // Every box is active: this kit casts no shadows of its own.
    class ShadowCullerExt
    {
    public:
        bool isAABBActive(const Vector3& minimum, const Vector3& maximum) const;
    };

    class Query
    {
    public:
        enum ErrorCode
        {
            ERROR_OK = 0,
            ERROR_GENERIC_ERROR = 1,
            ERROR_OUT_OF_MEMORY = 2,
            ERROR_INVALID_ARGUMENT = 3,
            ERROR_SLOTDATA_UNAVAILABLE = 4,
            // The camera is outside the baked volume: the caller culls without occlusion.
            ERROR_OUTSIDE_SCENE = 5
        };

        explicit Query(const Tome* tome) : m_Tome(tome) {}
        virtual ~Query() = default;

        void setGateStates(const GateStateVector* states) { m_GateStates = states; }
        void setDebugRenderer(DebugRenderer* renderer) { m_DebugRenderer = renderer; }
        const Tome* getTome() const { return m_Tome; }
        const GateStateVector* getGateStates() const { return m_GateStates; }
        DebugRenderer* getDebugRenderer() const { return m_DebugRenderer; }

    private:
        const Tome* m_Tome;
        const GateStateVector* m_GateStates = nullptr;
        DebugRenderer* m_DebugRenderer = nullptr;
    };

    class QueryExt : public Query
    {
    public:
        explicit QueryExt(const Tome* tome) : Query(tome) {}

        // Job `job` of `jobs` fills the visibility's object list (and its
        // cluster list when it has one) with its share of the tome.
        ErrorCode queryPortalVisibility(uint32_t flags, Visibility& visibility, const CameraTransform& camera,
                                        float distance, float lodDistance, const ObjectDistanceParams* objectDistances,
                                        int job, int jobs, int reserved);
        // The input's lights are all kept, in order; the output may share
        // the input's buffer.
        ErrorCode queryLocalLights(IndexList& output, uint32_t flags, const Vector4* lightSpheres, int lightCount,
                                   const IndexList& clusters, const IndexList* input);
        // Block `block` of `blocks` receives its share of the tome's objects.
        ErrorCode queryStaticShadowCasters(const ShadowCullerExt& culler, IndexList& output,
                                           const ObjectDistanceParams* objectDistances, int block, int blocks,
                                           IndexList* extra);
        ErrorCode buildMaskShadowCuller(ShadowCullerExt& culler, const Visibility& visibility, const Vector3& lightDirection,
                                        const Vector3* boxCorners, int boxCount, const void* reserved0, int reserved1,
                                        const void* reserved2, int reserved3);
    };
}
