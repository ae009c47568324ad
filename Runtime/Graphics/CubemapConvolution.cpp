// The convolution filter: every destination texel becomes the weighted mean
// of the source texels within a cone around its direction, one face after
// another, each face spread over up to 64 jobs.
#include "Runtime/Graphics/CubemapProcessor.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

extern ProfilerInformation gCubemapProcessorConvolutionJob;

namespace
{
    // Also the length of the record array in FilterCubeSurfaces, so the job count must not exceed
    // it.
    const int kMaxConvolutionJobsPerFace = 64;
    const float kDegreesPerRadian = 57.295776f;

    // The filter angle is the full width of the cone. Its half is kept between the angle of one
    // source texel and 90 degrees: for a 64-texel face, an angle of 60 gives 30, an angle of 1
    // gives about 0.895 and an angle of 200 gives 90. The lower bound also keeps the weight table
    // from dividing by zero. The table, the dot threshold and the extent all use this one function
    // and so describe the same cone.
    float HalfAngleDegrees(int sourceSize, float filterAngle)
    {
        const float texelAngle = std::atan2(1.0f, float(sourceSize)) * kDegreesPerRadian;
        return std::min(90.0f, std::max(texelAngle, filterAngle * 0.5f));
    }

    // Flipping the lowest bit pairs faces 0 and 1, 2 and 3, and 4 and 5.
    int OppositeFace(int face) { return face ^ 1; }
}

// The table is owned here but not filled; PrecomputeFilterLookupTables has to run before a filter
// that reads it.
PrecomputeContext::PrecomputeContext() : angleWeightLUT(new float[4096]), angleWeightLUTSize(4096)
{
}

PrecomputeContext::~PrecomputeContext()
{
    delete[] angleWeightLUT;
}

// Entries are spaced evenly by cosine, not by angle: entry 0 stands for 90 degrees and the last
// for 0, so a tap can look up its dot product without an acos. The angle is the half angle and
// must be above zero, and count must be at least 2.
void BuildAngleWeightLUT(float* table, int count, int filterType, float angleDegrees, float specularPower)
{
    // The remaining filters work out their weights directly in ProcessFilterExtents, and the table
    // keeps what it had.
    if (filterType != kCubemapFilterCone && filterType != kCubemapFilterAngularGaussian &&
        filterType != kCubemapFilterCosinePowerTable)
        return;
    const float halfAngle = float(double(angleDegrees) * M_PI / 180.0);
    // The cone's edge lies at three sigmas, where the Gaussian weight has dropped to exp(-4.5),
    // about 0.011.
    const float sigma = float(double(halfAngle) / 3.0);
    const float exponentScale = 1.0f / (2.0f * sigma * sigma);
    for (int i = 0; i < count; ++i)
    {
        const float cosine = float(i) / float(count - 1);
        const float theta = std::acos(cosine);
        switch (filterType)
        {
            // Falls in a straight line from 1 at the axis to 0 at the edge: with a half angle of
            // 30 degrees, a tap 15 degrees off gets 0.5.
            case kCubemapFilterCone: table[i] = std::max(0.0f, (halfAngle - theta) / halfAngle); break;
            case kCubemapFilterAngularGaussian: table[i] = std::exp(-(theta * theta * exponentScale)); break;
            default: table[i] = std::pow(cosine, specularPower); break;
        }
    }
}

// The size is that of a source face, because FilterCubeSurfaces refuses a normaliser of another
// width. The table follows the filter type, angle and power given here, so the filter call needs
// the same ones.
void PrecomputeFilterLookupTables(PrecomputeContext& context, int filterType, int size, float filterAngle, int fixupMode,
                                  float specularPower)
{
    BuildAngleWeightLUT(context.angleWeightLUT, context.angleWeightLUTSize, filterType, HalfAngleDegrees(size, filterAngle),
                        specularPower);
    BuildNormalizerSolidAngleCubemap(size, context.normalizer, fixupMode);
}

void ClearFilterExtents(CBBoxInt32* boxes)
{
    for (int face = 0; face < 6; ++face)
        boxes[face].Clear();
}

// Collects, per face, a box of texels that may lie in the cone: a square around the centre texel,
// plus strips on the neighbours wherever that square runs over an edge. Boxes include both ends
// and only grow, so the caller clears them first. They are a rough cover; the dot product test
// decides later.
void DetermineFilterExtents(const float* direction, int size, int extent, CBBoxInt32* boxes)
{
    int face, cx, cy;
    VectToTexelCoord(direction, size, &face, &cx, &cy);
    const int last = size - 1;
    CBBoxInt32& own = boxes[face];
    own.Augment(cx - extent, cy - extent, 0);
    own.Augment(cx + extent, cy + extent, 0);
    own.ClampMin(0, 0, 0);
    own.ClampMax(last, last, 0);

    // How far the square runs past the low x, high x, low y and high y side. With size 8, cx = 1
    // and extent 3 the first is 2 and the second -3, so only the first spills over.
    const int overshoot[4] = {extent - cx, cx + extent - last, extent - cy, cy + extent - last};
    for (int edge = 0; edge < 4; ++edge)
    {
        const int o = overshoot[edge];
        if (o <= 0)
            continue;
        // The table names the face across this edge and which of its own edges touches it.
        const int across = sg_CubeNgh[face][edge][0], acrossEdge = sg_CubeNgh[face][edge][1];
        // The stretch along the shared edge: rows for the two x sides, columns for the two y
        // sides. It comes from the box that was already clamped to the face.
        int from = edge < 2 ? own.min[1] : own.min[0];
        int to = edge < 2 ? own.max[1] : own.max[0];
        // For these edge pairs the neighbour counts along the shared edge in the other direction,
        // so the stretch is mirrored. With last = 7, the range 0 to 4 becomes 7 to 3; the reversed
        // order does no harm, as the corners are added one by one.
        if (edge == acrossEdge || edge + acrossEdge == 3)
        {
            from = last - from;
            to = last - to;
        }
        CBBoxInt32& box = boxes[across];
        switch (acrossEdge)
        {
            case kCubeEdgeLeft: box.Augment(0, from, 0), box.Augment(o, to, 0); break;
            case kCubeEdgeRight: box.Augment(last - o, from, 0), box.Augment(last, to, 0); break;
            case kCubeEdgeTop: box.Augment(from, 0, 0), box.Augment(to, o, 0); break;
            default: box.Augment(from, last - o, 0), box.Augment(to, last, 0); break;
        }
        box.ClampMin(0, 0, 0);
        box.ClampMax(last, last, 0);
        // The square reaches beyond the whole neighbour, so the face behind is taken in full: with
        // size 8, cx = 0 and extent 9 the overshoot is 9.
        if (o > size)
        {
            CBBoxInt32& opposite = boxes[OppositeFace(face)];
            opposite.Augment(0, 0, 0);
            opposite.Augment(last, last, 0);
        }
    }
}

// Averages the source texels inside the boxes that also pass the cone test. The normaliser holds a
// direction in its first three channels and the solid angle in the fourth, and is read at the
// source's x and y, so both need the same face size. At most four channels are written.
void ProcessFilterExtents(const float* direction, float dotThreshold, const CBBoxInt32* boxes, const CImageSurface* normalizer,
                          const CImageSurface* source, float* texel, int filterType, bool useSolidAngle, float specularPower,
                          int, const PrecomputeContext& context)
{
    const int channels = std::min(source[0].channels, 4);
    // Sums are doubles because a wide cone can add up a very large number of small float weights.
    double sums[4] = {};
    double total = 0.0;
    const float lutScale = float(context.angleWeightLUTSize - 1);
    for (int face = 0; face < 6; ++face)
    {
        const CBBoxInt32& box = boxes[face];
        if (box.Empty())
            continue;
        for (int y = box.min[1]; y <= box.max[1]; ++y)
            for (int x = box.min[0]; x <= box.max[0]; ++x)
            {
                const float* n = GetSurfaceTexelPtr(normalizer[face], x, y);
                const float d = direction[0] * n[0] + direction[1] * n[1] + direction[2] * n[2];
                if (d < dotThreshold)
                    continue;
                float weight;
                if (filterType == kCubemapFilterCosinePower)
                {
                    // Written this way round so that NaN is skipped along with zero and negative
                    // values. This filter uses the solid angle whatever useSolidAngle says.
                    if (!(d > 0.0f))
                        continue;
                    weight = n[3] * std::pow(d, specularPower);
                }
                else
                {
                    // The table filters multiply this by the entry at the truncated cosine: d =
                    // 0.5 with 4096 entries reads entry 2047. The clamp there catches a dot
                    // product that rounding pushed above 1, and negative ones.
                    weight = useSolidAngle ? n[3] : 1.0f;
                    if (filterType == kCubemapFilterCosine)
                        weight = d > 0.0f ? weight * d : 0.0f;
                    else if (filterType == kCubemapFilterCone || filterType == kCubemapFilterAngularGaussian ||
                             filterType == kCubemapFilterCosinePowerTable)
                        weight *= context.angleWeightLUT[std::clamp(int(d * lutScale), 0, context.angleWeightLUTSize - 1)];
                }
                const float* s = GetSurfaceTexelPtr(source[face], x, y);
                for (int c = 0; c < channels; ++c)
                    sums[c] += s[c] * weight;
                total += weight;
            }
    }
    if (total != 0.0)
    {
        for (int c = 0; c < channels; ++c)
            texel[c] = float(sums[c] / total);
        return;
    }
    // No tap carried weight, so dividing would give NaN; the source texel in this direction is
    // used instead.
    const float* nearest = GetCubeMapTexelPtr(direction, source);
    for (int c = 0; c < channels; ++c)
        texel[c] = nearest[c];
}

// Filters the rows from rowStart up to but not including rowEnd. Directions come from the
// destination's width and extents from the source's, so the two cubes may differ in size.
void FilterRows(const CImageSurface* source, CImageSurface& destinationFace, int face, int rowStart, int rowEnd, int extent,
                int filterType, float dotThreshold, bool useSolidAngle, float specularPower, int reserved, int fixupMode,
                const PrecomputeContext& context)
{
    const int width = destinationFace.width;
    CBBoxInt32 boxes[6];
    for (int y = rowStart; y < rowEnd; ++y)
        for (int x = 0; x < width; ++x)
        {
            float direction[3];
            TexelCoordToVect(face, float(x), float(y), width, direction, fixupMode);
            // The same six boxes serve each texel, and what the last one left would widen this
            // one's search.
            ClearFilterExtents(boxes);
            DetermineFilterExtents(direction, source[0].width, extent, boxes);
            ProcessFilterExtents(direction, dotThreshold, boxes, context.normalizer, source,
                                 GetSurfaceTexelPtr(destinationFace, x, y), filterType, useSolidAngle, specularPower,
                                 reserved, context);
        }
}

void CubemapConvolutionJob(void* data, unsigned index)
{
    PROFILER_AUTO(gCubemapProcessorConvolutionJob);
    // The index picks one record. All records point to the same settings, which are only read, and
    // each job writes its own rows, so the jobs need no lock.
    const CubemapConvolutionData& job = static_cast<const CubemapConvolutionData*>(data)[index];
    const ConvolutionSettings& s = *job.settings;
    FilterRows(s.source, s.destination[job.face], job.face, job.rowStart, job.rowEnd, s.extent, s.filterType, s.dotThreshold,
               s.useSolidAngle, s.specularPower, s.reserved, s.fixupMode, *s.context);
}

// One job per row up to the limit, and none for a count of zero or less.
int GetConvolutionJobCount(int rowCount)
{
    return std::clamp(rowCount, 0, kMaxConvolutionJobsPerFace);
}

// The first job takes its share plus the remainder, the others an equal share. For 100 rows there
// are 64 jobs with a share of 1: job 0 gets rows 0 to 36, job 1 row 37 and job 63 row 99. The end
// is exclusive.
void GetConvolutionJobRows(int rowCount, int jobIndex, int* rowStart, int* rowEnd)
{
    const int jobs = GetConvolutionJobCount(rowCount);
    const int share = jobs > 0 ? rowCount / jobs : 0;
    const int first = rowCount - (jobs - 1) * share;
    *rowStart = jobIndex == 0 ? 0 : first + (jobIndex - 1) * share;
    *rowEnd = jobIndex == 0 ? first : *rowStart + share;
}

// The cone's half angle measured in source texels, rounded up. A 64-texel face with an angle of 10
// and a scale of 1 gives 5 / 0.895, so 6. A maxExtent below 1 means no cap.
int ComputeFilterExtent(int sourceSize, float filterAngle, int maxExtent, float texelAngleScale)
{
    const float texelAngle = std::atan2(1.0f, float(sourceSize)) * kDegreesPerRadian;
    const float halfAngle = HalfAngleDegrees(sourceSize, filterAngle);
    // A scale of zero, below zero or NaN gives no usable radius: keep it
    // within what can reach every texel.
    double radius = std::ceil(double(halfAngle / (texelAngle * texelAngleScale)));
    const double widest = 2.0 * std::max(sourceSize, 1);
    if (std::isnan(radius))
        radius = 1.0;
    // Clamped while still a double, since converting an infinite or oversized value to int is
    // undefined. A scale of zero gives infinity and ends at twice the face size; a negative scale
    // ends at 1.
    int extent = int(std::clamp(radius, 1.0, widest));
    if (maxExtent >= 1 && extent > maxExtent)
        extent = maxExtent;
    return extent;
}

// The context must already hold the tables for this source size and filter. The call returns after
// all six faces are done, and the progress callback runs on the calling thread between faces.
void FilterCubeSurfaces(const CImageSurface* source, CImageSurface* destination, float filterAngle, int filterType,
                        bool useSolidAngle, float specularPower, int reserved, int fixupMode, int maxExtent,
                        float texelAngleScale, PrecomputeContext& context, const ProgressContext& progress)
{
    // Taps read the normaliser at source coordinates.
    if (context.normalizer[0].width != source[0].width || context.normalizer[0].data == nullptr)
    {
        AssertString("The normaliser cube does not match the source face size");
        return;
    }
    const float halfAngle = HalfAngleDegrees(source[0].height, filterAngle);
    ConvolutionSettings settings;
    settings.source = source;
    settings.destination = destination;
    settings.extent = ComputeFilterExtent(source[0].height, filterAngle, maxExtent, texelAngleScale);
    // Taps compare dot products with this cosine instead of computing angles; a full angle of 60
    // gives cos(30), about 0.866.
    settings.dotThreshold = std::cos(halfAngle * 0.017453292f);
    settings.filterType = filterType;
    settings.useSolidAngle = useSolidAngle;
    settings.specularPower = specularPower;
    settings.reserved = reserved;
    settings.fixupMode = fixupMode;
    settings.context = &context;

    CubemapConvolutionData records[kMaxConvolutionJobsPerFace];
    for (int face = 0; face < 6; ++face)
    {
        const int rows = destination[face].height;
        const int jobs = GetConvolutionJobCount(rows);
        for (int j = 0; j < jobs; ++j)
        {
            records[j].face = face;
            records[j].settings = &settings;
            GetConvolutionJobRows(rows, j, &records[j].rowStart, &records[j].rowEnd);
        }
        JobFence fence;
        ScheduleJobForEachInternal(fence, &CubemapConvolutionJob, records, jobs, nullptr, kHighJobPriority);
        // The wait has to come before the next face, which overwrites the records, and before the
        // return, which ends the life of both records and settings on the stack.
        SyncFence(fence);
        // Maps finished faces into the caller's range: from 0.5 to 1.0, the third face reports
        // 0.75.
        if (progress.callback != nullptr)
            progress.callback((progress.rangeEnd - progress.rangeStart) * (float(face + 1) / 6.0f) + progress.rangeStart,
                              progress.userData);
    }
}
