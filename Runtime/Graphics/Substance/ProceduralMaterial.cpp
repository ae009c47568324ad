/*
 * Connects a material to the procedural system that generates its textures from named input
 * values. The SetSubstance methods look an input up and queue the new value with SubstanceSystem;
 * Callback_SetSubstanceInput then corrects the value and stores it in m_Data.m_Inputs, where the
 * getters read it. RebuildTextures counts a request and queues the material, and OnRebuildAnswered
 * takes the count down again. AwakeDependencies must have resolved the package and textures before
 * the material is queued: it keeps m_Data.textureData parallel to m_Textures and
 * m_Data.textureInputs in the order of the image inputs. A clone shares its source's textures
 * until its first rebuild.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Graphics/Substance/ProceduralVisibleIfEvaluator.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceInputTransfer.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode) : Norvo::Material(label, mode) {}

// Every kind changes the object as it runs: bit 17 of the flags is cleared
// after the field, readers fold the old generate-at-load bit into the
// loading behaviour, and an empty prototype name becomes the object name.
template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        // Data up to version 2 holds one size for both sides, so a stored 10 gives width 10 and
        // height 10. Starting from m_Width gives a writer of that version a value to store.
        int maximumSize = m_Width;
        transfer.Transfer(maximumSize, "m_MaximumSize");
        if (transfer.DidReadLastProperty())
            m_Width = m_Height = maximumSize;
    }
    else
    {
        TRANSFER(m_Width);
        TRANSFER(m_Height);
    }
    TRANSFER(m_GenerateMipmaps);
    // Data without this field means mipmaps are on, whatever the object held before.
    if (transfer.IsReading() && !transfer.DidReadLastProperty())
        m_GenerateMipmaps = true;
    transfer.Align();
    TRANSFER(m_Textures);
    transfer.Transfer(m_Data.m_Flags, "m_Flags");
    m_Data.m_Flags &= ~uint32_t(ProceduralMaterialData::kFlagChangedSinceCache);
    if (transfer.IsReading())
    {
        // This is only a starting value: an m_LoadingBehavior field read just below replaces it,
        // so the old bit counts for data that lacks the field. The bit is then dropped so that it
        // is not written out again.
        m_Data.m_LoadingBehavior = int(m_Data.m_Flags & ProceduralMaterialData::kFlagOldGenerateAtLoad);
        m_Data.m_Flags &= ~uint32_t(ProceduralMaterialData::kFlagOldGenerateAtLoad);
    }
    transfer.Transfer(m_Data.m_LoadingBehavior, "m_LoadingBehavior");
    TRANSFER(m_SubstancePackage);
    transfer.Transfer(m_Data.m_Inputs, "m_Inputs");
    // An empty list read over a longer one may keep its old storage; this asks for that memory
    // back.
    if (transfer.IsReading() && m_Data.m_Inputs.empty())
        m_Data.m_Inputs.shrink_to_fit();
    transfer.Transfer(m_Data.m_PrototypeName, "m_PrototypeName");
    if (m_Data.m_PrototypeName.empty())
        m_Data.m_PrototypeName = GetName();
    TRANSFER(m_AnimationUpdateRate);
    transfer.Transfer(m_Data.m_Hash, "m_Hash");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name)
{
    // A linear search, so the first of two inputs with the same name wins. The pointer leads into
    // the vector and must not be kept across anything that replaces or resizes m_Inputs, such as
    // SetData.
    for (SubstanceInput& input : m_Data.m_Inputs)
    {
        if (input.name == name)
            return &input;
    }
    return nullptr;
}

const SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name) const
{
    // Shares the search of the other overload. The cast changes nothing in the object, and the
    // result becomes const again on return.
    return const_cast<ProceduralMaterial*>(this)->FindSubstanceInput(name);
}

bool ProceduralMaterial::GetSubstanceBoolean(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    // SetSubstanceBoolean queues 1 or 0, and the threshold lies between them; exactly 0.5 reads as
    // false.
    return input != nullptr && input->value.scalar[0] > 0.5f;
}

float ProceduralMaterial::GetSubstanceFloat(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr ? input->value.scalar[0] : 0.0f;
}

Vector4f ProceduralMaterial::GetSubstanceVector(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return Vector4f();
    // All four components are returned whatever the input's type. Callback_SetSubstanceInput
    // stores only as many as the type has, so the others hold whatever was there before.
    const float* v = input->value.scalar;
    return Vector4f(v[0], v[1], v[2], v[3]);
}

ColorRGBAf ProceduralMaterial::GetSubstanceColor(const std::string& name) const
{
    const Vector4f v = GetSubstanceVector(name);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

// Answers the position in enumValues, not the item's value: with items valued 10, 20 and 30, a
// stored 20 gives 1. A stored value that is not listed gives -1, as does an input without items.
int ProceduralMaterial::GetSubstanceEnum(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return -1;
    const int current = TruncateInputValue(input->value.scalar[0]);
    for (size_t i = 0; i < input->enumValues.size(); ++i)
    {
        if (input->enumValues[i].value == current)
            return int(i);
    }
    return -1;
}

Texture2D* ProceduralMaterial::GetSubstanceTexture(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || !input->IsImage())
        return nullptr;
    return input->value.texture;
}

// Leaves input.value alone: the new value goes to the procedural system, and a getter shows it
// only once Callback_SetSubstanceInput has stored it.
void ProceduralMaterial::QueueValue(SubstanceInput& input, const Vector4f& value)
{
    SubstanceValue queued;
    queued.scalar[0] = value.x;
    queued.scalar[1] = value.y;
    queued.scalar[2] = value.z;
    queued.scalar[3] = value.w;
    GetSubstanceSystem().QueueInput(*this, input, queued);
}

std::vector<std::string> ProceduralMaterial::GetSubstanceProperties() const
{
    std::vector<std::string> names;
    names.reserve(m_Data.m_Inputs.size());
    for (const SubstanceInput& input : m_Data.m_Inputs)
        names.push_back(input.name);
    return names;
}

bool ProceduralMaterial::HasNonVoidImageInput() const
{
    for (const SubstanceInput& input : m_Data.m_Inputs)
    {
        // The cast resolves the reference, so an input that still names a texture which no longer
        // exists does not count.
        if (input.IsTextureProperty() && static_cast<Texture2D*>(input.value.texture) != nullptr)
            return true;
    }
    return false;
}

namespace
{
    // Adds one half and truncates toward zero: 2.5 gives 3, -1.7 gives -1.
    float RoundToInteger(float value)
    {
        return float(TruncateInputValue(value + 0.5f));
    }
}

// While the material is caching, a change is also noted on the material itself, in the flag that
// Transfer clears.
void ProceduralMaterial::MarkInputChanged(SubstanceInput& input)
{
    input.flags |= SubstanceInput::kFlagChanged;
    if (m_Data.IsCaching())
        m_Data.m_Flags |= ProceduralMaterialData::kFlagChangedSinceCache;
}

// Works in three steps: bring the value into the input's allowed set, store it if it differs, then
// drop the link if size or seed were frozen into it. The corrections are written into the caller's
// value as well.
void ProceduralMaterial::Callback_SetSubstanceInput(SubstanceInput* input, SubstanceValue& value)
{
    if (input == nullptr)
        return;
    const int count = SubstanceInput::ComponentCount(input->internalType);
    // An enumeration is checked against its items and skips the range and rounding rules. One
    // without items falls through to those rules like a plain input.
    if (input->type == SubstanceInput::kPropertyEnum && !input->enumValues.empty())
    {
        const int current = TruncateInputValue(value.scalar[0]);
        bool listed = false;
        for (const SubstanceEnumItem& item : input->enumValues)
            listed = listed || item.value == current;
        if (!listed)
            value.scalar[0] = float(input->enumValues[0].value);
    }
    else if ((input->flags & SubstanceInput::kFlagHasRange) != 0 && input->IsInteger())
    {
        // The bounds lose their fraction and the value is rounded before clamping, so the result
        // is always whole. With a range of 0.5 to 3.9 the bounds become 0 and 3; a value of 3.7
        // rounds to 4 and is stored as 3.
        const float low = float(TruncateInputValue(input->minimum));
        const float high = float(TruncateInputValue(input->maximum));
        for (int i = 0; i < count; ++i)
        {
            const float rounded = RoundToInteger(value.scalar[i]);
            value.scalar[i] = rounded < low ? low : std::min(rounded, high);
        }
    }
    else if ((input->flags & SubstanceInput::kFlagHasRange) != 0)
    {
        for (int i = 0; i < count; ++i)
            value.scalar[i] = input->minimum > value.scalar[i] ? input->minimum : std::min(input->maximum, value.scalar[i]);
    }
    else if (input->IsInteger())
    {
        for (int i = 0; i < count; ++i)
            value.scalar[i] = RoundToInteger(value.scalar[i]);
    }

    // Textures come before the test on count, so they are stored whatever their component count,
    // and marked even when the same texture is set again.
    if (input->IsTextureProperty())
    {
        input->value.texture = value.texture;
        MarkInputChanged(*input);
    }
    else if (count <= 0)
    {
        // No number of components to compare and store: refused whole.
        ErrorStringObject(Format("Procedural input %s of material %s has no value of its own type %d and was not set",
                                 input->name.c_str(), GetName(), input->internalType),
                          this);
        return;
    }
    else if (std::memcmp(input->value.scalar, value.scalar, sizeof(float) * size_t(count)) != 0)
    {
        // The comparison is by bytes and covers only the components the type has. Setting an
        // identical value leaves the input unmarked, while 0.0 and -0.0 count as different.
        std::memcpy(input->value.scalar, value.scalar, sizeof(float) * size_t(count));
        MarkInputChanged(*input);
    }

    // A link made with constant size and seed cannot take a new value for them, so the material is
    // linked afresh. Clean must run before SetArchiveData because it drops the package data, and
    // it also marks every input so that the new link receives all the values.
    if (m_Data.IsFrozenSizeOrSeed(*input))
    {
        m_Data.m_Flags &= ~uint32_t(ProceduralMaterialData::kFlagConstantSizeAndSeed);
        Clean();
        // A package that no longer resolves leaves no archive data: the
        // next link fails and the material is broken.
        SubstanceArchive* package = m_SubstancePackage;
        m_Data.SetArchiveData(package != nullptr ? package->GetArchiveData() : nullptr);
        if (GeneratesAtLoad(m_Data.m_LoadingBehavior))
            GetSubstanceSystem().QueueLoading(*this);
    }
}

void ProceduralMaterial::SetSubstanceBoolean(const std::string& name, bool value)
{
    SetSubstanceFloat(name, value ? 1.0f : 0.0f);
}

void ProceduralMaterial::SetSubstanceFloat(const std::string& name, float value)
{
    // The other three components are queued as zero, so using this on an input with several
    // components resets the rest: 0.5 on a four-component input stores (0.5, 0, 0, 0).
    if (SubstanceInput* input = FindSubstanceInput(name))
        QueueValue(*input, Vector4f(value, 0.0f, 0.0f, 0.0f));
}

void ProceduralMaterial::SetSubstanceVector(const std::string& name, const Vector4f& value)
{
    if (SubstanceInput* input = FindSubstanceInput(name))
        QueueValue(*input, value);
}

void ProceduralMaterial::SetSubstanceColor(const std::string& name, const ColorRGBAf& value)
{
    SetSubstanceVector(name, Vector4f(value.r, value.g, value.b, value.a));
}

// The reverse of GetSubstanceEnum: index 2 of items valued 10, 20 and 30 queues 30. An index
// outside the list is ignored.
void ProceduralMaterial::SetSubstanceEnum(const std::string& name, int index)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || index < 0 || size_t(index) >= input->enumValues.size())
        return;
    QueueValue(*input, Vector4f(float(input->enumValues[size_t(index)].value), 0.0f, 0.0f, 0.0f));
}

void ProceduralMaterial::SetSubstanceTexture(const std::string& name, Texture2D* texture)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || !input->IsTextureProperty())
        return;
    // The entry in textureInputs is found by counting the texture inputs ahead of this one. For a
    // float, an image, a float and an image, the last has one texture input before it and so uses
    // entry 1.
    size_t before = 0;
    for (const SubstanceInput& other : m_Data.m_Inputs)
    {
        if (&other == input)
            break;
        if (other.IsTextureProperty())
            ++before;
    }
    // AwakeDependencies fills textureInputs; while it has no entry for this input, the call
    // changes nothing.
    if (before >= m_Data.textureInputs.size())
        return;
    // A null texture becomes ID 0. The entry in textureInputs takes the ID at once, while the
    // input's own value waits in the queue.
    const int instanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    m_Data.textureInputs[before].textureID = instanceID;
    SubstanceValue value;
    value.texture.SetInstanceID(instanceID);
    GetSubstanceSystem().QueueInput(*this, *input, value);
}

bool ProceduralMaterial::IsProceduralInputVisible(const std::string& name) const
{
    // The leading :: selects the free function; without it the lookup would stop at this
    // one-argument member.
    return ::IsProceduralInputVisible(*this, name);
}

bool ProceduralMaterial::IsSubstancePropertyCached(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr && (input->flags & SubstanceInput::kFlagCached) != 0;
}

void ProceduralMaterial::CacheSubstanceProperty(const std::string& name, bool cached)
{
    // Only the input's mark changes here. Results cached so far are left to ClearCache, which
    // drops them together with every mark.
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return;
    if (cached)
        input->flags |= SubstanceInput::kFlagCached;
    else
        input->flags &= ~uint32_t(SubstanceInput::kFlagCached);
}

void ProceduralMaterial::ClearCache()
{
    for (SubstanceInput& input : m_Data.m_Inputs)
        input.flags &= ~uint32_t(SubstanceInput::kFlagCached);
    GetSubstanceSystem().ClearProceduralMaterialCache(*this);
}

namespace
{

    void MarkInputsToApply(std::vector<SubstanceInput>& inputs)
    {
        for (SubstanceInput& input : inputs)
            input.flags |= SubstanceInput::kFlagApply;
    }
}

void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The order matters: AwakeDependencies builds the output records that FixAlphaSourcesUIDs
    // reads, and it may set the broken flag tested right after.
    Super::AwakeFromLoad(mode);
    m_Data.materialID = GetInstanceID();
    AwakeDependencies();
    FixAlphaSourcesUIDs();
    if (GeneratesAtLoad(m_Data.m_LoadingBehavior) && (m_Data.m_Flags & ProceduralMaterialData::kFlagBroken) == 0)
    {
        // Set to one rather than raised, so waking again does not pile up requests. A material
        // that is baked and discarded is still queued while the world plays, but not counted, so
        // IsProcessing stays false for it.
        if (!(IsWorldPlaying() && m_Data.m_LoadingBehavior == kBakeAndDiscard))
            m_QueuedRebuilds = 1;
        GetSubstanceSystem().QueueSubstance(*this);
    }
    GetSubstanceSystem().NotifySubstanceCreation(*this);
}

void ProceduralMaterial::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    Clean();
}

void ProceduralMaterial::Clean()
{
    // Uses the pointer form because there may be no system, for instance once CleanupClass has
    // shut it down. The handle has to be read before m_Data.Clean drops the link it belongs to.
    SubstanceSystem* system = SubstanceSystem::GetSubstanceSystemPtr();
    if (system != nullptr && m_Data.substanceData)
        system->RemoveMaterialWithImageInput(m_Data.substanceData->GetHandle(), m_Data.materialID);
    m_Data.Clean();
    MarkInputsToApply(m_Data.m_Inputs);
}

// May run more than once on the same object, as it does for a clone: existing entries are
// overwritten in place and not added again. It sets the broken flag but never clears it.
void ProceduralMaterial::AwakeDependencies()
{
    if (m_Textures.empty())
    {
        m_Data.m_Flags |= ProceduralMaterialData::kFlagBroken;
        return;
    }
    SubstanceArchive* package = m_SubstancePackage;
    if (package == nullptr)
    {
        // Clears a reference that no longer resolves. A baked and discarded material can do
        // without its package, so it carries on with null archive data instead of being marked
        // broken.
        m_SubstancePackage = nullptr;
        if (m_Data.m_LoadingBehavior != kBakeAndDiscard)
        {
            m_Data.m_Flags |= ProceduralMaterialData::kFlagBroken;
            return;
        }
    }
    m_Data.SetArchiveData(package != nullptr ? package->GetArchiveData() : nullptr);
    // One texture input per image input, in order; a texture that does not
    // resolve feeds its input a blank image.
    size_t image = 0;
    for (SubstanceInput& input : m_Data.m_Inputs)
    {
        if (!input.IsImage())
            continue;
        Texture2D* texture = input.value.texture;
        if (texture == nullptr)
            input.value.texture = nullptr;
        const int instanceID = texture != nullptr ? texture->GetInstanceID() : 0;
        // Reuses the entry left by an earlier run and appends only when the list is too short.
        if (image < m_Data.textureInputs.size())
            m_Data.textureInputs[image].textureID = instanceID;
        else
        {
            m_Data.textureInputs.emplace_back();
            m_Data.textureInputs.back().textureID = instanceID;
        }
        ++image;
    }
    // Keeps one record per output texture, at the same index as in m_Textures.
    m_Data.textureData.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
            m_Textures[i] = nullptr;
        m_Data.textureData[i].CopyFromTexture(texture);
        if (texture == nullptr)
        {
                    // One missing output breaks the whole material, so the outputs after it are
                    // not resolved.
                    m_Data.m_Flags |= ProceduralMaterialData::kFlagBroken;
            return;
        }
        // The texture may not be awake yet, so its record may lack its ID.
        m_Data.textureData[i].texture = texture->GetInstanceID();
        texture->SetOwner(this);
    }
}

// An output names its alpha source by type, and this looks up the matching UID. UIDs already set
// are kept, the first output of the right type wins, and without a match the UID stays 0.
void ProceduralMaterial::FixAlphaSourcesUIDs()
{
    std::vector<ProceduralTextureData>& outputs = m_Data.textureData;
    for (ProceduralTextureData& output : outputs)
    {
        if (output.alphaSource == 0 || output.alphaSourceUID != 0)
            continue;
        for (const ProceduralTextureData& source : outputs)
        {
            if (source.type == output.alphaSource)
            {
                output.alphaSourceUID = source.substanceUID;
                break;
            }
        }
    }
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = ::CreateObjectFromCode<ProceduralMaterial>(kAwakeCreatedByCode, kMemBaseObject);
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_Data.m_PrototypeName = m_Data.m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_GenerateMipmaps = m_GenerateMipmaps;
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_Data.m_Inputs = m_Data.m_Inputs;
    // Replaces whatever flags the new object had. The pending flag makes the first RebuildTextures
    // go through RebuildClone, and clearing the constant flag keeps the clone from being treated
    // as frozen in size and seed.
    clone->m_Data.m_Flags = (m_Data.m_Flags | ProceduralMaterialData::kFlagCloneTexturesPending | ProceduralMaterialData::kFlagClone) &
                            ~uint32_t(ProceduralMaterialData::kFlagConstantSizeAndSeed);
    clone->m_Data.archiveData = m_Data.archiveData;
    clone->m_Data.m_LoadingBehavior = m_Data.m_LoadingBehavior;
    // Must come last: it reads the package, inputs, textures and loading behaviour copied above,
    // and a broken flag it sets would be lost if the flags were assigned afterwards.
    clone->AwakeDependencies();
    return clone;
}

void ProceduralMaterial::RebuildClone()
{
    // Cleared before the early return, so this runs once per clone; a baked clone in a playing
    // world simply keeps the shared textures.
    m_Data.m_Flags &= ~uint32_t(ProceduralMaterialData::kFlagCloneTexturesPending);
    if (IsWorldPlaying() && m_Data.m_LoadingBehavior == kBakeAndDiscard)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        // A texture that no longer resolves leaves an empty entry, which
        // marks the clone broken below.
        ProceduralTexture* source = reference;
        reference = source != nullptr ? source->Clone(this) : nullptr;
    }
    // The clone's own link has received no values yet, so every input is marked. AwakeDependencies
    // then rebuilds the output records with the IDs of the new textures.
    MarkInputsToApply(m_Data.m_Inputs);
    AwakeDependencies();
    // Reached for kDoNothing and kDoNothingAndCache, which do not generate at load; the flag
    // records that a rebuild was asked for all the same.
    if (!GeneratesAtLoad(m_Data.m_LoadingBehavior))
        m_Data.m_Flags |= ProceduralMaterialData::kFlagGenerateOnceLinked;
    GetSubstanceSystem().QueueSubstance(*this);
}

void ProceduralMaterial::RebuildTextures()
{
    // The request is counted before the clone branch because RebuildClone queues the material
    // without counting. A baked material is not counted but still passes through that branch,
    // which clears its pending flag.
    const bool baked = IsWorldPlaying() && m_Data.m_LoadingBehavior == kBakeAndDiscard;
    if (!baked)
        ++m_QueuedRebuilds;
    if ((m_Data.m_Flags & ProceduralMaterialData::kFlagCloneTexturesPending) != 0)
    {
        RebuildClone();
        return;
    }
    if (baked)
        return;
    GetSubstanceSystem().QueueSubstance(*this);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // The rate is in milliseconds and the times in seconds: with a rate of 42 and a last step at
    // 1.0, the next comes once time exceeds 1.042. A time earlier than the last step also passes,
    // so a clock that was set back does not stall the animation.
    if (!(m_LastAnimationTime > time || time > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f))
        return;
    // Takes the current time, not the time the step was due, so a long gap leads to one rebuild
    // and not a series of them.
    m_LastAnimationTime = time;
    if (SubstanceInput* input = FindSubstanceInput("$time"))
        QueueValue(*input, Vector4f(time, 0.0f, 0.0f, 0.0f));
    RebuildTextures();
}

void ProceduralMaterial::SetData(const ProceduralMaterialData& data)
{
    // A real copy is needed, because CopyFromData replaces the inputs. Values are matched by
    // position and always put back: if the returning data holds 0.2 and the material was set to
    // 0.7 meanwhile, 0.7 stays and is marked as changed.
    const std::vector<SubstanceInput> saved = m_Data.m_Inputs;
    m_Data.CopyFromData(data);
    for (size_t i = 0; i < saved.size() && i < m_Data.m_Inputs.size(); ++i)
    {
        SubstanceInput& input = m_Data.m_Inputs[i];
        // A value set while the copy was away is not what the engine has:
        // it stays marked, whatever the copy's marks say.
        const bool setMeanwhile = std::memcmp(input.value.scalar, saved[i].value.scalar, sizeof(input.value.scalar)) != 0 ||
                                  input.value.texture.GetInstanceID() != saved[i].value.texture.GetInstanceID();
        input.value = saved[i].value;
        if (setMeanwhile)
            MarkInputChanged(input);
    }
    m_Data.SyncMaterial();
}

void ProceduralMaterial::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    // Written straight into the input without marking it as changed, so this neither passes
    // through Callback_SetSubstanceInput nor drops a link with a frozen size.
    if (SubstanceInput* input = FindSubstanceInput("$outputsize"))
    {
        input->value.scalar[0] = float(width);
        input->value.scalar[1] = float(height);
    }
}

SubstanceHandle_* ProceduralMaterial::GetSubstanceHandle() const
{
    return m_Data.GetHandle();
}

bool ProceduralMaterial::IsLoadTimeGenerated() const
{
    // The animated flag is enough by itself, so an animated material still answers true after
    // SetLoadTimeGenerated(false).
    return (m_Data.m_Flags & ProceduralMaterialData::kFlagAnimated) != 0 || GeneratesAtLoad(m_Data.m_LoadingBehavior);
}

void ProceduralMaterial::SetLoadTimeGenerated(bool generated)
{
    // Overwrites any other behaviour, so a material set to kCache or kBakeAndKeep loses that
    // setting.
    m_Data.m_LoadingBehavior = generated ? kGenerate : kDoNothing;
}

void ProceduralMaterial::SetReadable(bool readable)
{
    if (readable)
        m_Data.m_Flags |= ProceduralMaterialData::kFlagReadable;
    else
        m_Data.m_Flags &= ~uint32_t(ProceduralMaterialData::kFlagReadable);
}

void ProceduralMaterial::SetSubstancePackage(SubstanceArchive* package)
{
    // Changes the reference only; m_Data keeps its present archive data until SetArchiveData is
    // next called.
    m_SubstancePackage = package;
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    RebuildTextures();
    GetSubstanceSystem().WaitSubstance(*this);
}

void ProceduralMaterial::OnRebuildAnswered()
{
    // An answer can arrive for a request that was never counted, such as the one a baked material
    // queues on waking, so the count must not fall below zero.
    if (m_QueuedRebuilds > 0)
        --m_QueuedRebuilds;
}

void ProceduralMaterial::StopProcessing(bool wait)
{
    // The queue is emptied first, so that the wait does not include requests still standing in it.
    GetSubstanceSystem().ClearProcessingQueue();
    if (wait)
        GetSubstanceSystem().WaitFinished();
}

void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    dynamic_array<int> materials(kMemTempAlloc);
    Object::FindInstanceIDsOfType(kClassID, materials, true);
    // Leaving here avoids creating the procedural system just to find that it has nothing to
    // reload.
    if (materials.empty())
        return;
    // Work in progress has to end first, since the loop unloads the same textures that generation
    // fills.
    GetSubstanceSystem().WaitFinished();
    for (int instanceID : materials)
    {
        ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(instanceID));
        if (material == nullptr)
            continue;
        bool reload = load;
        if (unload)
        {
            for (const PPtr<ProceduralTexture>& reference : material->m_Textures)
            {
                ProceduralTexture* texture = reference;
                if (texture == nullptr)
                    continue;
                // A texture in any other state has nothing to unload, and it cancels the reload of
                // its whole material. This is checked only when unloading; otherwise load alone
                // decides.
                const int state = texture->GetOutputData().uploadState;
                if (state == ProceduralTexture::kBaked || state == ProceduralTexture::kGenerated)
                {
                    texture->Invalidate();
                    texture->UnloadFromGfxDevice(false);
                }
                else
                    reload = false;
            }
        }
        if (!reload)
            continue;
        // Baked textures only need uploading again, so these materials are not queued for
        // generation.
        if (material->m_Data.m_LoadingBehavior == kBakeAndDiscard)
        {
            for (const PPtr<ProceduralTexture>& reference : material->m_Textures)
            {
                if (ProceduralTexture* texture = reference)
                    texture->UploadToGfxDevice();
            }
            continue;
        }
        MarkInputsToApply(material->m_Data.m_Inputs);
        material->RebuildTextures();
    }
    // The requests queued in the loop are finished before returning, so the caller does not go on
    // with textures still being generated.
    GetSubstanceSystem().WaitFinished();
}

// The procedural system is made when first used, not here: a worker running
// from start-up would be in every process a test forks, whose exit cannot
// account for a thread it does not have.
void ProceduralMaterial::PostInitializeClass()
{
    gProceduralReloadHook.Install(&ProceduralMaterial::ReloadAll);
}

void ProceduralMaterial::CleanupClass()
{
    // The hook goes first, so that no reload can reach the procedural system once it has been shut
    // down.
    gProceduralReloadHook.Install(nullptr);
    SubstanceSystem::Shutdown();
}

int ProceduralMaterial::GetProceduralProcessorUsage()
{
    return GetSubstanceSystem().GetProcessorUsage();
}

void ProceduralMaterial::SetProceduralProcessorUsage(int usage)
{
    GetSubstanceSystem().SetProcessorUsage(usage);
}

ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const std::string& name) const
{
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = reference;
        if (texture != nullptr && texture->GetName() == name)
            return texture;
    }
    return nullptr;
}

void ProceduralMaterial::AddTexture(ProceduralTexture& texture, const ProceduralTextureData& data)
{
    // Adds to m_Textures and m_Data.textureData together to keep their indices in step. The
    // texture's own record gets the same contents, including the ID, which the caller's data need
    // not have.
    m_Textures.push_back(PPtr<ProceduralTexture>(&texture));
    ProceduralTextureData record = data;
    record.texture = texture.GetInstanceID();
    m_Data.textureData.push_back(record);
    texture.GetOutputData() = record;
    texture.SetOwner(this);
}

void ProceduralMaterial::RegisterClass()
{
    RegisterObjectClass<ProceduralMaterial>(kClassConcrete);
}

void RegisterClass_ProceduralMaterial()
{
    RegisterInitializeClassCallback(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClass, nullptr,
                                    &ProceduralMaterial::PostInitializeClass, &ProceduralMaterial::CleanupClass);
}
