// Linking on the worker: every material loaded since the last frame goes
// into one linked binary and one engine handle, shared through one
// SubstanceData. Each output texture gets an output of its own, UIDs of
// several materials of one graph are told apart, the size and seed may be
// frozen, and each input finds its index in the binary. A material failing
// any step is broken; the others link on.
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Platform/ProceduralKit/SubstanceLinker.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>
#include <map>
#include <vector>

// The material now going through the push loop of PackSubstances. The collision callback gets no
// pointer to it from the kit, so it has to be set before a push, and it is null again once the
// loop is done.
ProceduralMaterialData* ProceduralMaterial::m_PackedSubstance = nullptr;

namespace
{
    struct LinkRename
    {
        unsigned type;
        unsigned previousUID;
        unsigned newUID;
    };

    // The renames of the package being pushed. A material of another graph
    // of that package links later without pushing it again, and must take
    // them too: the renamed UIDs are its graph's.
    std::vector<LinkRename>* g_PushRenames = nullptr;

    // Matches on the UIDs stored with the material and writes only the shuffled ones, so the
    // stored UIDs stay good for the next link. With a rename of output 20 to 57, a texture of UID
    // 20 gets link UID 57 and keeps substanceUID 20.
    void ApplyRename(ProceduralMaterialData& copy, unsigned type, unsigned previousUID, unsigned newUID)
    {
        if (type == kSubstanceLinkerCollisionOutput)
        {
            for (ProceduralTextureData& texture : copy.textureData)
            {
                // Own output and alpha source are tested separately and without a break: one
                // renamed output can be the alpha source of several textures.
                if (texture.substanceUID == previousUID)
                    texture.SetSubstanceShuffledUID(newUID);
                if (texture.alphaSourceUID == previousUID)
                    texture.alphaSourceShuffledUID = newUID;
            }
        }
        else if (type == kSubstanceLinkerCollisionInput)
        {
            for (SubstanceInput& input : copy.m_Inputs)
            {
                if (input.internalIdentifier == previousUID)
                {
                    input.shuffledIdentifier = newUID;
                    break;
                }
            }
        }
    }
}

namespace
{
    void LinkError(const std::string& text, const ProceduralMaterialData* copy)
    {
        DebugStringToFile(text, 0, __FILE__, __LINE__, kLogModeError, copy != nullptr ? copy->materialID : 0);
    }

    void SetBroken(ProceduralMaterialData& copy)
    {
        copy.m_Flags |= ProceduralMaterialData::kFlagBroken;
    }

    // Owns a linker context and the handle made from it. The status keeps the first failure and
    // later steps are skipped, so a caller tests it once after construction.
    struct LinkerScope
    {
        SubstanceLinkerContext* context = nullptr;
        SubstanceLinkerHandle* handle = nullptr;
        int status = 0;

        explicit LinkerScope(void* collision)
        {
            status = substanceLinkerContextInit(&context);
            if (status == 0 && collision != nullptr)
                status = substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision, collision);
            if (status == 0)
                status = substanceLinkerHandleInit(&handle, context);
        }
        ~LinkerScope() { Release(); }
        void Release()
        {
            // The handle was made from the context and goes first. Nulling both lets
            // PackSubstances release early and the destructor run again without effect.
            if (handle != nullptr)
                substanceLinkerHandleRelease(handle);
            if (context != nullptr)
                substanceLinkerContextRelease(context);
            handle = nullptr;
            context = nullptr;
        }
    };

    int PushPackage(SubstanceLinkerHandle* linker, const SubstanceArchiveData& package)
    {
        const dynamic_array<uint8_t>& bytes = package.GetPackageData();
        return substanceLinkerHandlePushAssemblyMemory(linker, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // Inputs stored without their package UIDs take them from the package
    // linked alone; false when that link fails.
    bool AssignInputIdentifiers(ProceduralMaterialData& copy)
    {
        // No collision callback here: the package is alone in this link, and the material being
        // packed must not take renames from it.
        LinkerScope alone(nullptr);
        const unsigned char* binary = nullptr;
        size_t size = 0;
        if (alone.status == 0)
            alone.status = PushPackage(alone.handle, *copy.archiveData.get());
        if (alone.status == 0)
            alone.status = substanceLinkerHandleLink(alone.handle, &binary, &size);
        if (alone.status != 0)
            return false;
        SubstanceHandle_* handle = nullptr;
        if (substanceHandleInit(&handle, GetSubstanceSystem().GetContext(), binary, size, nullptr) == 0)
        {
            for (SubstanceInput& input : copy.m_Inputs)
            {
                SubstanceInputDesc description;
                // Here internalIndex is read as a position in the package linked alone.
                // PackSubstances later overwrites it with the position in the shared binary.
                if (substanceHandleGetInputDesc(handle, input.internalIndex, &description) == 0)
                    input.internalIdentifier = description.inputId;
            }
            substanceHandleRelease(handle);
        }
        return true;
    }

    // Gives up the reference PackSubstances took for itself and nulls its pointer. Materials that
    // were assigned the data hold references of their own.
    void ReleaseShared(SubstanceData*& shared)
    {
        if (shared != nullptr)
            shared->Release();
        shared = nullptr;
    }
}

void ProceduralMaterial::SetMaterialsBroken(std::vector<ProceduralMaterialData*>& materials)
{
    for (ProceduralMaterialData* copy : materials)
        SetBroken(*copy);
}

// Called by the linker for each UID it changes. The rename is recorded for materials that will use
// this push later, and applied at once to the material that caused it.
void ProceduralHandleUIDConflict(SubstanceLinkerHandle*, unsigned type, unsigned previousUID, unsigned newUID)
{
    if (g_PushRenames != nullptr)
        g_PushRenames->push_back(LinkRename{type, previousUID, newUID});
    if (ProceduralMaterialData* copy = ProceduralMaterial::m_PackedSubstance)
        ApplyRename(*copy, type, previousUID, newUID);
}

namespace
{
    // The kit's code for the format an output is uploaded in.
    unsigned EngineOutputFormat(TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatDXT1: return 1;
            case kTexFormatDXT5: return 17;
            case kTexFormatPVRTC_RGB4:
            case kTexFormatPVRTC_RGBA4: return 7;
            case kTexFormatETC_RGB4: return 11;
            // The other formats, RGBA32 and ARGB32 among them, share code 0; the order of their
            // channels is settled in ChannelMapping instead.
            default: return 0;
        }
    }

    SubstanceLinkerChannel Channel(uint32_t sourceUID, uint32_t sourceChannel, bool inverted)
    {
        SubstanceLinkerChannel channel;
        channel.sourceUID = sourceUID;
        channel.sourceChannel = sourceChannel;
        // Swapping the ends of the range inverts the channel: with 1 and 0 a value of 0.25 becomes
        // 0.75.
        channel.levelMin = inverted ? 1.0f : 0.0f;
        channel.levelMax = inverted ? 0.0f : 1.0f;
        return channel;
    }

    // Red, green, blue, alpha of the output made for a texture whose own
    // output has link UID uid; normal maps swizzle, alpha may come from
    // another output.
    SubstanceLinkerChannelMapping ChannelMapping(const ProceduralTextureData& texture, uint32_t uid)
    {
        SubstanceLinkerChannelMapping mapping;
        // A reference into the mapping, so writing rgba fills the result directly.
        SubstanceLinkerChannel (&rgba)[4] = mapping.channels;
        if (texture.usageMode == kTexUsageNormalmapDXT5nm)
        {
            // X moves to alpha and the inverted Y fills the three colour channels. Levels are
            // switched on in each branch that inverts a channel; otherwise the ranges would go
            // unused.
            rgba[0] = rgba[1] = rgba[2] = Channel(uid, 1, true);
            rgba[3] = Channel(uid, 0, false);
            mapping.levelsUsed = 1;
        }
        else if (texture.usageMode == kTexUsageNormalmapPlain)
        {
            rgba[0] = Channel(uid, 0, false);
            rgba[1] = Channel(uid, 1, true);
            rgba[2] = Channel(uid, 2, false);
            rgba[3] = Channel(uid, 3, false);
            mapping.levelsUsed = 1;
        }
        else
        {
            const bool inverted = texture.alphaSourceIsInverted;
            for (uint32_t c = 0; c < 3; ++c)
                rgba[c] = Channel(uid, c, false);
            // The grey flag describes another output: read by itself (its
            // default is set), it would give every plain texture its red as alpha.
            const bool otherSource = texture.alphaSource != 0 && texture.alphaSourceShuffledUID != 0;
            const uint32_t alphaChannel = otherSource && texture.alphaSourceIsGrayscale ? 0 : 3;
            rgba[3] = Channel(otherSource ? texture.alphaSourceShuffledUID : uid, alphaChannel, inverted);
            mapping.levelsUsed = inverted ? 1 : 0;
        }
        // An ARGB texture lays its alpha byte first.
        if (texture.outputFormat == kTexFormatARGB32)
        {
            // Turns R, G, B, A into A, R, G, B. Alpha is saved first and the rest move from the
            // top down, so no channel is overwritten before it has been read.
            const SubstanceLinkerChannel alpha = rgba[3];
            rgba[3] = rgba[2];
            rgba[2] = rgba[1];
            rgba[1] = rgba[0];
            rgba[0] = alpha;
        }
        return mapping;
    }
}

// Needs the renames already applied, as the mappings name their sources by link UID. Returns 0 or
// the first failing kit status; textures before the failing one have by then taken their new UIDs,
// so the caller drops the whole material.
int ProceduralShuffleOutputs(SubstanceLinkerHandle* linker, std::vector<ProceduralTextureData>& textures, std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTextureData& texture : textures)
    {
        texture.selectionUID = texture.substanceShuffledUID;
        // Built before the texture takes its new UID, because the made output reads from the
        // package's one. The alpha source's link UID is not changed in this loop, so it too keeps
        // naming a package output.
        const SubstanceLinkerChannelMapping mapping = ChannelMapping(texture, texture.substanceShuffledUID);
        unsigned created = 0;
        const int status = substanceLinkerHandleCreateOutput(linker, &created, EngineOutputFormat(texture.outputFormat),
                                                             unsigned(texture.mipmaps), 2, &mapping);
        if (status != 0)
            return status;
        texture.SetSubstanceShuffledUID(created);
        // Our kit links selected outputs only: the made one is what the texture reads.
        texture.selectionUID = created;
        if (texture.alphaSource == 0)
            continue;
        for (SubstanceInput& input : inputs)
        {
            // An input that changes the alpha source now changes this texture as well. If texture
            // 20 takes its alpha from output 21, every input listing 21 also gets 20. These sets
            // hold stored UIDs, not link UIDs.
            if (input.alteredTexturesUID.count(texture.alphaSourceUID) != 0)
                input.alteredTexturesUID.insert(texture.substanceUID);
        }
    }
    return 0;
}

// Runs in stages: push packages and make outputs, select them, link or reuse a binary, open one
// engine handle, then look up the inputs. Failures in pushing, selection or input lookup break one
// material; a failure of the link, the allocations or the engine handle breaks all those still in
// the list.
void ProceduralMaterial::PackSubstances(std::vector<ProceduralMaterialData*>& materials)
{
    if (materials.empty())
        return;
    LinkerScope linker(reinterpret_cast<void*>(&ProceduralHandleUIDConflict));
    if (linker.status != 0)
    {
        LinkError("Failed to initialize substance linker", nullptr);
        SetMaterialsBroken(materials);
        return;
    }

    // Materials that passed every step so far. The later stages walk this list, so a material that
    // drops out gets no outputs selected and no shared data.
    std::vector<ProceduralMaterialData*> linked;
    // Each package's renames at its last push in this link.
    std::map<const SubstanceArchiveData*, std::vector<LinkRename>> pushRenames;
    for (ProceduralMaterialData* copy : materials)
    {
        if ((copy->m_Flags & ProceduralMaterialData::kFlagBroken) != 0 || copy->m_LoadingBehavior == kBakeAndDiscard)
            continue;
        if (!copy->archiveData)
        {
            SetBroken(*copy);
            continue;
        }
        m_PackedSubstance = copy;
        // Starts again from the stored UIDs, so that renames from an earlier link do not leak into
        // this one. The inputs and alpha sources are reset below for the same reason.
        for (ProceduralTextureData& texture : copy->textureData)
            texture.SetSubstanceShuffledUID(texture.substanceUID);
        // The first input speaks for all: a zero identifier there means that none were stored.
        if (!copy->m_Inputs.empty() && copy->m_Inputs[0].internalIdentifier == 0 && !AssignInputIdentifiers(*copy))
        {
            LinkError("Failed to initialize substance linker", copy);
            SetBroken(*copy);
            continue;
        }
        // Has to follow AssignInputIdentifiers, which may only now have filled the source field,
        // and precede the push, whose renames overwrite the copy.
        for (SubstanceInput& input : copy->m_Inputs)
            input.shuffledIdentifier = input.internalIdentifier;
        for (ProceduralTextureData& texture : copy->textureData)
            texture.alphaSourceShuffledUID = texture.alphaSourceUID;

        SubstanceArchiveData& package = *copy->archiveData.get();
        // A second material of one graph pushes the package again; another
        // graph of a package already pushed is in the link already.
        std::vector<LinkRename>& renames = pushRenames[&package];
        // For Rock, Rock, Sand from one package, the first two push it and Sand pushes nothing,
        // taking the renames of the second push.
        if (!package.IsPushed() || package.GetLinkedNames().count(copy->m_PrototypeName) != 0)
        {
            // A new push gets renames of its own, and those of the previous one would point at the
            // earlier copy of the package.
            renames.clear();
            g_PushRenames = &renames;
            const int pushed = PushPackage(linker.handle, package);
            g_PushRenames = nullptr;
            if (pushed != 0)
            {
                LinkError("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", copy);
                SetBroken(*copy);
                continue;
            }
            package.SetPushed(true);
        }
        else
        {
            // The callback ran while another material was being packed, so its renames are
            // replayed here on this one.
            for (const LinkRename& rename : renames)
                ApplyRename(*copy, rename.type, rename.previousUID, rename.newUID);
        }
        package.GetLinkedNames().insert(copy->m_PrototypeName);

        const int shuffled = ProceduralShuffleOutputs(linker.handle, copy->textureData, copy->m_Inputs);
        if (shuffled != 0)
        {
            LinkError(Format("Failed to pack substance (ShuffleOutputs, %d)", shuffled), copy);
            SetBroken(*copy);
            continue;
        }
        if ((copy->m_Flags & ProceduralMaterialData::kFlagConstantSizeAndSeed) != 0)
        {
            for (const SubstanceInput& input : copy->m_Inputs)
            {
                // Only size and seed inputs are frozen. They are named by link UID, so another
                // material's copy of the same graph keeps its own.
                if (!copy->IsFrozenSizeOrSeed(input))
                    continue;
                float values[4];
                for (int i = 0; i < 4; ++i)
                    values[i] = float(TruncateInputValue(input.value.scalar[i]));
                if (substanceLinkerConstifyInput(linker.handle, input.shuffledIdentifier, values) != 0)
                    break;
            }
        }
        linked.push_back(copy);
    }
    m_PackedSubstance = nullptr;

    // Selection, from the last material to the first.
    for (size_t i = linked.size(); i-- > 0;)
    {
        // The textures belong to the material, not to the list, and going backwards means that
        // erasing moves only entries already visited. The loop must stop after an erase, as index
        // i no longer names this material.
        for (const ProceduralTextureData& texture : linked[i]->textureData)
        {
            const int status = substanceLinkerHandleSelectOutputs(linker.handle, texture.selectionUID);
            if (status == 0)
                continue;
            LinkError(Format("Failed to pack substance (Substance_Linker_Select_Select, %d)", status), linked[i]);
            SetBroken(*linked[i]);
            linked.erase(linked.begin() + std::ptrdiff_t(i));
            break;
        }
    }

    // Walks all the materials, not just the linked ones, so packages of broken materials are reset
    // too. A pushed flag left set would make the next link skip a push it needs.
    for (ProceduralMaterialData* copy : materials)
    {
        if (copy->archiveData)
        {
            copy->archiveData->SetPushed(false);
            copy->archiveData->GetLinkedNames().clear();
        }
    }
    if (linked.empty())
        return;

    SubstanceData* shared = SubstanceData::Create();
    if (shared == nullptr)
    {
        LinkError("Could not allocate memory for Substance data (PackSubstances)", nullptr);
        SetMaterialsBroken(linked);
        return;
    }
    // This reference keeps the data alive while materials are attached, or while none is.
    // ReleaseShared gives it back on every way out below.
    shared->AddRef();

    // A single clone of a graph linked before reuses that binary.
    ProceduralMaterialData& first = *linked[0];
    // A binary is kept per graph name, so it may hold one material only. With two linked materials
    // it would contain both and is neither stored nor reused.
    const bool singleClone = linked.size() == 1 && (first.m_Flags & ProceduralMaterialData::kFlagClone) != 0;
    const unsigned char* binary = nullptr;
    size_t size = 0;
    bool stored = false;
    if (singleClone && first.archiveData->IsCloneDataAvailable(first.m_PrototypeName))
    {
        binary = first.archiveData->GetLinkedBinaryData(first.m_PrototypeName, &size);
        stored = true;
    }
    else
    {
        if (substanceLinkerHandleLink(linker.handle, &binary, &size) != 0)
        {
            LinkError("Failed to pack substances (substanceLinkerHandleLink)", &first);
            SetMaterialsBroken(linked);
            ReleaseShared(shared);
            return;
        }
        if (singleClone)
        {
            if (first.archiveData->SaveLinkedBinaryData(first.m_PrototypeName, binary, int(size)))
            {
                // From here on the package's stored bytes are used, not the linker's, which go
                // when the linker is released.
                binary = first.archiveData->GetLinkedBinaryData(first.m_PrototypeName, &size);
                stored = true;
            }
            else
                WarningString(Format("Failed to save SBSBIN data for material %s", first.m_PrototypeName.c_str()));
        }
    }
    if (stored)
        shared->SetBinary(const_cast<unsigned char*>(binary), true);
    else
    {
        // The linker owns the linked bytes, so they are copied before it is released. The option
        // makes a failed allocation return null, which breaks the materials here.
        void* block = malloc_internal(size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (block == nullptr)
        {
            LinkError("Could not allocate memory for Substance linked data", nullptr);
            SetMaterialsBroken(linked);
            ReleaseShared(shared);
            return;
        }
        std::memcpy(block, binary, size);
        shared->SetBinary(block, false);
        binary = static_cast<const unsigned char*>(block);
    }
    // The binary now lies in the package or in the block above, so the linker's memory can go
    // before the engine handle is made.
    linker.Release();

    SubstanceHandle_* handle = nullptr;
    if (substanceHandleInit(&handle, GetSubstanceSystem().GetContext(), binary, size, nullptr) != 0)
    {
        LinkError("Failed to pack substances (substanceHandleInit)", &first);
        SetMaterialsBroken(linked);
        ReleaseShared(shared);
        return;
    }
    shared->SetHandle(handle);

    for (ProceduralMaterialData* copy : linked)
    {
        bool missing = false;
        for (SubstanceInput& input : copy->m_Inputs)
        {
            input.internalIndex = kNotLinkedInputIndex;
            SubstanceInputDesc description;
            // The count is not asked for: the kit fails on the first index past the end, which
            // ends the search. Comparing link UIDs tells the inputs of two copies of one graph
            // apart.
            for (unsigned i = 0; substanceHandleGetInputDesc(handle, i, &description) == 0; ++i)
            {
                // A frozen input is listed by the kit but takes no value.
                if (description.inputId == input.shuffledIdentifier && !description.isConstant)
                {
                    input.internalIndex = i;
                    break;
                }
            }
            // A frozen input is expected to find no index and keeps the marker. For any other
            // input, a missing index breaks the material.
            if (input.internalIndex == kNotLinkedInputIndex && !copy->IsFrozenSizeOrSeed(input))
                missing = true;
        }
        if (missing)
        {
            LinkError("Failed to pack substances (SubstanceInputDesc)", copy);
            SetBroken(*copy);
            continue;
        }
        // Attaching, counting and flagging go together: a material skipped above holds no
        // reference and is not counted as loading.
        copy->substanceData.Assign(shared);
        shared->OnMaterialBeginLoading();
        copy->m_Flags |= ProceduralMaterialData::kFlagCountedAsLoading;
    }
    ReleaseShared(shared);
}
