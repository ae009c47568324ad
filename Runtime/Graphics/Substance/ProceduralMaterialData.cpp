/*
 * Ties a material's record to its live textures by instance ID: copying notes which textures
 * exist, syncing hands those still alive their descriptions.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"

void ProceduralMaterialData::CopyFromMaterial(const ProceduralMaterial& material)
{
    CopyFromData(material.GetProceduralData());
    for (ProceduralTextureData& description : textureData)
    {
        description.generated = false;
        if (description.texture == 0)
            continue;
        for (const PPtr<ProceduralTexture>& texture : material.GetTextures())
        {
            // The ID alone proves nothing: the reference must also resolve to an object, or the
            // output stays marked as not generated.
            if (texture.GetInstanceID() == description.texture)
                description.generated = static_cast<ProceduralTexture*>(texture) != nullptr;
        }
    }
}

void ProceduralMaterialData::SyncMaterial()
{
    for (ProceduralTextureData& description : textureData)
    {
        if (description.texture == 0)
            continue;
        if (ProceduralTexture* texture = dynamic_cast<ProceduralTexture*>(Object::IDToPointer(description.texture)))
        {
            texture->OnSyncMaterial(description);
            // Asked once the texture has taken its description; a width of 0 means that it holds
            // no pixels.
            description.generated = texture->GetDataWidth() != 0;
        }
    }
}

void ProceduralMaterialData::Clean()
{
    substanceData.reset();
    archiveData.reset();
}
