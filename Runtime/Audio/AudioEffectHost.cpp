/*
 * Lets native plug-in effects run as kit units, and wraps built-in kit effects behind the same
 * definition type. GetAudioEffectDefinitions scans the loaded libraries and keeps one definition
 * per effect name in a shared list. CreateDSP builds a unit whose user data leads to an instance
 * record, and the kit callbacks use that record to call the plug-in's own functions with its
 * state. Definition and units share a reference-counted description, so the parameter tables
 * outlive whichever goes first. The mixer's flags, tick and format are copied from
 * g_AudioMasterDSPInternal before a plug-in creates or processes.
 */
#include "Runtime/Audio/AudioEffectHost.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace
{
    // The kit takes at most this many parameters per unit; a record asking
    // for more is not an effect this host can run.
    constexpr uint32_t kEffectHostMaxParameters = 1024;
    // Entries taken from one library's list.
    constexpr int kEffectHostMaxListed = 4096;
    // Length without the terminator; buffers for such text need one more byte.
    constexpr size_t kEffectHostMaxDescriptionText = 255;

    // Copies at most size - 1 bytes and always terminates, so a source
    // without a NUL inside its field is never read past it.
    void EffectHostCopyName(char* destination, const char* source, size_t size)
    {
        size_t n = 0;
        if (source)
            while (n + 1 < size && source[n] != 0)
                ++n;
        if (n)
            std::memcpy(destination, source, n);
        // Clears the whole tail and not just one byte. With size 16 and a 20-character source, 15
        // characters are copied and one zero follows.
        std::memset(destination + n, 0, size - n);
    }

    // Returns a copy that the caller owns and frees with NORVO_FREE. Null gives an empty string
    // rather than null, and longer text is cut at 255 characters.
    char* EffectHostCopyText(const char* text)
    {
        size_t n = 0;
        if (text)
            while (n < kEffectHostMaxDescriptionText && text[n] != 0)
                ++n;
        char* copy = static_cast<char*>(NORVO_MALLOC(kMemAudio, n + 1));
        if (n)
            std::memcpy(copy, text, n);
        copy[n] = 0;
        return copy;
    }

    // Plug-ins report success as 0; any other value becomes the same kit error, so the plug-in's
    // own code is not passed on.
    audiokit::Result EffectHostPluginResult(int result)
    {
        return result == 0 ? audiokit::kOK : audiokit::kErrUnsupported;
    }

    dynamic_array<AudioEffectInternalDefinition*>& EffectHostList()
    {
        // Held through a pointer, so no destructor runs for the list at process exit.
        // ReleaseAudioEffectDefinitions empties it.
        static dynamic_array<AudioEffectInternalDefinition*>* list =
            NORVO_NEW(dynamic_array<AudioEffectInternalDefinition*>, kMemAudio)(kMemAudio);
        return *list;
    }
}

// Everything a unit needs from its definition, in one block with a shared count. Both parameter
// arrays have parameterCount entries, and entry i of each describes the same parameter.
struct AudioEffectInternalDescription
{
    audiokit::DSPDescription kit;
    NorvoAudioEffectDefinition definition;
    NorvoAudioParameterDefinition* parameters = nullptr;
    audiokit::DSPParameterDesc* kitParameters = nullptr;
    uint32_t parameterCount = 0;
    // The first reference belongs to the definition and each unit adds one. A definition with two
    // units holds the count at 3, and the block goes when the last of them lets go.
    int references = 1;

    void Retain() { __atomic_add_fetch(&references, 1, __ATOMIC_ACQ_REL); }
    void Release()
    {
        if (__atomic_sub_fetch(&references, 1, __ATOMIC_ACQ_REL) != 0)
            return;
        for (uint32_t i = 0; i < parameterCount; ++i)
        {
            // The const_cast is valid because these texts are this block's own copies made by
            // EffectHostCopyText, never the library's.
            NORVO_FREE(kMemAudio, const_cast<char*>(parameters[i].description));
            NORVO_FREE(kMemAudio, const_cast<char*>(kitParameters[i].description));
        }
        NORVO_FREE(kMemAudio, parameters);
        NORVO_FREE(kMemAudio, kitParameters);
        // Nothing may touch a member after this delete.
        AudioEffectInternalDescription* self = this;
        NORVO_DELETE(self, kMemAudio);
    }

    // Call once, before filling entries. The zeroed arrays keep the description pointers null
    // until they are set, and a count of 0 leaves both arrays null.
    void AllocateParameters(uint32_t count)
    {
        parameterCount = count;
        definition.numparameters = count;
        if (count == 0)
            return;
        parameters = static_cast<NorvoAudioParameterDefinition*>(
            NORVO_CALLOC(kMemAudio, count, sizeof(NorvoAudioParameterDefinition)));
        kitParameters =
            static_cast<audiokit::DSPParameterDesc*>(NORVO_CALLOC(kMemAudio, count, sizeof(audiokit::DSPParameterDesc)));
    }

    // The kit's view of parameter i, from the host's definition of it.
    void FillKitParameter(uint32_t i)
    {
        const NorvoAudioParameterDefinition& p = parameters[i];
        audiokit::DSPParameterDesc& k = kitParameters[i];
        k.min = p.min;
        k.max = p.max;
        k.defaultval = p.defaultval;
        EffectHostCopyName(k.name, p.name, sizeof(k.name));
        EffectHostCopyName(k.label, p.unit, sizeof(k.label));
        // A second copy, separate from the one in parameters, because Release frees both.
        k.description = EffectHostCopyText(p.description);
    }
};

// The host's record of one unit: the part plug-ins see, then the host's links.
// The unit's kit user data is its tagged record, so no other unit is taken for one.
struct AudioEffectInternalInstance
{
    static std::uint32_t GetTypeTag()
    {
        static const std::uint32_t tag = TypeTaggedUserData::TagOf(kTypeName);
        return tag;
    }
    static constexpr const char* kTypeName = "AudioEffectInternalInstance";

    // Plug-ins receive a pointer to this member and may keep their own data in it, so the record
    // must not move while the unit lives.
    NorvoAudioEffectState state;
    TypeTaggedUserData userData;
    AudioEffectInternalInstance* previous = nullptr;
    AudioEffectInternalInstance* next = nullptr;
    AudioEffectInternalDefinition* owner = nullptr;
    AudioEffectInternalDescription* description = nullptr;
    audiokit::DSP* dsp = nullptr;
    // Size of the side-chain buffer in floats; it bounds every clear in the read callback.
    size_t sideChainFloats = 0;

    // Appends at the tail, so the list stays in creation order. The walk takes time proportional
    // to the number of live units.
    void Link(AudioEffectInternalDefinition* definition)
    {
        owner = definition;
        if (!definition->m_FirstInstance)
        {
            definition->m_FirstInstance = this;
            return;
        }
        AudioEffectInternalInstance* last = definition->m_FirstInstance;
        while (last->next)
            last = last->next;
        last->next = this;
        previous = last;
    }

    // A record that was never linked, or is already unlinked, has no owner and is left alone, so a
    // second call does nothing.
    void Unlink()
    {
        if (!owner)
            return;
        if (previous)
            previous->next = next;
        else
            owner->m_FirstInstance = next;
        if (next)
            next->previous = previous;
        previous = next = nullptr;
        owner = nullptr;
    }

    // Copies the mixer's current flags, tick and format into the state that plug-ins read.
    void RefreshFromMaster()
    {
        const AudioMasterDSPInternal& master = g_AudioMasterDSPInternal;
        // The mixer sets the muted bit from the main thread: only bits 0 and 1 change here.
        const uint32_t masterBits = __atomic_load_n(&master.flags, __ATOMIC_RELAXED) & 3u;
        // Clears only the low bits the master lacks, then sets those it has. With master bits 01
        // and state 110, the first step gives 100 and the second 101, and the third bit is never
        // written.
        __atomic_and_fetch(&state.flags, ~(3u & ~masterBits), __ATOMIC_RELAXED);
        __atomic_or_fetch(&state.flags, masterBits, __ATOMIC_RELAXED);
        state.currdsptick = __atomic_load_n(&master.currentTick, __ATOMIC_RELAXED);
        state.samplerate = uint32_t(master.sampleRate);
        state.dspbuffersize = uint32_t(master.dspBufferSize);
    }

    // Ends the record but not the kit unit. It is the last step both of the release callback and
    // of a failed CreateDSP; the description is released after Unlink and may disappear with it.
    void Free()
    {
        if (state.spatializerdata)
            NORVO_FREE(kMemAudio, state.spatializerdata);
        state.spatializerdata = nullptr;
        Unlink();
        description->Release();
        AudioEffectInternalInstance* self = this;
        NORVO_DELETE(self, kMemAudio);
    }
};

// Copies a library's record so that names, texts and parameter tables no longer depend on its
// memory. A failed definition still has a valid, empty description, so it can be destroyed like
// any other.
AudioEffectInternalDefinition::AudioEffectInternalDefinition(const NorvoAudioEffectDefinition* definition,
                                                             bool trackInstances)
    : m_TrackInstances(trackInstances)
{
    AudioEffectInternalDescription* d = NORVO_NEW(AudioEffectInternalDescription, kMemAudio)();
    m_Description = d;
    std::memset(&d->kit, 0, sizeof(d->kit));
    std::memset(&d->definition, 0, sizeof(d->definition));
    if (!definition)
    {
        m_Failed = true;
        return;
    }
    std::memcpy(&d->definition, definition, sizeof(d->definition));
    // The block copy above may have brought a name without a terminator; this rewrites it with
    // one.
    EffectHostCopyName(d->definition.name, definition->name, sizeof(d->definition.name));
    uint32_t count = definition->paramdefs ? definition->numparameters : 0;
    if (count > kEffectHostMaxParameters)
    {
        ErrorString(Format("Audio effect %s has %u parameters, more than the %u supported", d->definition.name,
                           count, kEffectHostMaxParameters));
        m_Failed = true;
        count = 0;
    }
    // Drops the library's pointer taken over by the block copy before the definition's own table
    // replaces it.
    d->definition.paramdefs = nullptr;
    d->AllocateParameters(count);
    d->definition.paramdefs = d->parameters;
    for (uint32_t i = 0; i < count; ++i)
    {
        const NorvoAudioParameterDefinition& source = definition->paramdefs[i];
        NorvoAudioParameterDefinition& p = d->parameters[i];
        // Copies the numbers along with the library's description pointer, which is replaced by an
        // owned copy below.
        p = source;
        EffectHostCopyName(p.name, source.name, sizeof(p.name));
        EffectHostCopyName(p.unit, source.unit, sizeof(p.unit));
        p.description = EffectHostCopyText(source.description);
        d->FillKitParameter(i);
    }

    EffectHostCopyName(d->kit.name, d->definition.name, sizeof(d->kit.name));
    // These entry points are the same for every plug-in effect. They tell units apart by user
    // data, which CreateDSP fills in.
    d->kit.create = &NorvoAudioEffect_InternalCreateCallback;
    d->kit.release = &NorvoAudioEffect_InternalReleaseCallback;
    d->kit.reset = &NorvoAudioEffect_InternalResetCallback;
    d->kit.read = &NorvoAudioEffect_InternalReadCallback;
    d->kit.setposition = &NorvoAudioEffect_InternalSetPositionCallback;
    d->kit.setparameter = &NorvoAudioEffect_InternalSetFloatParameterCallback;
    d->kit.getparameter = &NorvoAudioEffect_InternalGetFloatParameterCallback;
    d->kit.numparameters = int(count);
    d->kit.paramdesc = d->kitParameters;
}

// Describes a built-in kit effect by creating a temporary unit, reading its name and parameters
// and releasing it. No callbacks are set, as CreateDSP makes such units directly by type.
AudioEffectInternalDefinition::AudioEffectInternalDefinition(audiokit::DSPType type)
    : m_KitType(type), m_TrackInstances(true)
{
    AudioEffectInternalDescription* d = NORVO_NEW(AudioEffectInternalDescription, kMemAudio)();
    m_Description = d;
    std::memset(&d->kit, 0, sizeof(d->kit));
    std::memset(&d->definition, 0, sizeof(d->definition));
    d->definition.structsize = sizeof(NorvoAudioEffectDefinition);
    d->definition.paramstructsize = sizeof(NorvoAudioParameterDefinition);

    AudioManager* manager = GetAudioManagerPtr();
    audiokit::System* system = manager ? manager->GetFMODSystem() : nullptr;
    audiokit::DSP* dsp = nullptr;
    if (!system || system->createDSPByType(type, &dsp) != audiokit::kOK || !dsp)
    {
        ErrorString(Format("Instantiation of FMOD effect type %d failed", int(type)));
        m_Failed = true;
        return;
    }
    int count = 0;
    dsp->getNumParameters(&count);
    // An unusable count leaves the effect with no parameters but does not mark it as failed,
    // unlike a plug-in record that asks for too many.
    if (count < 0 || uint32_t(count) > kEffectHostMaxParameters)
        count = 0;
    char name[33] = {};
    dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    // "FMOD Echo" is listed as "Echo"; a name without the prefix stays whole.
    const char* shown = std::strncmp(name, "FMOD ", 5) == 0 ? name + 5 : name;
    EffectHostCopyName(d->definition.name, shown, sizeof(d->definition.name));
    EffectHostCopyName(d->kit.name, d->definition.name, sizeof(d->kit.name));

    d->AllocateParameters(uint32_t(count));
    d->definition.paramdefs = d->parameters;
    for (int i = 0; i < count; ++i)
    {
        char parameterName[17] = {};
        char label[17] = {};
        char description[kEffectHostMaxDescriptionText + 1] = {};
        float minimum = 0.0f, maximum = 0.0f, value = 0.0f;
        dsp->getParameterInfo(i, parameterName, label, description, int(sizeof(description)), &minimum, &maximum);
        // The unit is freshly made, so its current value serves as the default.
        dsp->getParameter(i, &value, nullptr, 0);
        if (std::strcmp(label, "hz") == 0)
            std::strcpy(label, "Hz");
        NorvoAudioParameterDefinition& p = d->parameters[i];
        EffectHostCopyName(p.name, parameterName, sizeof(p.name));
        EffectHostCopyName(p.unit, label, sizeof(p.unit));
        p.description = EffectHostCopyText(description);
        p.min = minimum;
        p.max = maximum;
        p.defaultval = value;
        // A percent parameter that runs up to 1 is shown times 100, so 0.5 reads as 50. One that
        // already runs to 100 keeps a scale of 1.
        p.displayscale = (std::strcmp(label, "%") == 0 && maximum == 1.0f) ? 100.0f : 1.0f;
        p.displayexponent = (StrICmp(label, "ms") == 0 || StrICmp(label, "Hz") == 0) ? 3.0f : 1.0f;
        d->FillKitParameter(uint32_t(i));
    }
    d->kit.numparameters = count;
    d->kit.paramdesc = d->kitParameters;
    dsp->release();
}

// Releases the units still linked before giving up the definition's own reference to the
// description.
AudioEffectInternalDefinition::~AudioEffectInternalDefinition()
{
    // Each release runs the host's release callback, which unlinks the unit.
    while (m_FirstInstance)
    {
        AudioEffectInternalInstance* instance = m_FirstInstance;
        audiokit::DSP* dsp = instance->dsp;
        // Without a unit, or when its release fails, no callback may have unlinked the record.
        // Unlinking it here lets the loop end.
        if (!dsp || dsp->release() != audiokit::kOK)
            instance->Unlink();
    }
    m_Description->Release();
}

const NorvoAudioEffectDefinition& AudioEffectInternalDefinition::GetDefinition() const
{
    return m_Description->definition;
}

const char* AudioEffectInternalDefinition::GetName() const
{
    return m_Description->definition.name;
}

// Counts linked records only. Units made by kit type, or with tracking off, are not included.
int AudioEffectInternalDefinition::GetLiveInstanceCount() const
{
    int n = 0;
    for (AudioEffectInternalInstance* i = m_FirstInstance; i; i = i->next)
        ++n;
    return n;
}

// Returns a new unit or null. For a built-in effect the kit makes the unit by type and the other
// arguments are ignored; a plug-in unit gets an instance record that lives until the release
// callback.
audiokit::DSP* AudioEffectInternalDefinition::CreateDSP(audiokit::System* system, void* effectData,
                                                        float* sideChainBuffer,
                                                        NorvoAudioSpatializerData** spatializerData,
                                                        size_t sideChainFloats)
{
    if (!system)
        return nullptr;
    audiokit::DSP* dsp = nullptr;
    if (m_KitType != audiokit::kDSPTypeUnknown)
        return system->createDSPByType(m_KitType, &dsp) == audiokit::kOK ? dsp : nullptr;
    if (m_Failed)
        return nullptr;

    AudioEffectInternalInstance* instance = NORVO_NEW(AudioEffectInternalInstance, kMemAudio)();
    std::memset(&instance->state, 0, sizeof(instance->state));
    instance->userData.Set(AudioEffectInternalInstance::kTypeName, AudioEffectInternalInstance::GetTypeTag(), instance);
    instance->state.structsize = sizeof(NorvoAudioEffectState);
    instance->state.effectdata = effectData;
    instance->state.sidechainbuffer = sideChainBuffer;
    // Without a buffer the size is forced to 0, whatever the caller passed.
    instance->sideChainFloats = sideChainBuffer ? sideChainFloats : 0;
    instance->state.internal = &g_AudioMasterDSPInternal;
    instance->state.hostapiversion = NORVO_AUDIO_EFFECT_HOST_API_VERSION;
    if (m_Description->definition.flags & kNorvoAudioEffectDefinitionFlags_IsSideChainTarget)
        instance->state.flags |= kNorvoAudioEffectStateFlags_IsSideChainTarget;
    instance->description = m_Description;
    // Taken before the kit sees the record, so that Free can drop it on every path.
    m_Description->Retain();
    if (m_TrackInstances)
        instance->Link(this);

    // A local copy, since the user data differs for each unit while the shared description must
    // stay as it is.
    audiokit::DSPDescription description = m_Description->kit;
    description.userdata = &instance->userData;
    if (system->createDSP(&description, &dsp) == audiokit::kOK && dsp)
    {
        instance->dsp = dsp;
        // The create callback has allocated this by now. The caller only borrows it: the record
        // frees it in Free.
        if (spatializerData && instance->state.spatializerdata)
            *spatializerData = instance->state.spatializerdata;
        return dsp;
    }
    // The kit runs no release callback for a unit it refused.
    instance->Free();
    return nullptr;
}

namespace
{
    // Finds the instance record behind a callback's unit. On failure the output is null and the
    // error says whether the query failed or the handle was not one of this host's units.
    audiokit::Result EffectHostInstance(audiokit::DSPState* dspState, AudioEffectInternalInstance** instance)
    {
        *instance = nullptr;
        if (!dspState || !dspState->instance)
            return audiokit::kErrInvalidHandle;
        void* userData = nullptr;
        audiokit::Result result = dspState->instance->getUserData(&userData);
        if (result != audiokit::kOK)
            return result;
        *instance = static_cast<AudioEffectInternalInstance*>(
            TypeTaggedUserData::OwnerIf(userData, AudioEffectInternalInstance::GetTypeTag()));
        return *instance ? audiokit::kOK : audiokit::kErrInvalidHandle;
    }
}

// Wraps the unit in a temporary kit state to reuse the callback lookup. Null comes back for a null
// unit or one made elsewhere.
NorvoAudioEffectState* GetAudioEffectStateOfDSP(audiokit::DSP* dsp)
{
    audiokit::DSPState dspState = {dsp, nullptr};
    AudioEffectInternalInstance* instance;
    return EffectHostInstance(&dspState, &instance) == audiokit::kOK ? &instance->state : nullptr;
}

audiokit::Result NorvoAudioEffect_InternalCreateCallback(audiokit::DSPState* dspState)
{
    AudioEffectInternalInstance* instance;
    audiokit::Result result = EffectHostInstance(dspState, &instance);
    if (result != audiokit::kOK)
        return result;
    // Done first so that the plug-in's create function already sees the sample rate and buffer
    // size.
    instance->RefreshFromMaster();
    const NorvoAudioEffectDefinition& definition = instance->description->definition;
    if (definition.flags & kNorvoAudioEffectDefinitionFlags_IsSpatializer)
    {
        NorvoAudioSpatializerData* data =
            static_cast<NorvoAudioSpatializerData*>(NORVO_CALLOC(kMemAudio, 1, sizeof(NorvoAudioSpatializerData)));
        for (int i = 0; i < 4; ++i)
        {
            // Steps of 5 hit entries 0, 5, 10 and 15, the diagonal of a 4 by 4 matrix. With the
            // zeroed memory, both matrices start as identity.
            data->listenermatrix[i * 5] = 1.0f;
            data->sourcematrix[i * 5] = 1.0f;
        }
        instance->state.spatializerdata = data;
    }
    // If the plug-in refuses, the spatializer data stays in the state and CreateDSP's call to Free
    // cleans it up.
    return definition.create ? EffectHostPluginResult(definition.create(&instance->state)) : audiokit::kOK;
}

audiokit::Result NorvoAudioEffect_InternalReleaseCallback(audiokit::DSPState* dspState)
{
    AudioEffectInternalInstance* instance;
    audiokit::Result result = EffectHostInstance(dspState, &instance);
    if (result != audiokit::kOK)
        return result;
    // Cut first, so the unit no longer points to the record that is about to be freed.
    dspState->instance->setUserData(nullptr);
    const NorvoAudioEffectDefinition& definition = instance->description->definition;
    result = definition.release ? EffectHostPluginResult(definition.release(&instance->state)) : audiokit::kOK;
    // The plug-in's release needs the state, so the record goes last. The definition reference may
    // dangle from here on, which is why the result is already stored.
    instance->Free();
    return result;
}

audiokit::Result NorvoAudioEffect_InternalResetCallback(audiokit::DSPState* dspState)
{
    AudioEffectInternalInstance* instance;
    audiokit::Result result = EffectHostInstance(dspState, &instance);
    if (result != audiokit::kOK)
        return result;
    const NorvoAudioEffectDefinition& definition = instance->description->definition;
    return definition.reset ? EffectHostPluginResult(definition.reset(&instance->state)) : audiokit::kOK;
}

// Runs one block through the plug-in's process function and manages the side-chain buffer around
// it. An effect without a process function reports success and leaves the output as it was.
audiokit::Result NorvoAudioEffect_InternalReadCallback(audiokit::DSPState* dspState, float* in, float* out,
                                                       unsigned int length, int inChannels, int outChannels)
{
    AudioEffectInternalInstance* instance;
    audiokit::Result result = EffectHostInstance(dspState, &instance);
    if (result != audiokit::kOK)
        return result;
    NorvoAudioEffectState& state = instance->state;
    instance->RefreshFromMaster();
    const bool clearsSideChain =
        state.sidechainbuffer && (state.flags & kNorvoAudioEffectStateFlags_IsSideChainTarget);
    // True when the clock moved by exactly one block since the last call: from 4096 to 5120 with a
    // length of 1024. A larger step means that blocks were skipped.
    const bool consecutive = state.currdsptick - state.prevdsptick == uint64_t(length);
    size_t clearFloats = 0;
    if (clearsSideChain)
    {
        clearFloats = size_t(length) * size_t(inChannels > 0 ? inChannels : 0);
        // Keeps the clear inside the buffer when the block has more samples than it holds.
        if (clearFloats > instance->sideChainFloats)
            clearFloats = instance->sideChainFloats;
        // After a gap the buffer may hold old input, so it is emptied before the plug-in reads it.
        if (!consecutive)
            std::memset(state.sidechainbuffer, 0, clearFloats * sizeof(float));
    }
    const NorvoAudioEffectDefinition& definition = instance->description->definition;
    if (definition.process)
        result = EffectHostPluginResult(definition.process(&state, in, out, length, inChannels, outChannels));
    // In a steady run the plug-in reads the input first, and the buffer is then emptied for the
    // next block.
    if (clearsSideChain && consecutive)
        std::memset(state.sidechainbuffer, 0, clearFloats * sizeof(float));
    // Updated even when process fails, so one error does not make the next block look like a gap.
    state.prevdsptick = state.currdsptick;
    return result;
}

audiokit::Result NorvoAudioEffect_InternalSetPositionCallback(audiokit::DSPState* dspState, unsigned int position)
{
    AudioEffectInternalInstance* instance;
    audiokit::Result result = EffectHostInstance(dspState, &instance);
    if (result != audiokit::kOK)
        return result;
    const NorvoAudioEffectDefinition& definition = instance->description->definition;
    return definition.setposition ? EffectHostPluginResult(definition.setposition(&instance->state, position))
                                  : audiokit::kOK;
}

audiokit::Result NorvoAudioEffect_InternalSetFloatParameterCallback(audiokit::DSPState* dspState, int index,
                                                                    float value)
{
    AudioEffectInternalInstance* instance;
    audiokit::Result result = EffectHostInstance(dspState, &instance);
    if (result != audiokit::kOK)
        return result;
    const NorvoAudioEffectDefinition& definition = instance->description->definition;
    return definition.setfloatparameter
               ? EffectHostPluginResult(definition.setfloatparameter(&instance->state, index, value))
               : audiokit::kOK;
}

// Without a getter this reports success and writes neither value nor text.
audiokit::Result NorvoAudioEffect_InternalGetFloatParameterCallback(audiokit::DSPState* dspState, int index,
                                                                    float* value, char* valueText)
{
    AudioEffectInternalInstance* instance;
    audiokit::Result result = EffectHostInstance(dspState, &instance);
    if (result != audiokit::kOK)
        return result;
    const NorvoAudioEffectDefinition& definition = instance->description->definition;
    return definition.getfloatparameter
               ? EffectHostPluginResult(definition.getfloatparameter(&instance->state, index, value, valueText))
               : audiokit::kOK;
}

// Brings the shared list up to date with the loaded libraries and returns its storage, or null
// when it is empty. The pointer belongs to the list, and a later scan may move or reorder it, so
// callers should not hold on to it.
AudioEffectInternalDefinition** GetAudioEffectDefinitions(int* count)
{
    *count = 0;
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || manager->IsAudioDisabled())
        return nullptr;
    dynamic_array<AudioEffectInternalDefinition*>& list = EffectHostList();
    // Marks every plug-in effect as gone until the scan finds it again. Built-in effects come from
    // no library, so they start out as kept.
    for (AudioEffectInternalDefinition* definition : list)
        definition->m_Kept = definition->GetKitType() != audiokit::kDSPTypeUnknown;

    const int libraries = PluginsGetCount();
    for (int library = 0; library < libraries; ++library)
    {
        NorvoAudioEffectDefinition** records = nullptr;
        int listed = GetAudioEffectDefinitions(library, &records);
        if (!records || listed <= 0)
            continue;
        if (listed > kEffectHostMaxListed)
            listed = kEffectHostMaxListed;
        for (int i = 0; i < listed; ++i)
        {
            const NorvoAudioEffectDefinition* record = records[i];
            if (!record)
                continue;
            char name[sizeof(record->name)];
            // Cut the same way as the stored names, so an overlong name still matches its existing
            // entry.
            EffectHostCopyName(name, record->name, sizeof(name));
            AudioEffectInternalDefinition* known = nullptr;
            for (AudioEffectInternalDefinition* listed : list)
                if (std::strcmp(listed->GetName(), name) == 0)
                {
                    known = listed;
                    break;
                }
            if (known)
            {
                // The first definition with a name wins. A later record with that name only keeps
                // it alive and adds no second entry.
                known->m_Kept = true;
                continue;
            }
            AudioEffectInternalDefinition* wrapper = NORVO_NEW(AudioEffectInternalDefinition, kMemAudio)(record, true);
            if (wrapper->IsFailed())
            {
                NORVO_DELETE(wrapper, kMemAudio);
                continue;
            }
            wrapper->m_Kept = true;
            list.push_back(wrapper);
        }
    }

    for (size_t i = 0; i < list.size();)
    {
        if (list[i]->m_Kept)
        {
            ++i;
            continue;
        }
        AudioEffectInternalDefinition* gone = list[i];
        // The last entry fills the gap, so the index stays put to check it too. This is also why
        // the list order can change between scans.
        list[i] = list.back();
        list.pop_back();
        // Destroying the definition also releases its linked units.
        NORVO_DELETE(gone, kMemAudio);
    }
    *count = int(list.size());
    return list.empty() ? nullptr : list.data();
}

// Finds an effect by exact name. A null list or a zero count triggers a fresh scan; otherwise only
// the given entries are searched.
AudioEffectInternalDefinition* GetAudioEffectDefinition(const char* name, AudioEffectInternalDefinition** list,
                                                        int count)
{
    if (!name)
        return nullptr;
    if (!list || count == 0)
        list = GetAudioEffectDefinitions(&count);
    for (int i = 0; list && i < count; ++i)
        if (std::strcmp(list[i]->GetName(), name) == 0)
            return list[i];
    return nullptr;
}

// Appends to the array without clearing it, so entries already there stay. The pointers still
// belong to the shared list.
void GetAudioSpatializerDefinitions(dynamic_array<AudioEffectInternalDefinition*>& out)
{
    int count = 0;
    AudioEffectInternalDefinition** list = GetAudioEffectDefinitions(&count);
    for (int i = 0; i < count; ++i)
        if (list[i]->GetDefinition().flags & kNorvoAudioEffectDefinitionFlags_IsSpatializer)
            out.push_back(list[i]);
}

void ReleaseAudioEffectDefinitions()
{
    dynamic_array<AudioEffectInternalDefinition*>& list = EffectHostList();
    while (!list.empty())
    {
        AudioEffectInternalDefinition* definition = list.back();
        // Taken off the list before it is destroyed, so the list never holds a pointer to a dead
        // definition.
        list.pop_back();
        NORVO_DELETE(definition, kMemAudio);
    }
}
