/* The records native audio effects and the player exchange. Plug-ins are
   64-bit libraries loaded into the player, so the layout is the natural
   x86-64 one; the offsets below are part of the binary interface. */
#ifndef NORVO_AUDIO_EFFECT_H
#define NORVO_AUDIO_EFFECT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Unsigned, to match the uint32_t version fields in the records below. */
#define NORVO_AUDIO_EFFECT_HOST_API_VERSION 0x10300u

enum
{
    /* The effect reads a side-chain buffer that sends fill. */
    kNorvoAudioEffectDefinitionFlags_IsSideChainTarget = 1,
    kNorvoAudioEffectDefinitionFlags_IsSpatializer = 2
};

/* Separate bits, so several can be set at once: playing and muted is 1 | 4 = 5. The side-chain bit
   is 8 here but 1 in the definition flags, so the two sets must not be mixed. */
enum
{
    kNorvoAudioEffectStateFlags_IsPlaying = 1,
    kNorvoAudioEffectStateFlags_IsPaused = 2,
    kNorvoAudioEffectStateFlags_IsMuted = 4,
    kNorvoAudioEffectStateFlags_IsSideChainTarget = 8
};

/* Named ahead of their bodies because the callbacks take a pointer to the state, and the state
   holds a pointer to the spatializer data. The typedefs also let C code leave out the word struct. */
typedef struct NorvoAudioEffectState NorvoAudioEffectState;
typedef struct NorvoAudioSpatializerData NorvoAudioSpatializerData;

/* Each callback type takes the state first, so the same functions can serve several instances.
   Being inside extern "C", the pointers have C linkage in C++ as well. */
typedef int (*NorvoAudioEffect_CreateCallback)(NorvoAudioEffectState* state);
typedef int (*NorvoAudioEffect_ReleaseCallback)(NorvoAudioEffectState* state);
typedef int (*NorvoAudioEffect_ResetCallback)(NorvoAudioEffectState* state);
/* Input and output have their own channel counts, so the two buffers need not be the same size. */
typedef int (*NorvoAudioEffect_ProcessCallback)(NorvoAudioEffectState* state, float* inbuffer, float* outbuffer,
                                                unsigned int length, int inchannels, int outchannels);
typedef int (*NorvoAudioEffect_SetPositionCallback)(NorvoAudioEffectState* state, unsigned int pos);
typedef int (*NorvoAudioEffect_SetFloatParameterCallback)(NorvoAudioEffectState* state, int index, float value);
typedef int (*NorvoAudioEffect_GetFloatParameterCallback)(NorvoAudioEffectState* state, int index, float* value,
                                                          char* valuestr);
typedef int (*NorvoAudioEffect_GetFloatBufferCallback)(NorvoAudioEffectState* state, const char* name, float* buffer,
                                                       int numsamples);
typedef int (*NorvoAudioEffect_DistanceAttenuationCallback)(NorvoAudioEffectState* state, float distanceIn,
                                                            float attenuationIn, float* attenuationOut);

typedef struct NorvoAudioParameterDefinition
{
    /* Held inside the record, so a name with its closing zero must fit in 16 bytes. The
       description is only a pointer, and its text must outlive the record's use. */
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultval;
    float displayscale;
    float displayexponent;
} NorvoAudioParameterDefinition;

typedef struct NorvoAudioEffectDefinition
{
    uint32_t structsize;
    uint32_t paramstructsize;
    uint32_t apiversion;
    uint32_t pluginversion;
    uint32_t channels;
    uint32_t numparameters;
    uint64_t flags;
    char name[32];
    NorvoAudioEffect_CreateCallback create;
    NorvoAudioEffect_ReleaseCallback release;
    NorvoAudioEffect_ResetCallback reset;
    NorvoAudioEffect_ProcessCallback process;
    NorvoAudioEffect_SetPositionCallback setposition;
    NorvoAudioParameterDefinition* paramdefs;
    NorvoAudioEffect_SetFloatParameterCallback setfloatparameter;
    NorvoAudioEffect_GetFloatParameterCallback getfloatparameter;
    NorvoAudioEffect_GetFloatBufferCallback getfloatbuffer;
} NorvoAudioEffectDefinition;

struct NorvoAudioSpatializerData
{
    float listenermatrix[16];
    float sourcematrix[16];
    float spatialblend;
    float reverbzonemix;
    float spread;
    float stereopan;
    NorvoAudioEffect_DistanceAttenuationCallback distanceattenuationcallback;
};

struct NorvoAudioEffectState
{
    uint32_t structsize;
    uint32_t samplerate;
    uint64_t currdsptick;
    uint64_t prevdsptick;
    float* sidechainbuffer;
    void* effectdata;
    /* Four bytes of padding follow, because the pointer after it needs 8-byte alignment: 40 + 4 +
       4 = 48. */
    uint32_t flags;
    void* internal;
    NorvoAudioSpatializerData* spatializerdata;
    uint32_t dspbuffersize;
    uint32_t hostapiversion;
    /* Ends at byte 100, and four bytes of tail padding bring the record to 104, a multiple of 8. A
       field carved out of this array leaves the size as it is. */
    uint8_t reserved[28];
};

/* The message names what moved, such as NorvoAudioEffectState.flags. _Static_assert is the C
   keyword, so for C++ the macro is defined again with static_assert. */
#define NORVO_AUDIO_EFFECT_CHECK_OFFSET(type, field, offset) \
    _Static_assert(offsetof(type, field) == (offset), #type "." #field " moved")
#ifdef __cplusplus
#undef NORVO_AUDIO_EFFECT_CHECK_OFFSET
#define NORVO_AUDIO_EFFECT_CHECK_OFFSET(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field " moved")
#define NORVO_AUDIO_EFFECT_CHECK_SIZE(type, size) static_assert(sizeof(type) == (size), #type " resized")
#else
#define NORVO_AUDIO_EFFECT_CHECK_SIZE(type, size) _Static_assert(sizeof(type) == (size), #type " resized")
#endif

/* The counts, flags and name fill 64 bytes, and nine 8-byte pointers add 72, giving 136. A build
   with 4-byte pointers stops here instead of producing a record the other side would misread. */
NORVO_AUDIO_EFFECT_CHECK_SIZE(NorvoAudioEffectDefinition, 136);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectDefinition, numparameters, 20);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectDefinition, flags, 24);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectDefinition, name, 32);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectDefinition, create, 64);
/* Three callbacks come before it: 64 + 3 * 8 = 88. Swapping two callbacks that no check names
   would still compile, so their order needs care. */
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectDefinition, process, 88);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectDefinition, paramdefs, 104);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectDefinition, getfloatbuffer, 128);
/* The fields take 60 bytes; the last 4 are padding that keeps the description pointer aligned in
   an array of these. */
NORVO_AUDIO_EFFECT_CHECK_SIZE(NorvoAudioParameterDefinition, 64);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioParameterDefinition, description, 32);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioParameterDefinition, min, 40);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioParameterDefinition, displayexponent, 56);
NORVO_AUDIO_EFFECT_CHECK_SIZE(NorvoAudioEffectState, 104);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectState, currdsptick, 8);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectState, sidechainbuffer, 24);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectState, flags, 40);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectState, internal, 48);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectState, spatializerdata, 56);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectState, dspbuffersize, 64);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioEffectState, reserved, 72);
/* Two matrices of 64 bytes, four floats and one pointer: 128 + 16 + 8 = 152, with no padding. */
NORVO_AUDIO_EFFECT_CHECK_SIZE(NorvoAudioSpatializerData, 152);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioSpatializerData, spatialblend, 128);
NORVO_AUDIO_EFFECT_CHECK_OFFSET(NorvoAudioSpatializerData, distanceattenuationcallback, 144);

#ifdef __cplusplus
}
#endif

#endif
