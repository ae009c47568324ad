/*
 * Answers occlusion queries without testing any geometry: output lists receive plain index ranges,
 * or a copy of the input list. The portal and shadow caster queries both go through FillShare,
 * which gets its range from ShareOf and its total from the tome's counts, so jobs that agree on
 * the number of parts cover each index once between them while their lists have room. The queries
 * accept cameras, flags and distances but do not read them. A list that fills up is cut short,
 * still with ERROR_OK.
 */
#include "Platform/Occlusion/Query.h"
#include "Platform/Occlusion/Tome.h"

namespace Umbra
{
    namespace
    {
        // The contiguous share [begin, end) of `count` items that part `part`
        // of `parts` receives; empty for a part outside the parts.
        void ShareOf(int count, int part, int parts, int& begin, int& end)
        {
            begin = end = 0;
            if (parts <= 0 || part < 0 || part >= parts || count <= 0)
                return;
            // The end of one part is the same expression as the begin of the next, so shares
            // neither overlap nor leave gaps: 10 items in 3 parts give [0, 3), [3, 6) and [6, 10).
            // The 64-bit product keeps large counts from overflowing before the division.
            begin = int(int64_t(count) * part / parts);
            end = int(int64_t(count) * (part + 1) / parts);
        }

        void FillShare(IndexList& list, int count, int part, int parts)
        {
            int begin, end;
            ShareOf(count, part, parts, begin, end);
            list.setSize(0);
            for (int index = begin; index < end; ++index)
                if (!list.pushBack(index))
                    break;
        }
    }

    void CameraTransform::setUserClipPlanes(const Vector4* planes, int count)
    {
        // Reset first, so null planes or a count of 0 clear the planes of an earlier call.
        m_UserClipPlaneCount = 0;
        for (int i = 0; planes != nullptr && i < count && i < kMaxUserClipPlanes; ++i)
            m_UserClipPlanes[m_UserClipPlaneCount++] = planes[i];
    }

    void CameraTransform::set(const Matrix4x4& worldToClip, const Vector3& position, DepthRange range, MatrixFormat format)
    {
        m_WorldToClip = worldToClip;
        m_Position = position;
        m_DepthRange = range;
        m_MatrixFormat = format;
    }

    bool ShadowCullerExt::isAABBActive(const Vector3&, const Vector3&) const { return true; }

    Query::ErrorCode QueryExt::queryPortalVisibility(uint32_t, Visibility& visibility, const CameraTransform&, float, float,
                                                     const ObjectDistanceParams*, int job, int jobs, int)
    {
        // Checked before either list is touched, so a rejected call leaves their contents as they
        // were.
        if (getTome() == nullptr || jobs <= 0 || job < 0 || job >= jobs)
            return ERROR_INVALID_ARGUMENT;
        if (IndexList* objects = visibility.getOutputObjects())
            FillShare(*objects, getTome()->getObjectCount(), job, jobs);
        if (IndexList* clusters = visibility.getOutputClusters())
            FillShare(*clusters, getTome()->getClusterCount(), job, jobs);
        return ERROR_OK;
    }

    Query::ErrorCode QueryExt::queryLocalLights(IndexList& output, uint32_t, const Vector4*, int, const IndexList&,
                                                const IndexList* input)
    {
        // Size and pointer are taken before the output is emptied: if output and input are the
        // same list, setSize(0) would otherwise lose the count. A null input gives an empty
        // output.
        const int count = input != nullptr ? input->getSize() : 0;
        const int* source = input != nullptr ? input->getPtr() : nullptr;
        output.setSize(0);
        // Front to back, so an output over the input's own buffer stays intact.
        for (int i = 0; i < count; ++i)
            if (!output.pushBack(source[i]))
                break;
        return ERROR_OK;
    }

    Query::ErrorCode QueryExt::queryStaticShadowCasters(const ShadowCullerExt&, IndexList& output,
                                                        const ObjectDistanceParams*, int block, int blocks, IndexList*)
    {
        if (getTome() == nullptr)
            return ERROR_INVALID_ARGUMENT;
        // A block outside the blocks yields an empty list and ERROR_OK, where
        // queryPortalVisibility returns an error for such a job.
        FillShare(output, getTome()->getObjectCount(), block, blocks);
        return ERROR_OK;
    }

    Query::ErrorCode QueryExt::buildMaskShadowCuller(ShadowCullerExt&, const Visibility&, const Vector3&, const Vector3*, int,
                                                     const void*, int, const void*, int)
    {
        return ERROR_OK;
    }
}
