/*
 * Connects animation curves to blend-shape weights in two steps. GenerateBinding turns a curve's
 * attribute into a hash of the channel name; BindValue later looks that hash up in the target's
 * mesh and stores the channel index in the bound curve. Reading and writing a weight then use the
 * index alone, with no name lookup. One shared instance, gBinding, is registered with the
 * animation module.
 */
#include "Runtime/Graphics/Mesh/BlendShapeAnimationBinding.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Interfaces/IAnimation.h"
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    const char kCurveAttributePrefix[] = "blendShape.";
    const char kSerializedPathPrefix[] = "m_BlendShapeWeights.Array.data[";

    BlendshapePropertyBinding* gBinding = nullptr;

    // Gives null when the owner is null or of another class; reading then yields 0 and writing
    // does nothing.
    SkinnedMeshRenderer* RendererOf(const BoundCurve& bound)
    {
        return dynamic_cast<SkinnedMeshRenderer*>(bound.owner);
    }

    bool StartsWith(const char* text, const char* prefix, size_t prefixLength)
    {
        return std::strncmp(text, prefix, prefixLength) == 0;
    }
}

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    SkinnedMeshRenderer* renderer = RendererOf(bound);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(NorvoEngine::Animation::GetBoundCurveCustomValue(bound)) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = RendererOf(bound))
        renderer->SetBlendShapeWeight(NorvoEngine::Animation::GetBoundCurveCustomValue(bound), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const core::string& attribute, bool isObjectReference,
                                                GenericBinding& outBinding) const
{
    // sizeof counts the closing zero, hence the - 1: the prefix is 11 characters.
    // "blendShape.Smile" hashes just "Smile".
    const size_t prefixLength = sizeof(kCurveAttributePrefix) - 1;
    if (isObjectReference || attribute.size() < prefixLength || !StartsWith(attribute.c_str(), kCurveAttributePrefix, prefixLength))
        return false;
    outBinding.attribute = CalculateBlendShapeNameHash(attribute.c_str() + prefixLength, attribute.size() - prefixLength);
    return true;
}

// Returns -1 for a target that is no skinned renderer, has no mesh or lacks the channel. The index
// stored is a position in this mesh's channel list, so it holds for as long as that order does.
int BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const
{
    SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return -1;
    const int channel = GetChannelIndex(mesh->GetBlendShapeData(), binding.attribute);
    if (channel == -1)
        return -1;
    NorvoEngine::Animation::SetBoundCurveCustomValue(outBound, std::uint32_t(channel));
    return kFloatValueType;
}

// Turns "m_BlendShapeWeights.Array.data[2]" into the prefix plus the name of channel 2. An empty
// string means that the path is not a weight of this renderer.
core::string BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object& target, const char* path) const
{
    const size_t prefixLength = sizeof(kSerializedPathPrefix) - 1;
    SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
    if (path == nullptr || !StartsWith(path, kSerializedPathPrefix, prefixLength) || renderer == nullptr)
        return core::string();
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return core::string();
    const char* digits = path + prefixLength;
    // strtoul would skip spaces, take a sign and return 0 for text without digits, which would
    // pass as channel 0.
    if (*digits < '0' || *digits > '9')
        return core::string();
    const unsigned long index = std::strtoul(digits, nullptr, 10);
    const BlendShapeData& shapes = mesh->GetBlendShapeData();
    // Also catches a number too large to parse, for which strtoul gives its maximum value.
    if (index >= shapes.channels.size())
        return core::string();
    core::string attribute(kCurveAttributePrefix);
    attribute += shapes.channels[index].name.c_str();
    return attribute;
}

// Works from the stored index and needs no mesh: index 2 gives
// "m_BlendShapeWeights.Array.data[2]".
core::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(const BoundCurve& bound) const
{
    core::string path(kSerializedPathPrefix);
    path += std::to_string(NorvoEngine::Animation::GetBoundCurveCustomValue(bound)).c_str();
    path += "]";
    return path;
}

void InitializeBlendShapeAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module nothing is created, and a second call changes nothing.
    if (animation == nullptr || gBinding != nullptr)
        return;
    gBinding = NORVO_NEW(BlendshapePropertyBinding, kMemAnimation)();
    animation->RegisterIAnimationBinding(SkinnedMeshRenderer::kClassID, BlendshapePropertyBinding::kCustomBindingSlot, gBinding);
}

void CleanupBlendShapeAnimationBindingInterface()
{
    if (gBinding != nullptr)
        NORVO_DELETE(gBinding, kMemAnimation);
}

BlendshapePropertyBinding* GetBlendShapeAnimationBinding()
{
    return gBinding;
}
