#pragma once
// Test support: the stored form of the renderer base, written field by field
// independently of the classes; the stored forms of concrete renderers
// derive from it.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material/Material.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The stored form written field by field, independent of the classes.
struct StoredRenderer
{
    PPtr<Object> gameObject;
    bool enabled = false;
    uint8_t castShadows = 2;
    bool receiveShadows = false;
    uint16_t lightmapIndex = 3;
    uint16_t lightmapIndexDynamic = 0xFFFF;
    Vector4f lightmapST{2, 3, 0.25F, 0.5F};
    Vector4f lightmapSTDynamic{1, 1, 0, 0};
    std::vector<PPtr<Norvo::Material> > materials = {PPtr<Norvo::Material>(), PPtr<Norvo::Material>()};
    std::vector<uint32_t> subsetIndices = {1, 0};
    PPtr<Transform> staticBatchRoot;
    bool useLightProbes = false;
    int reflectionProbeUsage = 3;
    PPtr<Transform> probeAnchor;
    int sortingLayerID = 0;
    int16_t sortingOrder = -7;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(castShadows, "m_CastShadows");
        transfer.Transfer(receiveShadows, "m_ReceiveShadows");
        transfer.Align();
        transfer.Transfer(lightmapIndex, "m_LightmapIndex");
        transfer.Transfer(lightmapIndexDynamic, "m_LightmapIndexDynamic");
        transfer.Transfer(lightmapST, "m_LightmapTilingOffset");
        transfer.Transfer(lightmapSTDynamic, "m_LightmapTilingOffsetDynamic");
        transfer.Transfer(materials, "m_Materials");
        transfer.Transfer(subsetIndices, "m_SubsetIndices");
        transfer.Transfer(staticBatchRoot, "m_StaticBatchRoot");
        transfer.Transfer(useLightProbes, "m_UseLightProbes");
        transfer.Align();
        transfer.Transfer(reflectionProbeUsage, "m_ReflectionProbeUsage");
        transfer.Transfer(probeAnchor, "m_ProbeAnchor");
        transfer.Align();
        transfer.Transfer(sortingLayerID, "m_SortingLayerID");
        transfer.Transfer(sortingOrder, "m_SortingOrder");
        transfer.Align();
    }
};

// A colour stored as its four bytes in file order, written as the word that
// puts them there in either byte order.
struct StoredColorBytes
{
    uint8_t bytes[4];

    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t word;
        memcpy(&word, bytes, 4);
        if (transfer.IsSwappingBytes())
            word = __builtin_bswap32(word);
        transfer.Transfer(word, "rgba");
    }
};

// "name:type:flags " for each top-level field of the object's type tree,
// flags limited to hidden and the lightmap markers.
inline std::string RendererTypeTreeFields(Object& object)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(object, &tree, kNoTransferInstructionFlags);
    std::string fields;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        fields += std::string(child.Name().c_str()) + ":" + child.Type().c_str() + ":" + std::to_string(child->m_MetaFlag & 0xA00001) + " ";
    return fields;
}
