/*
 * Translates between built-in shader parameter names and their numbers. Tables in enum order
 * answer number to name directly; for name to number, the tables and some synonyms are copied into
 * lists sorted by name and searched by halves. The lists are built under a mutex on the first
 * lookup, or earlier by InitializeBuiltinShaderParamNames, and published through an atomic
 * pointer, so later lookups take no lock. CleanupBuiltinShaderParamNames frees them, and a lookup
 * after that builds them again.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace
{
    // A name's position is its enum value, so the order must follow
    // ShaderBuiltinInstanceMatrixParam. The empty string at the end is an end mark for callers
    // that walk the table; it is not counted as a parameter.
    const char* const kInstanceMatrixNames[] = {
        "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
        "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0", "",
    };
    // Position equals the BuiltinShaderVectorParam value: "_Time" stands at 70, the value of
    // kShaderVecTime.
    const char* const kVectorNames[] = {
        "norvo_LightColor0", "norvo_LightColor1", "norvo_LightColor2", "norvo_LightColor3", "norvo_LightColor4",
        "norvo_LightColor5", "norvo_LightColor6", "norvo_LightColor7", "norvo_LightPosition0",
        "norvo_LightPosition1", "norvo_LightPosition2", "norvo_LightPosition3", "norvo_LightPosition4",
        "norvo_LightPosition5", "norvo_LightPosition6", "norvo_LightPosition7", "norvo_SpotDirection0",
        "norvo_SpotDirection1", "norvo_SpotDirection2", "norvo_SpotDirection3", "norvo_SpotDirection4",
        "norvo_SpotDirection5", "norvo_SpotDirection6", "norvo_SpotDirection7", "norvo_LightAtten0",
        "norvo_LightAtten1", "norvo_LightAtten2", "norvo_LightAtten3", "norvo_LightAtten4", "norvo_LightAtten5",
        "norvo_LightAtten6", "norvo_LightAtten7", "norvo_VertexLightParams", "glstate_lightmodel_ambient",
        "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos", "norvo_WorldTransformParams",
        "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "norvo_OrthoParams", "_LightPositionRange",
        "norvo_Ambient", "norvo_LightmapFade", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2",
        "_ShadowOffsets3", "_LightShadowData", "norvo_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
        "norvo_ShadowSplitSpheres0", "norvo_ShadowSplitSpheres1", "norvo_ShadowSplitSpheres2",
        "norvo_ShadowSplitSpheres3", "norvo_ShadowSplitSqRadii", "norvo_ShadowCascadeScales",
        "norvo_ShadowFadeCenterAndType", "norvo_LODFade", "norvo_LightmapST", "norvo_DynamicLightmapST",
        "norvo_SHAr", "norvo_SHAg", "norvo_SHAb", "norvo_SHBr", "norvo_SHBg", "norvo_SHBb", "norvo_SHC", "_Time",
        "_SinTime", "_CosTime", "_PiTime", "norvo_DeltaTime", "norvo_4LightPosX0", "norvo_4LightPosY0",
        "norvo_4LightPosZ0", "norvo_4LightAtten0", "norvo_FogStart", "norvo_FogEnd", "norvo_FogDensity",
        "norvo_FogColor", "norvo_FogParams", "norvo_ColorSpaceGrey", "norvo_ColorSpaceDouble",
        "norvo_ColorSpaceLuminance", "norvo_NPOTScale", "norvo_CameraWorldClipPlanes0",
        "norvo_CameraWorldClipPlanes1", "norvo_CameraWorldClipPlanes2", "norvo_CameraWorldClipPlanes3",
        "norvo_CameraWorldClipPlanes4", "norvo_CameraWorldClipPlanes5", "norvo_AmbientSky", "norvo_AmbientEquator",
        "norvo_AmbientGround", "norvo_ColorSpaceDielectricSpec", "_PlanarReflection0", "_PlanarReflection1",
        "_PlanarReflection2", "_PlanarReflectionTangent0", "_PlanarReflectionTangent1", "_PlanarReflectionTangent2",
        "_PlanarReflectionBiTangent0", "_PlanarReflectionBiTangent1", "_PlanarReflectionBiTangent2",
        "norvo_SpecCube0_HDR", "norvo_SpecCube0_BoxMax", "norvo_SpecCube0_BoxMin", "norvo_SpecCube0_ProbePosition",
        "norvo_SpecCube1_HDR", "norvo_SpecCube1_BoxMax", "norvo_SpecCube1_BoxMin", "norvo_SpecCube1_ProbePosition",
        "norvo_BillboardNormal", "norvo_BillboardTangent", "norvo_BillboardCameraParams", "",
    };
    // In the order of BuiltinShaderMatrixParam, with the same end mark.
    const char* const kMatrixNames[] = {
        "norvo_MatrixV", "glstate_matrix_projection", "norvo_MatrixVP", "_WorldToCamera", "_CameraToWorld",
        "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "norvo_LightmapMatrix", "_Projector",
        "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0", "norvo_CameraProjection",
        "norvo_CameraInvProjection", "",
    };
    // In the order of BuiltinShaderTexEnvParam, with the same end mark.
    const char* const kTexEnvNames[] = {
        "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "blackCube", "lightmap",
        "norvo_Lightmap", "norvo_LightmapInd", "norvo_DynamicLightmap", "norvo_DynamicDirectionality",
        "norvo_DynamicNormal", "_DitherMaskLOD", "_DitherMaskLOD2D", "norvo_RandomRotation16", "norvo_NHxRoughness",
        "norvo_SpecCube0", "norvo_SpecCube1", "_PlanarReflectionTex0", "_PlanarReflectionTex1",
        "_PlanarReflectionTex2", "",
    };

    // A name and the number it stands for. The sorted lists use it for main names as well as
    // synonyms, because sorting loses the position that gave the number.
    struct NameSynonym
    {
        const char* name;
        int index;
    };

    // Second names for the first four lights only. They work from name to number; the way back
    // gives the main name, so "glstate_light1_position" finds 9 and 9 gives
    // "norvo_LightPosition1".
    const NameSynonym kVectorSynonyms[] = {
        {"glstate_light0_diffuse", kShaderVecNorvoLightColor0},
        {"glstate_light1_diffuse", kShaderVecNorvoLightColor0 + 1},
        {"glstate_light2_diffuse", kShaderVecNorvoLightColor0 + 2},
        {"glstate_light3_diffuse", kShaderVecNorvoLightColor0 + 3},
        {"glstate_light0_position", kShaderVecNorvoLightPosition0},
        {"glstate_light1_position", kShaderVecNorvoLightPosition0 + 1},
        {"glstate_light2_position", kShaderVecNorvoLightPosition0 + 2},
        {"glstate_light3_position", kShaderVecNorvoLightPosition0 + 3},
        {"glstate_light0_attenuation", kShaderVecNorvoLightAtten0},
        {"glstate_light1_attenuation", kShaderVecNorvoLightAtten0 + 1},
        {"glstate_light2_attenuation", kShaderVecNorvoLightAtten0 + 2},
        {"glstate_light3_attenuation", kShaderVecNorvoLightAtten0 + 3},
        {"glstate_light0_spotDirection", kShaderVecNorvoSpotDirection0},
        {"glstate_light1_spotDirection", kShaderVecNorvoSpotDirection0 + 1},
        {"glstate_light2_spotDirection", kShaderVecNorvoSpotDirection0 + 2},
        {"glstate_light3_spotDirection", kShaderVecNorvoSpotDirection0 + 3},
    };

    // The bare name and the one ending in 0 both mean the first shadow matrix.
    const NameSynonym kMatrixSynonyms[] = {
        {"norvo_World2Shadow", kShaderMatWorld2Shadow},
        {"norvo_World2Shadow0", kShaderMatWorld2Shadow},
        {"norvo_World2Shadow1", kShaderMatWorld2Shadow1},
        {"norvo_World2Shadow2", kShaderMatWorld2Shadow2},
        {"norvo_World2Shadow3", kShaderMatWorld2Shadow3},
    };

    // Names of whole arrays, without an element number.
    const char* const kArrayBaseNames[] = {"norvo_LightColor", "norvo_LightPosition", "norvo_LightAtten",
                                           "norvo_World2Shadow", "norvo_ShadowSplitSpheres", "_ShadowOffsets",
                                           "norvo_CameraWorldClipPlanes"};

    // The extra one is the end mark. A name left out, or a missing comma that fuses two strings
    // into one, breaks the build here. Two names in the wrong order still pass, so order has to be
    // checked by eye.
    static_assert(sizeof(kInstanceMatrixNames) / sizeof(kInstanceMatrixNames[0]) == kShaderInstanceMatCount + 1, "");
    static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == kShaderVecCount + 1, "");
    static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == kShaderMatCount + 1, "");
    static_assert(sizeof(kTexEnvNames) / sizeof(kTexEnvNames[0]) == kShaderTexEnvCount + 1, "");

    typedef std::vector<NameSynonym> LookupList;

    // One list per kind, since the kinds number their parameters separately and a found index does
    // not say which kind it belongs to.
    struct LookupLists
    {
        LookupList instanceMatrices;
        LookupList vectors;
        LookupList matrices;
        LookupList texEnvs;
    };

    // Names may be looked up from static initialisers: the lock is made on
    // first use, the list pointer is constant-initialised.
    Mutex& ListsMutex()
    {
        // The language guarantees that a local static is initialised once, even when several
        // threads arrive together.
        static Mutex mutex;
        return mutex;
    }
    // Null until the lists are built and again after cleanup. It is set only once all four lists
    // are filled.
    std::atomic<LookupLists*> gLists{nullptr};

    // Merges a table with its synonyms into one sorted list; the vectors make 118 + 16 = 134
    // entries. Only pointers to the names are stored, which is enough because the names are string
    // literals.
    void FillList(LookupList& list, const char* const* names, int count, const NameSynonym* synonyms,
                  size_t synonymCount)
    {
        list.reserve(count + synonymCount);
        for (int index = 0; index < count; ++index)
            list.push_back({names[index], index});
        for (size_t i = 0; i < synonymCount; ++i)
            list.push_back(synonyms[i]);
        // FindInList searches by halves, so this must be the same strcmp order it uses; with
        // another order it would miss names that are present.
        std::sort(list.begin(), list.end(),
                  [](const NameSynonym& a, const NameSynonym& b) { return strcmp(a.name, b.name) < 0; });
    }

    // Gives the lists, building them on first use. The reference holds until
    // CleanupBuiltinShaderParamNames deletes them.
    const LookupLists& GetLists()
    {
        // Acquire pairs with the release store in InitializeBuiltinShaderParamNames: whoever sees
        // the pointer also sees the filled lists behind it.
        LookupLists* lists = gLists.load(std::memory_order_acquire);
        if (lists == nullptr)
        {
            InitializeBuiltinShaderParamNames();
            // Loaded again because another thread may have built the lists while this one waited
            // for the lock.
            lists = gLists.load(std::memory_order_acquire);
        }
        return *lists;
    }

    // Exact, case-sensitive search. On a miss, or for a null name, index is left as it was;
    // callers that only want a yes or no may pass null for it.
    bool FindInList(const LookupList& list, const char* name, int* index)
    {
        if (name == nullptr)
            return false;
        auto found = std::lower_bound(list.begin(), list.end(), name,
                                      [](const NameSynonym& entry, const char* key) { return strcmp(entry.name, key) < 0; });
        // lower_bound gives the first entry not less than the name, which need not be the name
        // itself. Among the matrices "norvo_MatrixA" lands on "norvo_MatrixV" and fails the
        // comparison, while "norvo_World2Shadow4" runs off the end.
        if (found == list.end() || strcmp(found->name, name) != 0)
            return false;
        if (index != nullptr)
            *index = found->index;
        return true;
    }

    // Looks a number up in one table. Count itself is out of range although the end mark is stored
    // there: 6 logs an error for instance matrices. The caller gets an empty string, never null.
    const char* NameAt(const char* const* names, int count, int index, const char* kind)
    {
        if (index >= 0 && index < count)
            return names[index];
        ErrorString(Format("Built-in %s parameter index %d is out of range", kind, index));
        return "";
    }
}

// May be called repeatedly and from several threads; only the first call builds.
void InitializeBuiltinShaderParamNames()
{
    Mutex::AutoLock lock(ListsMutex());
    // Relaxed is enough here, since the pointer is only changed while this mutex is held.
    if (gLists.load(std::memory_order_relaxed) != nullptr)
        return;
    // Filled through a local pointer, so threads that read without the lock never meet half-built
    // lists.
    LookupLists* lists = new LookupLists();
    FillList(lists->instanceMatrices, kInstanceMatrixNames, kShaderInstanceMatCount, nullptr, 0);
    FillList(lists->vectors, kVectorNames, kShaderVecCount, kVectorSynonyms, std::size(kVectorSynonyms));
    FillList(lists->matrices, kMatrixNames, kShaderMatCount, kMatrixSynonyms, std::size(kMatrixSynonyms));
    FillList(lists->texEnvs, kTexEnvNames, kShaderTexEnvCount, nullptr, 0);
    gLists.store(lists, std::memory_order_release);
}

// No lookup may be running on another thread, because lookups use the lists without the lock. With
// no lists built, this deletes null, which does nothing.
void CleanupBuiltinShaderParamNames()
{
    Mutex::AutoLock lock(ListsMutex());
    delete gLists.exchange(nullptr, std::memory_order_acq_rel);
}

// The four lookups differ only in the list they search, so a name of one kind is not found as
// another.
bool IsShaderInstanceMatrixParam(const char* name, int* index) { return FindInList(GetLists().instanceMatrices, name, index); }
bool IsVectorBuiltinParam(const char* name, int* index) { return FindInList(GetLists().vectors, name, index); }
bool IsMatrixBuiltinParam(const char* name, int* index) { return FindInList(GetLists().matrices, name, index); }
bool IsTexEnvBuiltinParam(const char* name, int* index) { return FindInList(GetLists().texEnvs, name, index); }

const char* GetShaderInstanceMatrixParamName(int index)
{
    return NameAt(kInstanceMatrixNames, kShaderInstanceMatCount, index, "instance matrix");
}
const char* GetBuiltinVectorParamName(int index) { return NameAt(kVectorNames, kShaderVecCount, index, "vector"); }
const char* GetBuiltinMatrixParamName(int index) { return NameAt(kMatrixNames, kShaderMatCount, index, "matrix"); }
const char* GetBuiltinTexEnvParamName(int index)
{
    return NameAt(kTexEnvNames, kShaderTexEnvCount, index, "texture environment");
}

// Compares whole names, not prefixes: "norvo_LightColor" is an array name, "norvo_LightColor0" is
// not. "norvo_World2Shadow" is both an array name and a synonym of a single matrix.
bool IsBuiltinArrayName(const char* name)
{
    if (name == nullptr)
        return false;
    for (const char* base : kArrayBaseNames)
        if (strcmp(base, name) == 0)
            return true;
    return false;
}

// These hand out the tables themselves, in enum order and without synonyms. A caller can stop at
// the empty string or use the matching Count value. They do not depend on the sorted lists, so
// they work before initialisation and after cleanup.
const char* const* GetShaderInstanceMatrixParamNames() { return kInstanceMatrixNames; }
const char* const* GetBuiltinVectorParamNames() { return kVectorNames; }
const char* const* GetBuiltinMatrixParamNames() { return kMatrixNames; }
const char* const* GetBuiltinTexEnvParamNames() { return kTexEnvNames; }
