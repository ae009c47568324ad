/*
 * Lets animation curves drive a renderer's material slots and material properties. GenerateBinding
 * turns a curve path into a 32-bit attribute, BindValue checks the target and stores a value in
 * the bound curve, and the getters and setters decode that value on each call. Slot curves replace
 * entries of the renderer's material array. Property curves write to the renderer's own property
 * sheet, so the shared materials stay unchanged. The initialise function registers one binding
 * object of each kind for the Renderer class, and the cleanup function deletes them.
 */
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    // The slot prefix is accepted only for object reference curves and the property prefix only
    // for the other curves, so no curve is taken by both bindings.
    const char kRendererBindingSlotPrefix[] = "m_Materials.Array.data[";
    const char kRendererBindingPropertyPrefix[] = "material.";

    // Both stay null until InitializeRendererAnimationBindingInterface finds an animation
    // interface.
    RendererAnimationBinding* gRendererBinding = nullptr;
    RendererMaterialAnimationBinding* gMaterialBinding = nullptr;

    Renderer* BoundRendererOf(const BoundCurve& bound)
    {
        // Null when the curve has no owner or the owner is not a renderer, so callers test the
        // result before use.
        return dynamic_cast<Renderer*>(bound.owner);
    }

    // The slot as unsigned: an index from anywhere (a negative one
    // included) is only ever used below the material count.
    bool IsBoundMaterialSlot(const Renderer& renderer, uint32_t slot)
    {
        return slot < uint32_t(renderer.GetMaterialCount());
    }

    // An optional '-' and decimal digits up to the closing ']', within the
    // 32-bit range; anything else refuses the slot.
    bool ParseMaterialSlotDigits(const char* text, int32_t& slot)
    {
        const bool negative = *text == '-';
        if (negative)
            ++text;
        if (*text < '0' || *text > '9')
            return false;
        int64_t value = 0;
        for (; *text >= '0' && *text <= '9'; ++text)
        {
            value = value * 10 + (*text - '0');
            // Checked after every digit, so the 64-bit value cannot overflow however long the text
            // is. The limit is one above INT32_MAX to let "-2147483648]" through.
            if (value > int64_t(INT32_MAX) + 1)
                return false;
        }
        if (*text != ']')
            return false;
        if (negative)
            value = -value;
        // Refuses 2147483648 without a minus sign, which the looser limit in the loop let pass.
        if (value > INT32_MAX)
            return false;
        slot = int32_t(value);
        return true;
    }

    Prismal::FastPropertyName BoundPropertyNameOf(uint32_t attribute)
    {
        Prismal::FastPropertyName name;
        // Valid only for the value BindValue stored, where the property field holds a name index.
        // In the attribute from GenerateBinding the same field holds a name hash.
        name.index = int32_t(RendererMaterialAnimationBinding::UnpackAttribute(attribute).property);
        return name;
    }

    int BoundComponentOf(uint32_t attribute)
    {
        return int(RendererMaterialAnimationBinding::UnpackAttribute(attribute).component);
    }

    const Prismal::FastPropertyName& EmissionColorPropertyName()
    {
        // Made on the first call and reused afterwards, so the name is not looked up for every
        // animated value.
        static const Prismal::FastPropertyName name = Prismal::MakeFastPropertyName("_EmissionColor");
        return name;
    }

    // The component index of a single letter: x/r 0 ... w/a 3; -1 for others.
    int MaterialComponentOfLetter(char letter, bool& colorLetter)
    {
        static const char kVectorLetters[] = "xyzw";
        static const char kColorLetters[] = "rgba";
        // Both alphabets share the indices: "y" and "g" give 1, and only colorLetter tells them
        // apart. For an unknown letter colorLetter is left as it was.
        for (int i = 0; i < 4; ++i)
        {
            if (letter == kVectorLetters[i])
            {
                colorLetter = false;
                return i;
            }
            if (letter == kColorLetters[i])
            {
                colorLetter = true;
                return i;
            }
        }
        return -1;
    }
}

// Material slots -----------------------------------------------------------

bool RendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isObjectReference,
                                               GenericBinding& outBinding) const
{
    // sizeof counts the terminating zero; with it included, strncmp would match only a path that
    // ends right after the bracket.
    const size_t prefixLength = sizeof(kRendererBindingSlotPrefix) - 1;
    if (!isObjectReference || std::strncmp(attribute.c_str(), kRendererBindingSlotPrefix, prefixLength) != 0)
        return false;
    int32_t slot = 0;
    // Only -1 is refused among the negative slots. "-2]" is stored as 4294967294, which binds but
    // is never below the material count, so it reads 0 and writes nothing.
    if (!ParseMaterialSlotDigits(attribute.c_str() + prefixLength, slot) || slot == -1)
        return false;
    outBinding.attribute = uint32_t(slot);
    return true;
}

// Returns the class ID of the value the curve carries, or -1 for a target that is not a renderer.
// The slot is not compared with the material count here; the getter and setter do that on each
// call, because the count can change after binding.
int RendererAnimationBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const
{
    if (dynamic_cast<Renderer*>(&target) == nullptr)
        return -1;
    outBound.owner = &target;
    NorvoEngine::Animation::SetBoundCurveCustomValue(outBound, std::uint32_t(binding.attribute));
    return Norvo::Material::kClassID;
}

// A slot beyond the current materials is ignored, and the array is never grown for it.
void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int instanceID) const
{
    Renderer* renderer = BoundRendererOf(bound);
    if (renderer != nullptr && IsBoundMaterialSlot(*renderer, NorvoEngine::Animation::GetBoundCurveCustomValue(bound)))
        renderer->SetMaterial(PPtr<Norvo::Material>(instanceID), int(NorvoEngine::Animation::GetBoundCurveCustomValue(bound)));
}

int RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const Renderer* renderer = BoundRendererOf(bound);
    if (renderer == nullptr || !IsBoundMaterialSlot(*renderer, NorvoEngine::Animation::GetBoundCurveCustomValue(bound)))
        return 0;
    return renderer->GetMaterial(int(NorvoEngine::Animation::GetBoundCurveCustomValue(bound))).GetInstanceID();
}

// Material properties ------------------------------------------------------

bool RendererMaterialAnimationBinding::GenerateBinding(const core::string& attribute, bool isObjectReference,
                                                       GenericBinding& outBinding) const
{
    const size_t prefixLength = sizeof(kRendererBindingPropertyPrefix) - 1;
    if (isObjectReference || std::strncmp(attribute.c_str(), kRendererBindingPropertyPrefix, prefixLength) != 0)
        return false;
    const char* property = attribute.c_str() + prefixLength;
    const char* dot = std::strchr(property, '.');
    if (dot == nullptr)
    {
        // Without a dot the whole remainder is a float property, marked as kind 2 with component
        // 0.
        outBinding.attribute = PackAttribute({Prismal::GenerateFastPropertyName28BitHash(property), 0, 2});
        return true;
    }
    // Exactly one letter after the first dot.
    if (dot[1] == '\0' || dot[2] != '\0')
        return false;
    bool colorLetter = false;
    const int component = MaterialComponentOfLetter(dot[1], colorLetter);
    if (component < 0)
        return false;
    // The name ends before the dot: "material._Color.g" gives the hash of "_Color", component 1
    // and kind 1, while "material._Color.y" differs only in kind 0.
    const std::string name(property, size_t(dot - property));
    outBinding.attribute = PackAttribute(
        {Prismal::GenerateFastPropertyName28BitHash(name.c_str()), uint32_t(component), colorLetter ? 1u : 0u});
    return true;
}

int RendererMaterialAnimationBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const
{
    if (dynamic_cast<Renderer*>(&target) == nullptr)
        return -1;
    Prismal::FastPropertyName name;
    const Attribute fields = UnpackAttribute(binding.attribute);
    // The hash is resolved to a name once, at bind time. The curve then keeps the index, so
    // reading and writing need no hash lookup. Each failure returns before outBound is touched.
    name.InitBy28BitHash(fields.property);
    // Only the low 28 bits of the index are kept: a missing name or a
    // built-in one would come back as another property.
    if (!name.IsValid() || uint32_t(name.index) > kPropertyMask)
        return -1;
    outBound.owner = &target;
    NorvoEngine::Animation::SetBoundCurveCustomValue(
        outBound, PackAttribute({uint32_t(name.index), fields.component, fields.kind}));
    return kBindResultFloat;
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    Renderer* renderer = BoundRendererOf(bound);
    const uint32_t attribute = NorvoEngine::Animation::GetBoundCurveCustomValue(bound);
    const bool floatProperty = (attribute & kFloatPropertyBit) != 0;
    // Float and colour letter bits together match no kind that GenerateBinding produces; such a
    // value reads as 0, and SetFloatValue stores nothing for it.
    if (renderer == nullptr || (floatProperty && (attribute & kColorLetterBit) != 0))
        return 0.0F;
    const Prismal::FastPropertyName name = BoundPropertyNameOf(attribute);
    const int component = BoundComponentOf(attribute);

    // The sheet comes first because SetFloatValue writes there, so an animated value is read back
    // before the material's own. A property that is missing, or has a negative offset, falls
    // through to the materials.
    if (const ShaderPropertySheet* sheet = renderer->GetCustomProperties())
    {
        if (floatProperty)
        {
            const int index = sheet->FindFloatPropertyIndex(name);
            if (index >= 0 && sheet->GetPropertyOffset(index) >= 0)
                return sheet->GetFloatValueInsRGBSpace(index);
        }
        else
        {
            const int index = sheet->FindVectorPropertyIndex(name);
            if (index >= 0 && sheet->GetPropertyOffset(index) >= 0)
                return sheet->GetVectorValueInsRGBSpace(index)[component];
        }
    }

    // The value the shared materials start from: the first that has it.
    const int count = renderer->GetMaterialCount();
    for (int slot = 0; slot < count; ++slot)
    {
        Norvo::Material* material = renderer->GetMaterial(slot);
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (floatProperty)
            return material->GetFloat(name);
        const ColorRGBAf color = material->GetColor(name);
        return (&color.r)[component];
    }
    return 0.0F;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer* renderer = BoundRendererOf(bound);
    if (renderer == nullptr)
        return;
    const uint32_t attribute = NorvoEngine::Animation::GetBoundCurveCustomValue(bound);
    const Prismal::FastPropertyName name = BoundPropertyNameOf(attribute);
    const int component = BoundComponentOf(attribute);
    // The sheet belongs to this renderer alone, so other renderers sharing the material keep their
    // look.
    ShaderPropertySheet& sheet = renderer->GetCustomPropertiesRememberToUpdateHash();
    if ((attribute & kFloatPropertyBit) == 0)
        sheet.SetVectorIndexed(name, component, value, Vector4f(0.0F, 0.0F, 0.0F, 0.0F), false);
    else if ((attribute & kColorLetterBit) == 0)
        sheet.SetFloat(name, value);
    // Needed after every change: CopyCustomPropertiesFrom skips the copy when the hashes agree, so
    // a stale hash could make it keep outdated values.
    sheet.ComputeHash();

    // Realtime GI takes an animated emission once its last channel is written.
    if ((attribute & kFloatPropertyBit) != 0 || component != 2 || name != EmissionColorPropertyName())
        return;
    // Indices from 65534 up end here, so only renderers with a dynamic lightmap index of 65533 or
    // less reach the realtime GI update.
    if (renderer->GetLightmapIndices().dynamicIndex > 0xFFFD)
        return;
    IEnlighten* enlighten = GetIEnlighten();
    if (enlighten == nullptr)
        return;
    // This call wrote a single component, so the whole vector is read back from the sheet to pass
    // on all four channels.
    const int index = sheet.FindVectorPropertyIndex(name);
    if (index < 0 || sheet.GetPropertyOffset(index) < 0)
        return;
    const Vector4f emission = sheet.GetVectorValueInsRGBSpace(index);
    enlighten->FastUpdateEmissive(*renderer, ColorRGBAf(emission.x, emission.y, emission.z, emission.w));
}

// Registration -------------------------------------------------------------

void InitializeRendererAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation interface nothing is created and a later call can still register. Once
    // the first binding exists, repeated calls do nothing.
    if (animation == nullptr || gRendererBinding != nullptr)
        return;
    gRendererBinding = NORVO_NEW(RendererAnimationBinding, kMemAnimation)();
    animation->RegisterIAnimationBinding(Renderer::kClassID, RendererAnimationBinding::kCustomBindingType, gRendererBinding);
    gMaterialBinding = NORVO_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    animation->RegisterIAnimationBinding(Renderer::kClassID, RendererMaterialAnimationBinding::kCustomBindingType,
                                         gMaterialBinding);
}

void CleanupRendererAnimationBindingInterface()
{
    // Each pointer is tested on its own, so calling this when initialisation created nothing is
    // harmless.
    if (gRendererBinding != nullptr)
        NORVO_DELETE(gRendererBinding, kMemAnimation);
    if (gMaterialBinding != nullptr)
        NORVO_DELETE(gMaterialBinding, kMemAnimation);
}

const RendererAnimationBinding* GetRendererAnimationBinding()
{
    return gRendererBinding;
}

const RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding()
{
    return gMaterialBinding;
}
