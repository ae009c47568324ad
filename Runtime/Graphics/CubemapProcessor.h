#pragma once
// Cube maps held as six float face images in main memory: face geometry,
// texel directions and solid angles, the seam fix-up, the jobbed convolution
// filter, the spherical-harmonic filter and the filtered mip chain.
#include <cstdint>

struct CImageSurface
{
    int width = 0;
    int height = 0;
    int channels = 0;
    float* data = nullptr;

    CImageSurface() = default;
    ~CImageSurface();
    CImageSurface(const CImageSurface&) = delete;
    CImageSurface& operator=(const CImageSurface&) = delete;
};

// Contents are not cleared; a count that does not fit leaves the surface empty.
void Init(CImageSurface& surface, int width, int height, int channels);
void Clear(CImageSurface& surface);
float* GetSurfaceTexelPtr(const CImageSurface& surface, int x, int y);

struct CBBoxInt32
{
    int32_t min[3];
    int32_t max[3];

    CBBoxInt32() { Clear(); }
    void Clear();
    bool Empty() const;
    void Augment(int32_t x, int32_t y, int32_t z);
    void ClampMin(int32_t x, int32_t y, int32_t z);
    void ClampMax(int32_t x, int32_t y, int32_t z);
};

enum CubeEdge
{
    kCubeEdgeLeft = 0,
    kCubeEdgeRight = 1,
    kCubeEdgeTop = 2,
    kCubeEdgeBottom = 3
};

// Per face: x axis (columns), y axis (rows), normal.
extern const float sgFace2DMapping[6][3][3];
// Per face and edge: the face across the edge and its edge.
extern const int sg_CubeNgh[6][4][2];
// Each of the 12 cube edges once, as face and edge.
extern const int sg_CubeEdgeList[12][2];
// Per face: the cube corner of texels (0, 0), (N-1, 0), (0, N-1), (N-1, N-1).
extern const int sg_CubeCornerList[6][4];

void TexelCoordToVect(int face, float u, float v, int size, float* direction, int fixupMode);
void VectToTexelCoord(const float* direction, int size, int* face, int* x, int* y);
float* GetCubeMapTexelPtr(const float* direction, const CImageSurface* cube);
float TexelCoordSolidAngle(int face, float u, float v, int size);
void BuildNormalizerSolidAngleCubemap(int size, CImageSurface* cube, int fixupMode);
// Modes outside 0..7 do nothing.
void FixupCubeEdges(CImageSurface* cube, int fixupMode, int width);
void slerp(float* out, const float* a, const float* b, float t);

// Convolution.
enum CubemapFilterType
{
    kCubemapFilterUniform = 0,
    kCubemapFilterCone = 1,
    kCubemapFilterCosine = 2,
    kCubemapFilterAngularGaussian = 3,
    kCubemapFilterCosinePower = 4,
    kCubemapFilterCosinePowerTable = 5
};

struct PrecomputeContext
{
    CImageSurface normalizer[6];
    float* angleWeightLUT;
    int angleWeightLUTSize;

    PrecomputeContext();
    ~PrecomputeContext();
    PrecomputeContext(const PrecomputeContext&) = delete;
    PrecomputeContext& operator=(const PrecomputeContext&) = delete;
};

// Its result is ignored.
typedef int (*CubemapProgressCallback)(float progress, void* userData);

struct ProgressContext
{
    CubemapProgressCallback callback;
    void* userData;
    float rangeStart;
    float rangeEnd;
};

struct ConvolutionSettings
{
    const CImageSurface* source;
    CImageSurface* destination;
    int extent;
    float dotThreshold;
    int filterType;
    bool useSolidAngle;
    float specularPower;
    int reserved;
    int fixupMode;
    PrecomputeContext* context;
};

struct CubemapConvolutionData
{
    int face;
    int rowStart;
    int rowEnd;
    const ConvolutionSettings* settings;
};

void BuildAngleWeightLUT(float* table, int count, int filterType, float angleDegrees, float specularPower);
void PrecomputeFilterLookupTables(PrecomputeContext& context, int filterType, int size, float filterAngle, int fixupMode,
                                  float specularPower);
void ClearFilterExtents(CBBoxInt32* boxes);
void DetermineFilterExtents(const float* direction, int size, int extent, CBBoxInt32* boxes);
void ProcessFilterExtents(const float* direction, float dotThreshold, const CBBoxInt32* boxes, const CImageSurface* normalizer,
                          const CImageSurface* source, float* texel, int filterType, bool useSolidAngle, float specularPower,
                          int reserved, const PrecomputeContext& context);
void FilterRows(const CImageSurface* source, CImageSurface& destinationFace, int face, int rowStart, int rowEnd, int extent,
                int filterType, float dotThreshold, bool useSolidAngle, float specularPower, int reserved, int fixupMode,
                const PrecomputeContext& context);
void CubemapConvolutionJob(void* data, unsigned index);
// Up to 64 jobs per face at high priority, waiting per face; the progress
// callback after each face.
void FilterCubeSurfaces(const CImageSurface* source, CImageSurface* destination, float filterAngle, int filterType,
                        bool useSolidAngle, float specularPower, int reserved, int fixupMode, int maxExtent,
                        float texelAngleScale, PrecomputeContext& context, const ProgressContext& progress);
// Rows [start, end) of the job at the index for a face of rowCount rows.
void GetConvolutionJobRows(int rowCount, int jobIndex, int* rowStart, int* rowEnd);
int GetConvolutionJobCount(int rowCount);
// The extent of FilterCubeSurfaces: the texel radius of the cone, kept to
// 1..2 × source size and to maxExtent when that is at least 1.
int ComputeFilterExtent(int sourceSize, float filterAngle, int maxExtent, float texelAngleScale);

// Spherical harmonics and the mip chain.
const int kCubemapMaxMipLevels = 17;

struct CubemapgenOptions
{
    int filterType;
    float filterAngles[kCubemapMaxMipLevels];
    int reserved;
    int fixupMode;
    int fixupWidth;
    int fixupStartLevel;
    int maxExtent;
    float texelAngleScale;
    bool useSolidAngle;
    CubemapProgressCallback progressCallback;
    void* progressUserData;
};

extern const double SHBandFactor[25];
void EvalSHBasis(const float* direction, double* out);
void SHFilterCubeMap(const CImageSurface* source, CImageSurface* destination, bool useSolidAngle, int fixupMode,
                     PrecomputeContext& context);
// Specular power and cone angle of one level, from its angle field.
void GetMipLevelFilter(const CubemapgenOptions& options, int level, float angleCurveExponent, float* specularPower,
                       float* filterAngle);
// More than 17 levels are cut to 17.
void FilterCubeMapMipChain(const CImageSurface* source, CImageSurface* destination, int levelCount,
                           const CubemapgenOptions& options, float angleCurveExponent);
