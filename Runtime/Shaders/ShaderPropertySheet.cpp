/*
 * Keeps shader properties as parallel arrays of names, value offsets and flags, grouped by type
 * through a table of bounds, with the values themselves packed into one byte buffer. Setters find
 * a property in its type's range or add it, convert sRGB-flagged values when linear space is
 * active, and write at its offset. A texture record points by offset at companion vectors for
 * placement, texel size and decoding, which the texture setters keep filled. Setters leave the
 * stored hash alone, so ComputeHash has to run after a change and before SerializeTo.
 * SerializeFromExternal checks a flat block and then uses it in place.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderImpl/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cmath>
#include <cstring>
#include <string>

namespace
{
    const uint32_t kHashSeed = 0x9747B28C;
    // Bytes one value takes, indexed by PropertyType. The flat-form check measures offsets with
    // these, so they must agree with the sizes the setters pass when adding a property, including
    // sizeof(TextureProperty).
    const int kValueSizes[ShaderPropertySheet::kPropertyTypeCount] = {4, 16, 64, 28, 4};
    // Scale in x and y, offset in z and w.
    const Vector4f kDefaultScaleOffset(1.0F, 1.0F, 0.0F, 0.0F);
    // Same layout as a real texel size value, which is texel width, texel height, width, height.
    const Vector4f kNoTextureTexelSize(1.0F, 1.0F, 1.0F, 1.0F);
    // Largest distance from the identity scale or offset that UpdateTextureST still treats as
    // identity.
    const float kPlacementSnap = 0.000001F;

    bool IsLinearSpaceActive() { return GetActiveColorSpace() == kColorSpaceLinear; }

    // An empty sheet's arrays hold no storage (a null data pointer), which
    // memcpy must not be handed even for no bytes.
    void CopyBytes(unsigned char* dst, const void* src, size_t size)
    {
        if (size != 0)
            memcpy(dst, src, size);
    }

    // Only x, y and z are converted; w passes through unchanged, as alpha is not gamma encoded.
    Vector4f GammaToLinearRGB(const Vector4f& v)
    {
        return Vector4f(GammaToLinearSpace(v.x), GammaToLinearSpace(v.y), GammaToLinearSpace(v.z), v.w);
    }

    Vector4f LinearToGammaRGB(const Vector4f& v)
    {
        return Vector4f(LinearToGammaSpace(v.x), LinearToGammaSpace(v.y), LinearToGammaSpace(v.z), v.w);
    }

    // Rounds up to a multiple of four: 5 gives 8, and 8 stays 8. The 64-bit overload lets the
    // flat-form check work on an untrusted count without wrapping.
    unsigned RoundUp4(unsigned n) { return (n + 3u) & ~3u; }
    uint64_t RoundUp4(uint64_t n) { return (n + 3u) & ~uint64_t(3); }

    // Leads the flat form and is copied byte for byte to and from m_Bounds, so the two must have
    // the same size. Type t owns the indices from bounds[t] up to but not including bounds[t + 1],
    // and the last entry is the total property count.
    struct FlatHeader
    {
        int32_t bounds[ShaderPropertySheet::kPropertyTypeCount + 1];
    };
    const unsigned kFlatHeaderSize = sizeof(FlatHeader);
    const unsigned kFlatHashSize = 4;
}

ShaderPropertySheet::ShaderPropertySheet(const MemLabelId& label)
    : m_Names(label), m_Offsets(label), m_Flags(label), m_Values(label), m_Hash(0), m_LayoutHash(0),
      m_LayoutHashKnown(false), m_LayoutTag(nullptr), m_Label(label)
{
    for (int32_t& bound : m_Bounds)
        bound = 0;
}

// The layout hash is not carried over; the first ComputeHash on the copy takes it afresh.
ShaderPropertySheet::ShaderPropertySheet(const MemLabelId& label, const ShaderPropertySheet& other)
    : m_Names(other.m_Names, label), m_Offsets(other.m_Offsets, label), m_Flags(other.m_Flags, label),
      m_Values(other.m_Values, label), m_Hash(other.m_Hash), m_LayoutHash(0), m_LayoutHashKnown(false),
      m_LayoutTag(nullptr), m_Label(label)
{
    memcpy(m_Bounds, other.m_Bounds, sizeof(m_Bounds));
}

ShaderPropertySheet::~ShaderPropertySheet() {}

// A destroying delete receives the object still alive, so it has to run the destructor itself
// before it frees the memory.
void ShaderPropertySheet::operator delete(ShaderPropertySheet* sheet, std::destroying_delete_t)
{
    // Copied out first, because m_Label ends with the object and the free needs it afterwards.
    const MemLabelId label = sheet->m_Label;
    sheet->~ShaderPropertySheet();
    free_alloc_internal(sheet, label);
}

// Has to run whenever names, offsets, flags or their order change. Otherwise ComputeHash would go
// on seeding the value hash with the old layout. Changing only value bytes does not need it.
void ShaderPropertySheet::LayoutChanged()
{
    m_LayoutHashKnown = false;
    m_LayoutTag = nullptr;
}

// Owned arrays keep their contents and borrowed ones become empty, so the four arrays may disagree
// with each other and with m_Bounds on return. Callers must refill or clear all of them straight
// away.
void ShaderPropertySheet::DropBorrowedArrays()
{
    // Borrowed arrays are never written through by whole-sheet operations:
    // the block belongs to its caller.
    if (!m_Names.owns_data())
        m_Names.clear_and_free();
    if (!m_Offsets.owns_data())
        m_Offsets.clear_and_free();
    if (!m_Flags.owns_data())
        m_Flags.clear_and_free();
    if (!m_Values.owns_data())
        m_Values.clear_and_free();
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    // Without this check, a sheet with borrowed arrays would empty them below and then copy from
    // nothing.
    if (&other == this)
        return;
    LayoutChanged();
    DropBorrowedArrays();
    memcpy(m_Bounds, other.m_Bounds, sizeof(m_Bounds));
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Offsets.assign(other.m_Offsets.begin(), other.m_Offsets.end());
    m_Flags.assign(other.m_Flags.begin(), other.m_Flags.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_Hash = other.m_Hash;
}

// With keepStorage, arrays the sheet owns are emptied but may be refilled without a new
// allocation. Borrowed arrays are let go in either case.
void ShaderPropertySheet::Clear(bool keepStorage)
{
    for (int32_t& bound : m_Bounds)
        bound = 0;
    m_Hash = 0;
    LayoutChanged();
    DropBorrowedArrays();
    if (keepStorage)
    {
        m_Names.clear();
        m_Offsets.clear();
        m_Flags.clear();
        m_Values.clear();
    }
    else
    {
        m_Names.clear_and_free();
        m_Offsets.clear_and_free();
        m_Flags.clear_and_free();
        m_Values.clear_and_free();
    }
}

// Values larger than a vector can still outgrow this: a count of 10 reserves 160 bytes, which
// holds two 64-byte matrices but not three.
void ShaderPropertySheet::ReservePropertyCount(unsigned count)
{
    m_Names.reserve(count);
    m_Offsets.reserve(count);
    m_Flags.reserve(count);
    // Room for as many vectors, the most common value.
    m_Values.reserve(size_t(count) * sizeof(Vector4f));
}

// Hashes names, offsets and flags in a chain, each result seeding the next, and finally hashes the
// value bytes seeded with that layout hash. The layout part is cached, so repeated calls after
// plain value writes rehash only the values. Offsets take part, so two sheets with equal
// properties added in a different order generally hash differently. An empty sheet hashes to 0.
uint32_t ShaderPropertySheet::ComputeHash()
{
    // A known layout hash was taken over at least one property.
    if (!m_LayoutHashKnown)
    {
        const int count = GetPropertyCount();
        if (count == 0)
        {
            m_Hash = 0;
            return m_Hash;
        }
        uint32_t layout = MurmurHash2A(m_Names.data(), count * (int)sizeof(FastPropertyName), kHashSeed);
        layout = MurmurHash2A(m_Offsets.data(), count * (int)sizeof(int32_t), layout);
        m_LayoutHash = MurmurHash2A(m_Flags.data(), count, layout);
        // A borrowed block belongs to its caller, who may rewrite it.
        m_LayoutHashKnown = m_Names.owns_data() && m_Offsets.owns_data() && m_Flags.owns_data();
    }
    m_Hash = MurmurHash2A(m_Values.data(), (int)m_Values.size(), m_LayoutHash);
    return m_Hash;
}

// Scans only the range of the given type, so the same name may exist once under each of several
// types without clashing. Returns -1 when absent. The index holds only until the next property is
// added, since an insertion shifts those behind it.
int ShaderPropertySheet::FindPropertyIndex(PropertyType type, FastPropertyName name) const
{
    for (int i = m_Bounds[type]; i < m_Bounds[type + 1]; ++i)
    {
        if (m_Names[i] == name)
            return i;
    }
    return -1;
}

// Unlike an index, the returned byte offset stays good when other properties are added, because
// values are only ever appended to the buffer.
int ShaderPropertySheet::FindPropertyOffset(PropertyType type, FastPropertyName name) const
{
    const int index = FindPropertyIndex(type, name);
    return index < 0 ? -1 : m_Offsets[index];
}

// Looks through the names of all types at once.
bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    for (const FastPropertyName& present : m_Names)
    {
        if (present == name)
            return true;
    }
    return false;
}

// Takes a byte offset, not a property index, and returns the stored value as it is, which for an
// sRGB-flagged property in linear space is the converted one. No range check is made, so the -1 of
// a failed find must not be passed in.
float ShaderPropertySheet::GetFloatValue(int offset) const
{
    float value;
    memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

Vector4f ShaderPropertySheet::GetVectorValue(int offset) const
{
    Vector4f value;
    memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

// Writes the raw value with no colour conversion, whatever the property's flags say; SetFloat is
// the one that converts.
void ShaderPropertySheet::SetFloatValue(int offset, float value)
{
    memcpy(m_Values.data() + offset, &value, sizeof(value));
}

void ShaderPropertySheet::SetVectorValue(int offset, const Vector4f& value)
{
    WriteVector(offset, value);
}

Matrix4x4f ShaderPropertySheet::GetMatrixValue(int offset) const
{
    Matrix4x4f value;
    memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

ComputeBufferID ShaderPropertySheet::GetBufferValue(int offset) const
{
    ComputeBufferID value;
    memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

// The reference points into the value buffer, so adding a property may leave it dangling. Keep the
// offset and ask again instead.
const ShaderPropertySheet::TextureProperty& ShaderPropertySheet::GetTextureProperty(int offset) const
{
    return *reinterpret_cast<const TextureProperty*>(m_Values.data() + offset);
}

ShaderPropertySheet::TextureProperty& ShaderPropertySheet::TextureAt(int offset)
{
    return *reinterpret_cast<TextureProperty*>(m_Values.data() + offset);
}

void ShaderPropertySheet::WriteVector(int offset, const Vector4f& value)
{
    memcpy(m_Values.data() + offset, &value, sizeof(value));
}

// Any index outside the sheet gives false, so the -1 from a failed find can be passed straight in.
bool ShaderPropertySheet::HasFlag(int index, uint8_t flag) const
{
    return index >= 0 && index < GetPropertyCount() && (m_Flags[index] & flag) != 0;
}

void ShaderPropertySheet::AddFlags(int index, uint8_t flags)
{
    // Returns early when nothing new is set, so that repeated writes of an sRGB property do not
    // throw away the cached layout hash.
    if ((m_Flags[index] | flags) == m_Flags[index])
        return;
    m_Flags[index] |= flags;
    LayoutChanged();
}

// Undoes the conversion SetFloat made, returning the value in the space the caller supplied it.
// Takes a property index, because it needs the flags as well as the offset.
float ShaderPropertySheet::GetFloatValueInsRGBSpace(int index) const
{
    const float value = GetFloatValue(m_Offsets[index]);
    return IsPropertysRGB(index) && IsLinearSpaceActive() ? LinearToGammaSpace(value) : value;
}

Vector4f ShaderPropertySheet::GetVectorValueInsRGBSpace(int index) const
{
    const Vector4f value = GetVectorValue(m_Offsets[index]);
    return IsPropertysRGB(index) && IsLinearSpaceActive() ? LinearToGammaRGB(value) : value;
}

// Inserts at the end of the type's range in the three parallel arrays, but appends the value at
// the end of the buffer. If a type spans indices 0 to 1, the new property takes index 2, and its
// end bound and all later bounds go up by one. Later types' indices shift while every existing
// offset stays valid. Does not look for duplicates, so callers must search first. Returns the
// offset, not the index.
int ShaderPropertySheet::AddNewProperty(FastPropertyName name, PropertyType type, int valueSize, uint8_t flags)
{
    LayoutChanged();
    const int index = m_Bounds[type + 1];
    for (int later = type + 1; later <= kPropertyTypeCount; ++later)
        ++m_Bounds[later];

    // Read before the buffer grows: the old size is where the new value begins.
    const int32_t offset = (int32_t)m_Values.size();
    m_Names.insert(m_Names.begin() + index, name);
    m_Offsets.insert(m_Offsets.begin() + index, offset);
    m_Flags.insert(m_Flags.begin() + index, flags);
    // The new bytes are zeroed, so a value is defined even before its first write.
    m_Values.resize_initialized(m_Values.size() + valueSize, 0);
    return offset;
}

int ShaderPropertySheet::FindOrAddIndex(PropertyType type, FastPropertyName name, int valueSize, uint8_t flags,
                                        bool* added)
{
    int index = FindPropertyIndex(type, name);
    *added = index < 0;
    if (index >= 0)
        return index;
    AddNewProperty(name, type, valueSize, flags);
    // AddNewProperty returns an offset, but the new entry is the last of its type's range, so its
    // index is one below the end bound.
    return m_Bounds[type + 1] - 1;
}

void ShaderPropertySheet::SetFloat(FastPropertyName name, float value, bool sRGB)
{
    bool added;
    const int index = FindOrAddIndex(kFloat, name, 4, sRGB ? kFlagsRGB : 0, &added);
    if (sRGB)
        AddFlags(index, kFlagsRGB);
    // The flag stays once set, so an unflagged write converts all the same.
    if ((m_Flags[index] & kFlagsRGB) != 0 && IsLinearSpaceActive())
        value = GammaToLinearSpace(value);
    memcpy(m_Values.data() + m_Offsets[index], &value, sizeof(value));
}

void ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, bool sRGB)
{
    bool added;
    const int index = FindOrAddIndex(kVector, name, 16, sRGB ? kFlagsRGB : 0, &added);
    if (sRGB)
        AddFlags(index, kFlagsRGB);
    const bool convert = (m_Flags[index] & kFlagsRGB) != 0 && IsLinearSpaceActive();
    WriteVector(m_Offsets[index], convert ? GammaToLinearRGB(value) : value);
}

// Writes one component of a vector and leaves the other three as they were. The default matters
// only when the property is new, where it fills the components not being set. The component must
// be 0 to 3; component 2, for example, lands 8 bytes into the value.
void ShaderPropertySheet::SetVectorIndexed(FastPropertyName name, int component, float value,
                                           const Vector4f& defaultValue, bool sRGB)
{
    bool added;
    const int index = FindOrAddIndex(kVector, name, 16, sRGB ? kFlagsRGB : 0, &added);
    if (sRGB)
        AddFlags(index, kFlagsRGB);
    const bool linear = IsLinearSpaceActive();
    if (added)
        WriteVector(m_Offsets[index], sRGB && linear ? GammaToLinearRGB(defaultValue) : defaultValue);
    if ((m_Flags[index] & kFlagsRGB) != 0 && linear)
        value = GammaToLinearSpace(value);
    memcpy(m_Values.data() + m_Offsets[index] + 4 * component, &value, sizeof(value));
}

void ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    bool added;
    const int index = FindOrAddIndex(kMatrix, name, 64, 0, &added);
    memcpy(m_Values.data() + m_Offsets[index], &value, sizeof(value));
}

void ShaderPropertySheet::SetComputeBuffer(FastPropertyName name, ComputeBufferID buffer)
{
    bool added;
    const int index = FindOrAddIndex(kComputeBuffer, name, 4, 0, &added);
    memcpy(m_Values.data() + m_Offsets[index], &buffer, sizeof(buffer));
}

// Finds or adds the vector named after the texture plus the suffix, so "_MainTex" with "_ST" gives
// "_MainTex_ST", and returns its offset. An existing vector keeps its value and is merely flagged,
// which means setting that vector by name and setting it through the texture reach the same bytes.
int ShaderPropertySheet::CreateTextureAuxProperty(FastPropertyName name, const char* suffix)
{
    const std::string text = std::string(name.GetName()) + suffix;
    FastPropertyName auxName;
    auxName.Init(text.c_str());
    const int index = FindPropertyIndex(kVector, auxName);
    if (index >= 0)
    {
        AddFlags(index, kFlagTextureAux);
        return m_Offsets[index];
    }
    return AddNewProperty(auxName, kVector, 16, kFlagTextureAux);
}

// Adds a texture with its three companion vectors and links them by offset. The texture must not
// be in the sheet yet. Companion vectors that already exist under those names are reset to the
// defaults here. A null info gives a default TexEnv.
int ShaderPropertySheet::AddTextureFromInfo(FastPropertyName name, const Prismal::ParserTextureProperty* info)
{
    const Prismal::TexEnv texEnv = info != nullptr ? Prismal::TexEnv(*info) : Prismal::TexEnv();

    // Companions first, so they come before the texture in the value buffer.
    const int scaleOffset = CreateTextureAuxProperty(name, "_ST");
    WriteVector(scaleOffset, kDefaultScaleOffset);
    const int texelSize = CreateTextureAuxProperty(name, "_TexelSize");
    WriteVector(texelSize, kNoTextureTexelSize);
    const int hdr = CreateTextureAuxProperty(name, "_HDR");
    WriteVector(hdr, GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear));

    const int offset = AddNewProperty(name, kTexture, (int)sizeof(TextureProperty), 0);
    // Taken only after the last property has been added, as each addition may move the buffer this
    // reference points into.
    TextureProperty& record = TextureAt(offset);
    record.texEnv = texEnv;
    record.scaleOffsetValue = scaleOffset;
    record.texelSizeValue = texelSize;
    record.hdrValue = hdr;
    return offset;
}

int ShaderPropertySheet::FindOrAddTexture(FastPropertyName name)
{
    const int offset = FindTextureOffset(name);
    return offset >= 0 ? offset : AddTextureFromInfo(name, nullptr);
}

// Writes a companion through the offset held in the chosen slot of the texture record. A negative
// slot means the companion was never made, as SetTextureWithNoAuxiliaryProperties leaves it, so it
// is created and linked on first use.
void ShaderPropertySheet::SetCompanionValue(int textureOffset, int32_t TextureProperty::*slot, FastPropertyName name,
                                            const char* suffix, const Vector4f& value)
{
    int companion = TextureAt(textureOffset).*slot;
    if (companion < 0)
    {
        companion = CreateTextureAuxProperty(name, suffix);
        // Re-read: adding the companion may have moved the value buffer.
        TextureAt(textureOffset).*slot = companion;
    }
    WriteVector(companion, value);
}

void ShaderPropertySheet::SetTextureScaleOffsetValue(int textureOffset, FastPropertyName name, const Vector4f& value)
{
    SetCompanionValue(textureOffset, &TextureProperty::scaleOffsetValue, name, "_ST", value);
}

void ShaderPropertySheet::SetTextureTexelSizeValue(int textureOffset, FastPropertyName name, const Vector4f& value)
{
    SetCompanionValue(textureOffset, &TextureProperty::texelSizeValue, name, "_TexelSize", value);
}

void ShaderPropertySheet::SetTextureHDRDecodeValue(int textureOffset, FastPropertyName name, const Vector4f& value)
{
    SetCompanionValue(textureOffset, &TextureProperty::hdrValue, name, "_HDR", value);
}

// Holds the function that reads size, dimension and colour information from a Texture, so this
// code needs no knowledge of that class. Being constinit, the slot is set up before any dynamic
// initializer runs, and one that registers early is not overwritten.
constinit HookSlot<ShaderPropertySheetTextureReader> gShaderPropertySheetTextureHook;

// Refreshes the texture's ID and dimension together with its texel size and decode companions, and
// leaves scale and offset alone. A null texture, or a reader that is not registered yet, puts the
// "no texture" values in place so that nothing from the previous texture remains. The record is
// looked up anew for each step because creating a companion may move the buffer.
void ShaderPropertySheet::UpdateTextureInfo(int textureOffset, FastPropertyName name, Texture* texture,
                                            bool deviceSize)
{
    const ShaderPropertySheetTextureReader readTexture = gShaderPropertySheetTextureHook.Get();
    AssertMsg(texture == nullptr || readTexture != nullptr,
              "A texture reached a property sheet before the texture class started");
    if (texture == nullptr || readTexture == nullptr)
    {
        TextureAt(textureOffset).texEnv.SetTextureInfo(TextureID(), kTexDimNone, name);
        SetTextureTexelSizeValue(textureOffset, name, kNoTextureTexelSize);
        SetTextureHDRDecodeValue(textureOffset, name, GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear));
        return;
    }

    ShaderPropertySheetTextureInfo info;
    readTexture(*texture, deviceSize, info);
    TextureAt(textureOffset).texEnv.SetTextureInfo(info.id, info.dimension, name);
    SetTextureTexelSizeValue(textureOffset, name,
                             Vector4f(info.texelSizeX, info.texelSizeY, (float)info.width, (float)info.height));
    // The stored colour space counts only while linear space is active; otherwise the decode
    // values are worked out as for linear data.
    const TextureColorSpace space = IsLinearSpaceActive() ? info.storedColorSpace : kTexColorSpaceLinear;
    SetTextureHDRDecodeValue(textureOffset, name,
                             GetUploadedTextureDecodeValues(info.dimension, info.usageMode, space));
}

// Snaps scale and offset to exact identity when both of their components are within
// kPlacementSnap. Scale (1.0000005, 1) becomes (1, 1), but (1.0000005, 2) is kept as given, since
// the pair is judged together. Tiny rounding differences therefore do not alter the value bytes or
// the hash.
void ShaderPropertySheet::UpdateTextureST(int textureOffset, FastPropertyName name, float scaleX, float scaleY,
                                          float offsetX, float offsetY)
{
    if (std::fabs(scaleX - 1.0F) <= kPlacementSnap && std::fabs(scaleY - 1.0F) <= kPlacementSnap)
        scaleX = scaleY = 1.0F;
    if (std::fabs(offsetX) <= kPlacementSnap && std::fabs(offsetY) <= kPlacementSnap)
        offsetX = offsetY = 0.0F;
    SetTextureScaleOffsetValue(textureOffset, name, Vector4f(scaleX, scaleY, offsetX, offsetY));
}

void ShaderPropertySheet::SetTexture(FastPropertyName name, Texture* texture)
{
    UpdateTextureInfo(FindOrAddTexture(name), name, texture, true);
}

void ShaderPropertySheet::SetTextureWithPlacement(FastPropertyName name, Texture* texture, Vector2f scale,
                                                  Vector2f offset)
{
    const int textureOffset = FindOrAddTexture(name);
    UpdateTextureInfo(textureOffset, name, texture, true);
    UpdateTextureST(textureOffset, name, scale.x, scale.y, offset.x, offset.y);
}

// Differs from SetTextureWithPlacement only in passing false for deviceSize to the texture reader.
void ShaderPropertySheet::SetTextureUnscaled(FastPropertyName name, Texture* texture, Vector2f scale, Vector2f offset)
{
    const int textureOffset = FindOrAddTexture(name);
    UpdateTextureInfo(textureOffset, name, texture, false);
    UpdateTextureST(textureOffset, name, scale.x, scale.y, offset.x, offset.y);
}

// For callers that have an ID and sizes but no Texture object to read. The decode companion thus
// gets the plain values in both cases, and scale and offset are not touched.
void ShaderPropertySheet::SetTextureWithExplicitSize(FastPropertyName name, TextureID id, int width, int height,
                                                     float texelWidth, float texelHeight)
{
    const int textureOffset = FindOrAddTexture(name);
    if (id.IsValid())
    {
        TextureAt(textureOffset).texEnv.SetTextureInfo(id, kTexDim2D, name);
        SetTextureTexelSizeValue(textureOffset, name, Vector4f(texelWidth, texelHeight, (float)width, (float)height));
    }
    else
    {
        TextureAt(textureOffset).texEnv.SetTextureInfo(TextureID(), kTexDimNone, name);
        SetTextureTexelSizeValue(textureOffset, name, kNoTextureTexelSize);
    }
    SetTextureHDRDecodeValue(textureOffset, name, GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear));
}

// Adds a bare record without companion vectors. If the texture already exists, its companions stay
// linked and keep their values, so they may still describe the earlier texture.
void ShaderPropertySheet::SetTextureWithNoAuxiliaryProperties(FastPropertyName name, TextureID id,
                                                              TextureDimension dimension)
{
    int textureOffset = FindTextureOffset(name);
    if (textureOffset < 0)
    {
        textureOffset = AddNewProperty(name, kTexture, (int)sizeof(TextureProperty), 0);
        TextureProperty& record = TextureAt(textureOffset);
        record.texEnv = Prismal::TexEnv();
        // Negative marks a companion as missing; a zero would be taken for a real offset.
        record.scaleOffsetValue = record.texelSizeValue = record.hdrValue = -1;
    }
    TextureAt(textureOffset).texEnv.SetTextureInfo(id, dimension, name);
}

void ShaderPropertySheet::SetTextureScaleAndOffset(FastPropertyName name, Vector2f scale, Vector2f offset)
{
    UpdateTextureST(FindOrAddTexture(name), name, scale.x, scale.y, offset.x, offset.y);
}

// Components 0 and 1 are the scale, 2 and 3 the offset. The remaining three come from the current
// companion, or from the identity placement if there is none, and the result goes through the same
// snapping as a full update.
void ShaderPropertySheet::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value)
{
    const int textureOffset = FindOrAddTexture(name);
    const int companion = TextureAt(textureOffset).scaleOffsetValue;
    Vector4f current = companion >= 0 ? GetVectorValue(companion) : kDefaultScaleOffset;
    current[component] = value;
    UpdateTextureST(textureOffset, name, current.x, current.y, current.z, current.w);
}

// Replaces the whole record, companion offsets included, so those offsets have to refer to this
// sheet's value buffer.
void ShaderPropertySheet::SetTextureProperty(FastPropertyName name, const TextureProperty& record)
{
    // Copy first: the record may live in this sheet's value buffer, which
    // adding the texture can move.
    const TextureProperty copy = record;
    TextureAt(FindOrAddTexture(name)) = copy;
}

// The returned reference is good only until the next property is added.
ShaderPropertySheet::TextureProperty& ShaderPropertySheet::GetOrCreateTextureProperty(FastPropertyName name)
{
    return TextureAt(FindOrAddTexture(name));
}

// Blends the floats and vectors of a towards b and sets them on this sheet; other types are not
// touched. A property missing from b counts as zero, and one found only in b is ignored. With a =
// 2, b = 6 and t = 0.25 the result is 2 * 0.75 + 6 * 0.25 = 3; without b it is 1.5. The weight t
// is not clamped.
void ShaderPropertySheet::LerpProperties(const ShaderPropertySheet& a, const ShaderPropertySheet& b, float t)
{
    const bool linear = IsLinearSpaceActive();
    for (int i = a.m_Bounds[kFloat]; i < a.m_Bounds[kFloat + 1]; ++i)
    {
        const FastPropertyName name = a.m_Names[i];
        const bool sRGB = (a.m_Flags[i] & kFlagsRGB) != 0;
        const int other = b.FindFloatOffset(name);
        const float to = other >= 0 ? b.GetFloatValue(other) : 0.0F;
        float result = a.GetFloatValue(a.m_Offsets[i]) * (1.0F - t) + to * t;
        // The blend ran on stored, already linear values. SetFloat will convert an sRGB value to
        // linear again, so it is taken back to gamma first to cancel that out.
        if (sRGB && linear)
            result = LinearToGammaSpace(result);
        SetFloat(name, result, sRGB);
    }
    for (int i = a.m_Bounds[kVector]; i < a.m_Bounds[kVector + 1]; ++i)
    {
        const FastPropertyName name = a.m_Names[i];
        const bool sRGB = (a.m_Flags[i] & kFlagsRGB) != 0;
        const int other = b.FindVectorOffset(name);
        const Vector4f to = other >= 0 ? b.GetVectorValue(other) : Vector4f(0.0F, 0.0F, 0.0F, 0.0F);
        const Vector4f from = a.GetVectorValue(a.m_Offsets[i]);
        Vector4f result(from.x * (1.0F - t) + to.x * t, from.y * (1.0F - t) + to.y * t,
                        from.z * (1.0F - t) + to.z * t, from.w * (1.0F - t) + to.w * t);
        if (sRGB && linear)
            result = LinearToGammaRGB(result);
        SetVector(name, result, sRGB);
    }
}

// Must match what SerializeTo writes. With five property types, a sheet of one float and one
// vector takes 24 bytes of bounds, 16 of names and offsets, 4 of padded flags, 20 of values and 4
// of hash, 68 in all.
unsigned ShaderPropertySheet::GetSerializeSize() const
{
    return kFlatHeaderSize + kFlatHashSize + 4 * (unsigned)(m_Names.size() + m_Offsets.size()) +
           RoundUp4((unsigned)m_Flags.size()) + (unsigned)m_Values.size();
}

// Writes bounds, names, offsets, flags, values and hash in that order. The destination needs
// GetSerializeSize() bytes. The hash is written as last stored, not recomputed.
void ShaderPropertySheet::SerializeTo(unsigned char* dst) const
{
    const unsigned count = (unsigned)m_Names.size();
    memcpy(dst, m_Bounds, kFlatHeaderSize);
    dst += kFlatHeaderSize;
    CopyBytes(dst, m_Names.data(), 4 * count);
    dst += 4 * count;
    CopyBytes(dst, m_Offsets.data(), 4 * m_Offsets.size());
    dst += 4 * m_Offsets.size();
    const unsigned flagBytes = RoundUp4((unsigned)m_Flags.size());
    // Zeroes the flags' padding too, so equal sheets give equal bytes. Padding the flags keeps the
    // values behind them on a four-byte boundary.
    memset(dst, 0, flagBytes);
    CopyBytes(dst, m_Flags.data(), m_Flags.size());
    dst += flagBytes;
    CopyBytes(dst, m_Values.data(), m_Values.size());
    dst += m_Values.size();
    memcpy(dst, &m_Hash, kFlatHashSize);
}

namespace
{
    // The bounds, sizes and value offsets of a flat form describe a sheet
    // that lies wholly inside the block.
    bool IsWellFormedFlatSheet(const unsigned char* src, unsigned size)
    {
        // The arrays are later used in place, so the block itself must be aligned for 32-bit
        // access.
        if (src == nullptr || ((uintptr_t)src & 3u) != 0 || size < kFlatHeaderSize + kFlatHashSize)
            return false;
        FlatHeader header;
        memcpy(&header, src, sizeof(header));
        if (header.bounds[0] != 0)
            return false;
        for (int type = 0; type < ShaderPropertySheet::kPropertyTypeCount; ++type)
        {
            // Bounds that start at zero and never decrease cannot be negative, which makes the
            // count below fit for conversion to unsigned.
            if (header.bounds[type + 1] < header.bounds[type])
                return false;
        }
        const uint64_t count = (uint64_t)header.bounds[ShaderPropertySheet::kPropertyTypeCount];
        // Worked out in 64 bits, so that a huge count cannot wrap round to a small size and pass.
        const uint64_t fixedPart = kFlatHeaderSize + kFlatHashSize + 8 * count + RoundUp4(count);
        if (fixedPart > size)
            return false;

        // Whatever the fixed parts leave over is the value buffer. A 68-byte block with two
        // properties has 68 - 48 = 20 bytes of values: a vector at offset 4 ends at 20 and fits,
        // while one at offset 8 would end at 24 and is refused.
        const uint64_t valueBytes = size - fixedPart;
        const unsigned char* offsets = src + kFlatHeaderSize + 4 * count;
        for (int type = 0; type < ShaderPropertySheet::kPropertyTypeCount; ++type)
        {
            for (int i = header.bounds[type]; i < header.bounds[type + 1]; ++i)
            {
                int32_t offset;
                memcpy(&offset, offsets + 4 * (uint64_t)i, sizeof(offset));
                if (offset < 0 || (offset & 3) != 0 || (uint64_t)offset + kValueSizes[type] > valueBytes)
                    return false;
            }
        }
        return true;
    }
}

// Points the arrays into the caller's block instead of copying it, so the block must stay alive
// and in place while the sheet uses it. Clear and CopyFrom let go of it. A malformed block leaves
// the sheet empty, with no reference to the block.
void ShaderPropertySheet::SerializeFromExternal(unsigned char* src, unsigned size)
{
    if (!IsWellFormedFlatSheet(src, size))
    {
        AssertString("ShaderPropertySheet: the flat property block is malformed; the sheet is left empty");
        Clear(false);
        return;
    }

    LayoutChanged();
    memcpy(m_Bounds, src, kFlatHeaderSize);
    const unsigned count = (unsigned)m_Bounds[kPropertyTypeCount];
    unsigned char* names = src + kFlatHeaderSize;
    unsigned char* offsets = names + 4 * count;
    unsigned char* flags = offsets + 4 * count;
    unsigned char* values = flags + RoundUp4(count);
    unsigned char* hash = src + size - kFlatHashSize;

    m_Names.assign_external(reinterpret_cast<FastPropertyName*>(names), reinterpret_cast<FastPropertyName*>(names) + count);
    m_Offsets.assign_external(reinterpret_cast<int32_t*>(offsets), reinterpret_cast<int32_t*>(offsets) + count);
    m_Flags.assign_external(flags, flags + count);
    // The values have no stored length; they run from the padded flags up to the hash in the
    // block's last four bytes.
    m_Values.assign_external(values, hash);
    memcpy(&m_Hash, hash, kFlatHashSize);
}
