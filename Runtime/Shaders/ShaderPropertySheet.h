#pragma once
// Named shader property values: floats, vectors, matrices, textures and
// compute buffers, grouped by type in the per-property arrays and packed in
// order of addition in one value buffer. Built for fast refilling and linear
// lookup over a handful of properties; flattens into one byte block that the
// threaded device and command buffers read back in place.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/TexEnv.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <new>

class Texture;

// What a sheet reads of a texture it is given. Texture (Runtime/Graphics/Texture.h)
// is in the texture library above this one, so that library installs the
// reader when its class starts; without a reader a texture counts as none.
struct ShaderPropertySheetTextureInfo
{
    TextureID id;
    TextureDimension dimension = kTexDimNone;
    // The device size, or the data size for the unscaled forms.
    int width = 0;
    int height = 0;
    float texelSizeX = 1.0F;
    float texelSizeY = 1.0F;
    TextureUsageMode usageMode = kTexUsageNone;
    TextureColorSpace storedColorSpace = kTexColorSpaceLinear;
};
// deviceSize picks the device's texture and size over the unscaled data's.
typedef void (*ShaderPropertySheetTextureReader)(const Texture& texture, bool deviceSize,
                                                 ShaderPropertySheetTextureInfo& out);
// Installed by the texture class.
extern HookSlot<ShaderPropertySheetTextureReader> gShaderPropertySheetTextureHook;

class ShaderPropertySheet : public ThreadSharedObject
{
public:
    typedef Prismal::FastPropertyName FastPropertyName;

    enum PropertyType
    {
        kFloat = 0,
        kVector = 1,
        kMatrix = 2,
        kTexture = 3,
        kComputeBuffer = 4,
        kPropertyTypeCount = 5
    };

    enum PropertyFlags : uint8_t
    {
        kFlagsRGB = 1,
        kFlagTextureAux = 2,
    };

    // The value of a texture property; the offsets are value offsets of its
    // companion vectors, -1 when it has none.
    struct TextureProperty
    {
        Prismal::TexEnv texEnv;
        int32_t scaleOffsetValue;
        int32_t texelSizeValue;
        int32_t hdrValue;
    };

    explicit ShaderPropertySheet(const MemLabelId& label);
    ShaderPropertySheet(const MemLabelId& label, const ShaderPropertySheet& other);
    ~ShaderPropertySheet() override;

    // Sheets made with NORVO_NEW under their own label are freed under it by
    // the last Release.
    static void operator delete(ShaderPropertySheet* sheet, std::destroying_delete_t);

    void CopyFrom(const ShaderPropertySheet& other);
    // With keepStorage the arrays stay allocated for refilling.
    void Clear(bool keepStorage);
    void ReservePropertyCount(unsigned count);

    // Not kept up to date by the setters. The part over the names, offsets
    // and flags is kept until the layout changes, so a refill of the values
    // rehashes only the values.
    uint32_t ComputeHash();
    uint32_t GetHash() const { return m_Hash; }

    // A writer that laid the sheet out itself may tag it, and while the tag
    // holds write its values in place without looking the names up. Any
    // change of the layout (a property added, its flags changed, the sheet
    // cleared, copied or read from a flat block) drops the tag.
    void SetLayoutTag(const void* tag) { m_LayoutTag = tag; }
    const void* GetLayoutTag() const { return m_LayoutTag; }

    // Lookups: index or value offset of a name within one type, -1 when absent.
    int FindPropertyIndex(PropertyType type, FastPropertyName name) const;
    int FindPropertyOffset(PropertyType type, FastPropertyName name) const;
    int FindFloatPropertyIndex(FastPropertyName name) const { return FindPropertyIndex(kFloat, name); }
    int FindVectorPropertyIndex(FastPropertyName name) const { return FindPropertyIndex(kVector, name); }
    int FindMatrixPropertyIndex(FastPropertyName name) const { return FindPropertyIndex(kMatrix, name); }
    int FindTexturePropertyIndex(FastPropertyName name) const { return FindPropertyIndex(kTexture, name); }
    int FindBufferPropertyIndex(FastPropertyName name) const { return FindPropertyIndex(kComputeBuffer, name); }
    int FindFloatOffset(FastPropertyName name) const { return FindPropertyOffset(kFloat, name); }
    int FindVectorOffset(FastPropertyName name) const { return FindPropertyOffset(kVector, name); }
    int FindMatrixOffset(FastPropertyName name) const { return FindPropertyOffset(kMatrix, name); }
    int FindTextureOffset(FastPropertyName name) const { return FindPropertyOffset(kTexture, name); }
    int FindBufferOffset(FastPropertyName name) const { return FindPropertyOffset(kComputeBuffer, name); }
    bool HasProperty(FastPropertyName name) const;

    // Values at a value offset the lookups gave.
    float GetFloatValue(int offset) const;
    Vector4f GetVectorValue(int offset) const;
    Matrix4x4f GetMatrixValue(int offset) const;
    ComputeBufferID GetBufferValue(int offset) const;
    const TextureProperty& GetTextureProperty(int offset) const;
    // Overwrite values in place, as stored: no colour-space conversion.
    void SetFloatValue(int offset, float value);
    void SetVectorValue(int offset, const Vector4f& value);

    // The value as the user gave it: sRGB-flagged colours are read back from
    // their linear form while linear space is active.
    float GetFloatValueInsRGBSpace(int index) const;
    Vector4f GetVectorValueInsRGBSpace(int index) const;

    int GetPropertyCount() const { return (int)m_Names.size(); }
    // First property index of a type; the end of the last type is the count.
    int GetTypeBegin(PropertyType type) const { return m_Bounds[type]; }
    int GetTypeEnd(PropertyType type) const { return m_Bounds[type + 1]; }
    FastPropertyName GetPropertyName(int index) const { return m_Names[index]; }
    int GetPropertyOffset(int index) const { return m_Offsets[index]; }
    uint8_t GetPropertyFlags(int index) const { return m_Flags[index]; }
    // False for an index outside the sheet.
    bool IsPropertysRGB(int index) const { return HasFlag(index, kFlagsRGB); }
    bool IsPropertyTextureAuxAtIndex(int index) const { return HasFlag(index, kFlagTextureAux); }
    int GetValueBufferSize() const { return (int)m_Values.size(); }

    void SetFloat(FastPropertyName name, float value, bool sRGB = false);
    void SetVector(FastPropertyName name, const Vector4f& value, bool sRGB = false);
    // component must be 0..3; defaultValue fills a vector that is new.
    void SetVectorIndexed(FastPropertyName name, int component, float value, const Vector4f& defaultValue, bool sRGB);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetComputeBuffer(FastPropertyName name, ComputeBufferID buffer);

    // texture may be null.
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureWithPlacement(FastPropertyName name, Texture* texture, Vector2f scale, Vector2f offset);
    void SetTextureUnscaled(FastPropertyName name, Texture* texture, Vector2f scale, Vector2f offset);
    void SetTextureWithExplicitSize(FastPropertyName name, TextureID id, int width, int height, float texelWidth,
                                    float texelHeight);
    void SetTextureWithNoAuxiliaryProperties(FastPropertyName name, TextureID id, TextureDimension dimension);
    void SetTextureScaleAndOffset(FastPropertyName name, Vector2f scale, Vector2f offset);
    // component must be 0..3.
    void SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value);
    // Restores a record read earlier from this sheet, companion offsets included.
    void SetTextureProperty(FastPropertyName name, const TextureProperty& record);
    // Valid only until the next property is added: adding may move the values.
    TextureProperty& GetOrCreateTextureProperty(FastPropertyName name);

    // Interpolates a's floats and vectors towards b into this sheet.
    void LerpProperties(const ShaderPropertySheet& a, const ShaderPropertySheet& b, float t);

    unsigned GetSerializeSize() const;
    // dst holds GetSerializeSize() bytes.
    void SerializeTo(unsigned char* dst) const;
    // Refers to the flat form in place; src must outlive the sheet's use of it.
    // A malformed block is reported and leaves the sheet empty.
    void SerializeFromExternal(unsigned char* src, unsigned size);

    // The value offset of the new property's value.
    int AddNewProperty(FastPropertyName name, PropertyType type, int valueSize, uint8_t flags);
    // The value offset of a new texture record with its three companions.
    int AddTextureFromInfo(FastPropertyName name, const Prismal::ParserTextureProperty* info);
    int CreateTextureAuxProperty(FastPropertyName name, const char* suffix);

private:
    // The companions are reached through the record's value offset, which
    // stays valid when adding a companion moves the value buffer.
    void UpdateTextureInfo(int textureOffset, FastPropertyName name, Texture* texture, bool deviceSize);
    void UpdateTextureST(int textureOffset, FastPropertyName name, float scaleX, float scaleY, float offsetX,
                         float offsetY);
    void SetTextureScaleOffsetValue(int textureOffset, FastPropertyName name, const Vector4f& value);
    void SetTextureTexelSizeValue(int textureOffset, FastPropertyName name, const Vector4f& value);
    void SetTextureHDRDecodeValue(int textureOffset, FastPropertyName name, const Vector4f& value);
    void SetCompanionValue(int textureOffset, int32_t TextureProperty::*slot, FastPropertyName name,
                           const char* suffix, const Vector4f& value);

    int FindOrAddTexture(FastPropertyName name);
    // Index of the property, added with flags when absent.
    int FindOrAddIndex(PropertyType type, FastPropertyName name, int valueSize, uint8_t flags, bool* added);
    TextureProperty& TextureAt(int offset);
    void WriteVector(int offset, const Vector4f& value);
    bool HasFlag(int index, uint8_t flag) const;
    void AddFlags(int index, uint8_t flags);
    void LayoutChanged();
    void DropBorrowedArrays();

    int32_t m_Bounds[kPropertyTypeCount + 1];
    dynamic_array<FastPropertyName> m_Names;
    dynamic_array<int32_t> m_Offsets;
    dynamic_array<uint8_t> m_Flags;
    dynamic_array<uint8_t, 4> m_Values;
    uint32_t m_Hash;
    uint32_t m_LayoutHash;
    bool m_LayoutHashKnown;
    const void* m_LayoutTag;
    MemLabelId m_Label;
};

static_assert(sizeof(ShaderPropertySheet::TextureProperty) == 28, "texture records keep their 32-bit layout");
