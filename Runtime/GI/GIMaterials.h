#pragma once
// What realtime GI needs to know of materials: the emission flags, the
// materials an object contributes, a texture's scale and offset, and the
// change-detection hashes (independent of the property maps' order).
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <string>

class Renderer;
class Terrain;
class Texture2D;
namespace Norvo { class Material; }

namespace gi
{
    // Flag bit 0 realtime emissive, bit 1 baked emissive, bit 2 black emission.
    bool HasRealtimeEmissive(const Norvo::Material& material);
    bool HasBakedEmissive(const Norvo::Material& material);
    // Baked emission, or realtime emission too when alsoRealtime.
    bool HasBakedEmissive(const Norvo::Material& material, bool alsoRealtime);

    // Append what resolves (loading it if needed) and return how many.
    int GetMaterials(const Renderer* renderer, dynamic_array<Norvo::Material*>& materials);
    // The splat base material through the terrain module; 0 without one.
    int GetMaterials(Terrain* terrain, dynamic_array<Norvo::Material*>& materials);

    // Every saved property (texture scale and offset, floats, colours; never
    // the texture itself), the flags and the keyword string. Zero for null.
    Hash128 ComputeAllPropsHash(const Norvo::Material* material);
    // The same over the properties the meta pass reads; zero for null or a
    // shader without a meta pass.
    Hash128 ComputeMetaPassHash(const Norvo::Material* material);
}

// One material texture with its scale and offset; the texture only when it
// is a 2-D texture.
struct TextureST
{
    Texture2D* texture = nullptr;
    Vector2f scale{1.0f, 1.0f};
    Vector2f offset{0.0f, 0.0f};

    TextureST() = default;
    explicit TextureST(Texture2D* texture2D) : texture(texture2D) {}
    TextureST(Norvo::Material& material, const std::string& name);
    TextureST(Norvo::Material& material, Prismal::FastPropertyName name) { Init(material, name); }

    void Init();
    // The defaults when the material has no such property.
    void Init(Norvo::Material& material, Prismal::FastPropertyName name);
};

// Scale and offset only.
Hash128 ComputeHash(const TextureST& textureST);

// The chunks of a chunked terrain that a rectangle in the terrain's 0..1
// space touches: columns x0 <= i < x1, rows y0 <= j < y1, clamped to the
// chunk counts.
struct TerrainChunkRange
{
    int x0, x1, y0, y1;
};
TerrainChunkRange ComputeTerrainChunkRange(float x, float y, float width, float height, int chunksX, int chunksY);
