/*
 * Gives an allocation a category number and an optional owner, bundled in a small value that
 * callers pass along with each request. Numbers 0 to 3 form the temporary range, 4 to 120 the
 * regular built-in labels, and 121 to 632 are handed out at run time to custom allocators. The
 * memory manager uses a built-in number directly as a table index and a custom one, less 121, as a
 * slot index. The numbers, the name table and the manager's routing lists therefore have to change
 * together. The constants at the end name no owner and are compile-time values, so they can be
 * used before static constructors have run.
 */
#pragma once
// Memory labels: every allocation names what its memory is for, and optionally
// the owner it is attributed to in the memory profiler.
#include <cstddef>

// A forward declaration is enough because a label merely carries the pointer; code that retains or
// releases an owner needs the full type.
struct AllocationRootReference;

// A plain int, because the custom labels 121 to 632 have no enumerators of their own. It can hold
// a negative or too large number, so check the range before indexing with it, as
// MemoryManager::GetAllocator does.
typedef int MemLabelIdentifier;

// The values index MemLabelName and the manager's label table, so they must run without gaps from
// 0 to kMemLabelCount - 1. Putting a label in the middle shifts the numbers after it and needs the
// same shift in the name table.
enum MemLabelIdentifierValues
{
    // Opens the temporary group and has no MemLabelId constant. IsTemporary() still answers true
    // for it, as the range starts at 0.
    kMemTempLabelsId = 0,
    // Served by the calling thread's temp stack. When that gives nothing, the manager continues
    // under kMemTempJobAllocId.
    kMemTempAllocId = 1,
    kMemTempJobAllocId = 2,
    // Last number IsTemporary() accepts. The manager gives it no allocator of its own, so it stays
    // on ALLOC_DEFAULT although it is handled as temporary on reallocation and free.
    kMemTempOverflowId = 3,
    // Opens the regular group. RouteSmallBlocks treats numbers from here on as counted, and lets
    // their largest allocation so far limit the common size.
    kMemRegularLabelsId = 4,
    kMemDefaultId = 5,
    kMemPermanentId = 6,
    kMemNewDeleteId = 7,
    kMemMallocFreeId = 8,
    // Routed straight to the thread heap of ALLOC_DEFAULT instead of the dual allocator, which
    // also leaves it without a small-block tier.
    kMemThreadId = 9,
    kMemPVSId = 10,
    kMemManagerId = 11,
    // Numbers 12 to 16 and 18 share ALLOC_GFX. Particles, 17, sits between them but stays on
    // ALLOC_DEFAULT.
    kMemDynamicGeometryId = 12,
    kMemVertexDataId = 13,
    kMemImmediateGeometryId = 14,
    kMemGeometryId = 15,
    kMemBatchedGeometryId = 16,
    kMemParticlesId = 17,
    kMemTextureId = 18,
    kMemShaderId = 19,
    kMemMaterialId = 20,
    kMemTextureCacheId = 21,
    kMemGfxDeviceId = 22,
    // Goes directly to the thread heap of ALLOC_GFX, as kMemThreadId does with that of
    // ALLOC_DEFAULT.
    kMemGfxThreadId = 23,
    kMemAnimationId = 24,
    kMemAudioId = 25,
    kMemAudioDataId = 26,
    kMemAudioProcessingId = 27,
    // A regular label in spite of its name: 28 lies above kMemTempOverflowId, so IsTemporary() is
    // false.
    kMemAudioTempId = 28,
    kMemFMODId = 29,
    kMemFMODStreamId = 30,
    kMemFMODSampleId = 31,
    kMemFMODExtraDSPId = 32,
    kMemFontId = 33,
    kMemPhysicsId = 34,
    kMemPhysics2DId = 35,
    kMemSerializationId = 36,
    kMemInputId = 37,
    kMemIOId = 38,
    kMemIO2Id = 39,
    kMemThreadStackId = 40,
    kMemJobSchedulerId = 41,
    kMemTextAssetId = 42,
    kMemGarbageCollectorId = 43,
    kMemGLibId = 44,
    kMemGLibImageId = 45,
    kMemMonoId = 46,
    kMemMonoCodeId = 47,
    kMemScriptingNativeRuntimeId = 48,
    kMemBaseObjectId = 49,
    kMemResourceId = 50,
    kMemRendererId = 51,
    kMemTransformId = 52,
    kMemFileId = 53,
    kMemNetworkId = 54,
    kMemWebCamId = 55,
    // This and the next two numbers share ALLOC_PROFILER, which keeps the profiler's own memory
    // apart from what it measures.
    kMemProfilerId = 56,
    kMemMemoryProfilerId = 57,
    kMemMemoryProfilerStringId = 58,
    kMemCullingId = 59,
    kMemSkinningId = 60,
    kMemTerrainId = 61,
    kMemTerrainPhysicsId = 62,
    kMemShadowId = 63,
    kMemSTLId = 64,
    kMemStringId = 65,
    kMemStaticStringId = 66,
    kMemDynamicArrayId = 67,
    kMemUTF16StringId = 68,
    kMemUtilityId = 69,
    kMemCurlId = 70,
    kMemPoolAllocId = 71,
    kMemAIId = 72,
    kMemAssetServerCacheId = 73,
    kMemTypeTreeId = 74,
    kMemScriptManagerId = 75,
    kMemSubstanceId = 76,
    kMemSpritesId = 77,
    kMemGIId = 78,
    kMemLanvoId = 79,
    kMemClusterRendererId = 80,
    kMemClusterInputId = 81,
    kMemDirectorId = 82,
    kMemGPUMemoryId = 83,
    kMemCloudServiceId = 84,
    kMemWebRequestId = 85,
    kMemVRId = 86,
    kMemSceneManagerId = 87,
    kMemMessageLoopId = 88,
    kMemEditorGuiId = 89,
    kMemEditorUtilityId = 90,
    kMemVersionControlId = 91,
    kMemUndoBufferId = 92,
    kMemUndoId = 93,
    kMemAssetDatabaseId = 94,
    kMemStreamingManagerId = 95,
    kMemPreviewImageId = 96,
    kMemAssetImporterId = 97,
    kMemRestServiceId = 98,
    kMemFBXImporterId = 99,
    kMemEditorGiId = 100,
    kMemYamlId = 101,
    // Keeps number 102 occupied, so the tables indexed by label have no hole between 101 and 103.
    kMemUnused102Id = 102,
    kMemCADImporterId = 103,
    kMemNorvoConnectId = 104,
    kMemWebViewCallbackId = 105,
    kMemPS3VideoMemoryId = 106,
    kMemPS3RingBuffersId = 107,
    kMemPS3RSXBuffersId = 108,
    kMemPS3DelayedReleaseId = 109,
    kMemPSP2GXMBuffersId = 110,
    kMemPSP2GXMVertexDataId = 111,
    kMemPS4ShaderUcodeId = 112,
    kMemWinRTTLSId = 113,
    kMemXboxOneGpuMemoryId = 114,
    kMemGISId = 115,
    kMemWiiUMP4Id = 116,
    kMemCafeOSDynLoadId = 117,
    // An ordinary built-in number to the manager: 118 is below kMemLabelCount, so it resolves to
    // ALLOC_DEFAULT and is not rejected.
    kMemInvalidAllocId = 118,
    kMemSketchUpId = 119,
    kMemEditorMetricId = 120,
    // One past the last built-in label, and the length of the name table. A label added at the end
    // takes 121 and raises this to 122; both custom bounds then move up by one as well, to keep
    // the number of custom slots.
    kMemLabelCount = 121,
    // Custom allocators take identifiers from here on.
    kMemFirstCustomLabelId = 121,
    // Inclusive: 632 - 121 + 1 gives 512 custom labels. AddCustomAllocator returns 633, one past
    // this, when it cannot register an allocator.
    kMemLastCustomLabelId = 632
};

// A plain aggregate, passed around by value or reference. It has no default values, so a local one
// declared without an initialiser holds indeterminate members.
struct MemLabelId
{
    MemLabelIdentifier identifier;
    // Null when the label names no owner. Copying a label does not retain the reference, so
    // whoever keeps a label must see to it that the owner outlives it.
    AllocationRootReference* rootReference;

    constexpr MemLabelIdentifier GetLabelIdentifier() const { return identifier; }
    constexpr AllocationRootReference* GetRootReference() const { return rootReference; }
    // The lower bound keeps negative numbers out. The result depends on the number alone: 3 is
    // temporary, 4 is not, and an owner makes no difference.
    constexpr bool IsTemporary() const { return identifier >= 0 && identifier <= kMemTempOverflowId; }
};

// Owners count too: two kMemString labels with different root references are unequal. To ask for
// the category alone, compare the identifiers, as the manager does for TempAlloc.
constexpr bool operator==(const MemLabelId& a, const MemLabelId& b)
{
    return a.identifier == b.identifier && a.rootReference == b.rootReference;
}

// Makes no range check, so a number outside 0 to 632 yields a label for which the manager finds no
// allocator.
constexpr MemLabelId MakeMemLabel(MemLabelIdentifier id) { return MemLabelId{id, nullptr}; }

// Display name of a label; "Custom" for custom allocators.
const char* GetMemLabelName(MemLabelIdentifier identifier);
// Valid for indices 0 to 120; a custom number would read past the end, so GetMemcatName tests the
// range first. The extern is needed because a const array at namespace scope otherwise has
// internal linkage.
extern const char* const MemLabelName[kMemLabelCount];

// One constant per label but the two group markers (0 and 4).
inline constexpr MemLabelId kMemTempAlloc = {kMemTempAllocId, nullptr};
// Also the label under which the manager serves TempAlloc requests that the temp stack could not
// meet.
inline constexpr MemLabelId kMemTempJobAlloc = {kMemTempJobAllocId, nullptr};
inline constexpr MemLabelId kMemTempOverflow = {kMemTempOverflowId, nullptr};
inline constexpr MemLabelId kMemDefault = {kMemDefaultId, nullptr};
inline constexpr MemLabelId kMemPermanent = {kMemPermanentId, nullptr};
inline constexpr MemLabelId kMemNewDelete = {kMemNewDeleteId, nullptr};
inline constexpr MemLabelId kMemMallocFree = {kMemMallocFreeId, nullptr};
inline constexpr MemLabelId kMemThread = {kMemThreadId, nullptr};
inline constexpr MemLabelId kMemPVS = {kMemPVSId, nullptr};
inline constexpr MemLabelId kMemManager = {kMemManagerId, nullptr};
inline constexpr MemLabelId kMemDynamicGeometry = {kMemDynamicGeometryId, nullptr};
inline constexpr MemLabelId kMemVertexData = {kMemVertexDataId, nullptr};
inline constexpr MemLabelId kMemImmediateGeometry = {kMemImmediateGeometryId, nullptr};
inline constexpr MemLabelId kMemGeometry = {kMemGeometryId, nullptr};
inline constexpr MemLabelId kMemBatchedGeometry = {kMemBatchedGeometryId, nullptr};
inline constexpr MemLabelId kMemParticles = {kMemParticlesId, nullptr};
inline constexpr MemLabelId kMemTexture = {kMemTextureId, nullptr};
inline constexpr MemLabelId kMemShader = {kMemShaderId, nullptr};
inline constexpr MemLabelId kMemMaterial = {kMemMaterialId, nullptr};
inline constexpr MemLabelId kMemTextureCache = {kMemTextureCacheId, nullptr};
// Not among the graphics labels the manager sends to ALLOC_GFX, so this memory comes from
// ALLOC_DEFAULT.
inline constexpr MemLabelId kMemGfxDevice = {kMemGfxDeviceId, nullptr};
inline constexpr MemLabelId kMemGfxThread = {kMemGfxThreadId, nullptr};
inline constexpr MemLabelId kMemAnimation = {kMemAnimationId, nullptr};
inline constexpr MemLabelId kMemAudio = {kMemAudioId, nullptr};
inline constexpr MemLabelId kMemAudioData = {kMemAudioDataId, nullptr};
inline constexpr MemLabelId kMemAudioProcessing = {kMemAudioProcessingId, nullptr};
inline constexpr MemLabelId kMemAudioTemp = {kMemAudioTempId, nullptr};
inline constexpr MemLabelId kMemFMOD = {kMemFMODId, nullptr};
inline constexpr MemLabelId kMemFMODStream = {kMemFMODStreamId, nullptr};
inline constexpr MemLabelId kMemFMODSample = {kMemFMODSampleId, nullptr};
inline constexpr MemLabelId kMemFMODExtraDSP = {kMemFMODExtraDSPId, nullptr};
inline constexpr MemLabelId kMemFont = {kMemFontId, nullptr};
inline constexpr MemLabelId kMemPhysics = {kMemPhysicsId, nullptr};
inline constexpr MemLabelId kMemPhysics2D = {kMemPhysics2DId, nullptr};
inline constexpr MemLabelId kMemSerialization = {kMemSerializationId, nullptr};
inline constexpr MemLabelId kMemInput = {kMemInputId, nullptr};
inline constexpr MemLabelId kMemIO = {kMemIOId, nullptr};
inline constexpr MemLabelId kMemIO2 = {kMemIO2Id, nullptr};
inline constexpr MemLabelId kMemThreadStack = {kMemThreadStackId, nullptr};
inline constexpr MemLabelId kMemJobScheduler = {kMemJobSchedulerId, nullptr};
inline constexpr MemLabelId kMemTextAsset = {kMemTextAssetId, nullptr};
inline constexpr MemLabelId kMemGarbageCollector = {kMemGarbageCollectorId, nullptr};
inline constexpr MemLabelId kMemGLib = {kMemGLibId, nullptr};
inline constexpr MemLabelId kMemGLibImage = {kMemGLibImageId, nullptr};
inline constexpr MemLabelId kMemMono = {kMemMonoId, nullptr};
inline constexpr MemLabelId kMemMonoCode = {kMemMonoCodeId, nullptr};
inline constexpr MemLabelId kMemScriptingNativeRuntime = {kMemScriptingNativeRuntimeId, nullptr};
inline constexpr MemLabelId kMemBaseObject = {kMemBaseObjectId, nullptr};
inline constexpr MemLabelId kMemResource = {kMemResourceId, nullptr};
inline constexpr MemLabelId kMemRenderer = {kMemRendererId, nullptr};
inline constexpr MemLabelId kMemTransform = {kMemTransformId, nullptr};
inline constexpr MemLabelId kMemFile = {kMemFileId, nullptr};
inline constexpr MemLabelId kMemNetwork = {kMemNetworkId, nullptr};
inline constexpr MemLabelId kMemWebCam = {kMemWebCamId, nullptr};
inline constexpr MemLabelId kMemProfiler = {kMemProfilerId, nullptr};
inline constexpr MemLabelId kMemMemoryProfiler = {kMemMemoryProfilerId, nullptr};
inline constexpr MemLabelId kMemMemoryProfilerString = {kMemMemoryProfilerStringId, nullptr};
inline constexpr MemLabelId kMemCulling = {kMemCullingId, nullptr};
inline constexpr MemLabelId kMemSkinning = {kMemSkinningId, nullptr};
inline constexpr MemLabelId kMemTerrain = {kMemTerrainId, nullptr};
inline constexpr MemLabelId kMemTerrainPhysics = {kMemTerrainPhysicsId, nullptr};
inline constexpr MemLabelId kMemShadow = {kMemShadowId, nullptr};
inline constexpr MemLabelId kMemSTL = {kMemSTLId, nullptr};
inline constexpr MemLabelId kMemString = {kMemStringId, nullptr};
inline constexpr MemLabelId kMemStaticString = {kMemStaticStringId, nullptr};
inline constexpr MemLabelId kMemDynamicArray = {kMemDynamicArrayId, nullptr};
inline constexpr MemLabelId kMemUTF16String = {kMemUTF16StringId, nullptr};
inline constexpr MemLabelId kMemUtility = {kMemUtilityId, nullptr};
inline constexpr MemLabelId kMemCurl = {kMemCurlId, nullptr};
inline constexpr MemLabelId kMemPoolAlloc = {kMemPoolAllocId, nullptr};
inline constexpr MemLabelId kMemAI = {kMemAIId, nullptr};
inline constexpr MemLabelId kMemAssetServerCache = {kMemAssetServerCacheId, nullptr};
inline constexpr MemLabelId kMemTypeTree = {kMemTypeTreeId, nullptr};
inline constexpr MemLabelId kMemScriptManager = {kMemScriptManagerId, nullptr};
inline constexpr MemLabelId kMemSubstance = {kMemSubstanceId, nullptr};
inline constexpr MemLabelId kMemSprites = {kMemSpritesId, nullptr};
inline constexpr MemLabelId kMemGI = {kMemGIId, nullptr};
inline constexpr MemLabelId kMemLanvo = {kMemLanvoId, nullptr};
inline constexpr MemLabelId kMemClusterRenderer = {kMemClusterRendererId, nullptr};
inline constexpr MemLabelId kMemClusterInput = {kMemClusterInputId, nullptr};
inline constexpr MemLabelId kMemDirector = {kMemDirectorId, nullptr};
inline constexpr MemLabelId kMemGPUMemory = {kMemGPUMemoryId, nullptr};
inline constexpr MemLabelId kMemCloudService = {kMemCloudServiceId, nullptr};
inline constexpr MemLabelId kMemWebRequest = {kMemWebRequestId, nullptr};
inline constexpr MemLabelId kMemVR = {kMemVRId, nullptr};
inline constexpr MemLabelId kMemSceneManager = {kMemSceneManagerId, nullptr};
inline constexpr MemLabelId kMemMessageLoop = {kMemMessageLoopId, nullptr};
inline constexpr MemLabelId kMemEditorGui = {kMemEditorGuiId, nullptr};
inline constexpr MemLabelId kMemEditorUtility = {kMemEditorUtilityId, nullptr};
inline constexpr MemLabelId kMemVersionControl = {kMemVersionControlId, nullptr};
inline constexpr MemLabelId kMemUndoBuffer = {kMemUndoBufferId, nullptr};
inline constexpr MemLabelId kMemUndo = {kMemUndoId, nullptr};
inline constexpr MemLabelId kMemAssetDatabase = {kMemAssetDatabaseId, nullptr};
inline constexpr MemLabelId kMemStreamingManager = {kMemStreamingManagerId, nullptr};
inline constexpr MemLabelId kMemPreviewImage = {kMemPreviewImageId, nullptr};
inline constexpr MemLabelId kMemAssetImporter = {kMemAssetImporterId, nullptr};
inline constexpr MemLabelId kMemRestService = {kMemRestServiceId, nullptr};
inline constexpr MemLabelId kMemFBXImporter = {kMemFBXImporterId, nullptr};
inline constexpr MemLabelId kMemEditorGi = {kMemEditorGiId, nullptr};
inline constexpr MemLabelId kMemYaml = {kMemYamlId, nullptr};
inline constexpr MemLabelId kMemUnused102 = {kMemUnused102Id, nullptr};
inline constexpr MemLabelId kMemCADImporter = {kMemCADImporterId, nullptr};
inline constexpr MemLabelId kMemNorvoConnect = {kMemNorvoConnectId, nullptr};
inline constexpr MemLabelId kMemWebViewCallback = {kMemWebViewCallbackId, nullptr};
inline constexpr MemLabelId kMemPS3VideoMemory = {kMemPS3VideoMemoryId, nullptr};
inline constexpr MemLabelId kMemPS3RingBuffers = {kMemPS3RingBuffersId, nullptr};
inline constexpr MemLabelId kMemPS3RSXBuffers = {kMemPS3RSXBuffersId, nullptr};
inline constexpr MemLabelId kMemPS3DelayedRelease = {kMemPS3DelayedReleaseId, nullptr};
inline constexpr MemLabelId kMemPSP2GXMBuffers = {kMemPSP2GXMBuffersId, nullptr};
inline constexpr MemLabelId kMemPSP2GXMVertexData = {kMemPSP2GXMVertexDataId, nullptr};
inline constexpr MemLabelId kMemPS4ShaderUcode = {kMemPS4ShaderUcodeId, nullptr};
inline constexpr MemLabelId kMemWinRTTLS = {kMemWinRTTLSId, nullptr};
inline constexpr MemLabelId kMemXboxOneGpuMemory = {kMemXboxOneGpuMemoryId, nullptr};
inline constexpr MemLabelId kMemGIS = {kMemGISId, nullptr};
inline constexpr MemLabelId kMemWiiUMP4 = {kMemWiiUMP4Id, nullptr};
inline constexpr MemLabelId kMemCafeOSDynLoad = {kMemCafeOSDynLoadId, nullptr};
inline constexpr MemLabelId kMemInvalidAlloc = {kMemInvalidAllocId, nullptr};
inline constexpr MemLabelId kMemSketchUp = {kMemSketchUpId, nullptr};
// Holds the highest built-in number, 120. A label added after it needs an enumerator, a name table
// entry and a constant here.
inline constexpr MemLabelId kMemEditorMetric = {kMemEditorMetricId, nullptr};
