// The stored form of the terrain asset and of everything nested in it, for
// every transfer kind. The readers trust no size: the height map and the
// detail patches are checked after each read.
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/StoredAABB.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

namespace
{
    const TransferMetaFlags kTerrainFieldFlags = kMetaHidden;
    const TransferMetaFlags kVectorFlags = kMetaVector3Node;
}

// Streamed transfers go through the fields in the order written here, and name-based reading looks
// for the given names. Reordering or renaming a field therefore changes the stored form; the same
// holds for every Transfer below.
template<class TransferFunction>
void SplatPrototype::Transfer(TransferFunction& transfer)
{
    TRANSFER(texture);
    TRANSFER(normalMap);
    transfer.Transfer(tileSize, "tileSize", kVectorFlags);
    transfer.Transfer(tileOffset, "tileOffset", kVectorFlags);
    transfer.Transfer(specularMetallic, "specularMetallic", kVectorFlags);
    TRANSFER(smoothness);
}

template<class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    // Splat and detail references are remapped with the hidden flag pushed.
    transfer.PushMetaFlag(kMetaHidden);
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    // Has to match the push above, or the plain fields that follow would be marked hidden as well.
    transfer.PopMetaFlag();
    TRANSFER(m_AlphamapResolution);
    TRANSFER(m_BaseMapResolution);
    TRANSFER(m_ColorSpace);
    TRANSFER(m_MaterialRequiresMetallic);
    TRANSFER(m_MaterialRequiresSmoothness);
    // Pads the stream so that the detail database, which TerrainData transfers next, starts on an
    // aligned position.
    transfer.Align();
}

template<class TransferFunction>
void DetailRandomRotation::Transfer(TransferFunction& transfer)
{
    // The components are written straight into this type's own node, with no nested node for
    // value, so the vector flag has to be put on the active node.
    transfer.MarkActiveNode(kVectorFlags);
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
    transfer.Transfer(value.z, "z");
}

template<class TransferFunction>
void DetailPatch::Transfer(TransferFunction& transfer)
{
    TransferAABB(bounds, "bounds", transfer);
    TRANSFER(layerIndices);
    TRANSFER(numberOfObjects);
}

template<class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    // Version 2 data stores usePrototypeMesh. For version 1 it is worked out at the end, so
    // prototype has to be transferred before that: one that resolves gives 1, an empty or
    // unresolved one gives 0.
    transfer.SetVersion(2);
    TRANSFER(prototype);
    TRANSFER(prototypeTexture);
    TRANSFER(minWidth);
    TRANSFER(maxWidth);
    TRANSFER(minHeight);
    TRANSFER(maxHeight);
    TRANSFER(noiseSpread);
    TRANSFER(bendFactor);
    transfer.Transfer(healthyColor, "healthyColor", kVectorFlags);
    transfer.Transfer(dryColor, "dryColor", kVectorFlags);
    TRANSFER(lightmapFactor);
    TRANSFER(renderMode);
    TRANSFER(usePrototypeMesh);
    // Old data did not say: a prototype that resolves is a mesh.
    if (transfer.IsOldVersion(1))
        usePrototypeMesh = (!prototype.IsNull() && InstanceIDToObject(prototype.GetInstanceID()) != nullptr) ? 1 : 0;
}

template<class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kVectorFlags);
    TRANSFER(widthScale);
    TRANSFER(heightScale);
    TRANSFER(rotation);
    TRANSFER(color);
    TRANSFER(lightmapColor);
    TRANSFER(index);
}

template<class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    TRANSFER(prefab);
    TRANSFER(bendFactor);
}

template<class TransferFunction>
void TreeDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_TreeInstances, "m_TreeInstances");
    transfer.Transfer(m_TreePrototypes, "m_TreePrototypes");
}

template<class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.PushMetaFlag(kMetaHidden);
    TRANSFER(m_Patches);
    TRANSFER(m_DetailPrototypes);
    transfer.PopMetaFlag();
    TRANSFER(m_PatchCount);
    TRANSFER(m_PatchSamples);
    TRANSFER(m_RandomRotations);
    // Stored without the m_ prefix, so TRANSFER, which uses the member's name, would change the
    // stored name.
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint", kVectorFlags);
    TRANSFER(m_WavingGrassStrength);
    TRANSFER(m_WavingGrassAmount);
    TRANSFER(m_WavingGrassSpeed);
    // Called directly, so the trees get no node of their own: their two arrays are stored as
    // fields of the detail database, at this place in the order.
    m_TreeDatabase->Transfer(transfer);
    // Version 1 data only gets a flag here; no prototype is rescaled during the transfer.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_TreeDatabase->SetNeedsUpgradeScaledPrototypes(true);
    TRANSFER(m_PreloadTextureAtlasData);
    // Runs last, once the patches and the counts that describe them have all been read. Writing
    // and remapping skip it.
    if (transfer.IsReading())
        ValidateAfterRead();
}

template<class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Heights);
    // The heights need not end on an aligned position: a 33 by 33 map has 1089 samples, an odd
    // number.
    transfer.Align();
    TRANSFER(m_PrecomputedError);
    TRANSFER(m_MinMaxPatchHeights);
    TRANSFER(m_Width);
    TRANSFER(m_Height);
    TRANSFER(m_Thickness);
    TRANSFER(m_Levels);
    transfer.Transfer(m_Scale, "m_Scale", kVectorFlags);
    // Width, height and levels arrive after the arrays they describe, so the sizes can only be
    // compared once every field is in.
    if (transfer.IsReading())
        ValidateAfterRead();
}

template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kTerrainFieldFlags);
    // Validates itself before the height map below has been read, so that check cannot rely on the
    // height map's size.
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kTerrainFieldFlags);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kTerrainFieldFlags);
}

// The template bodies exist only in this source file, so they are instantiated here for the
// transfer kinds, whose headers are included above.
IMPLEMENT_OBJECT_SERIALIZE(TerrainData)
