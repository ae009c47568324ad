/* A test spatializer written against the published records alone: it passes
   its input through, brings a rolloff of its own (a quarter at any distance),
   keeps what its parameter block held at its latest block, for the test to
   read back, and has one setting. The stepped test output mixes on the test's
   thread. */
#include "Runtime/PluginInterface/NorvoAudioEffect.h"
#include <string.h>

enum { kSeenValues = 10 };
static float s_Seen[kSeenValues];
static int s_Blocks;
static float s_LastDistance = -1.0f;

static int Attenuate(NorvoAudioEffectState* state, float distanceIn, float attenuationIn, float* attenuationOut)
{
    (void)state;
    (void)attenuationIn;
    s_LastDistance = distanceIn;
    *attenuationOut = 0.25f;
    return 0;
}

static int Create(NorvoAudioEffectState* state)
{
    if (!state->spatializerdata)
        return 1;
    state->spatializerdata->distanceattenuationcallback = Attenuate;
    return 0;
}

static int Process(NorvoAudioEffectState* state, float* in, float* out, unsigned int length, int inchannels,
                   int outchannels)
{
    const NorvoAudioSpatializerData* data = state->spatializerdata;
    (void)outchannels;
    memcpy(out, in, sizeof(float) * length * (unsigned int)inchannels);
    if (data)
    {
        const float seen[kSeenValues] = {data->sourcematrix[12],   data->sourcematrix[13],   data->sourcematrix[14],
                                         data->listenermatrix[12], data->listenermatrix[13], data->listenermatrix[14],
                                         data->spatialblend,       data->stereopan,          data->spread,
                                         data->reverbzonemix};
        memcpy(s_Seen, seen, sizeof(seen));
    }
    ++s_Blocks;
    return 0;
}

/* One setting a game may change, which the host keeps per unit. */
static NorvoAudioParameterDefinition s_Parameters[1] = {
    {"Room", "", "A setting of the test room", 0.0f, 10.0f, 1.0f, 1.0f, 1.0f}};

static NorvoAudioEffectDefinition s_Definition = {
    .structsize = sizeof(NorvoAudioEffectDefinition),
    .paramstructsize = sizeof(NorvoAudioParameterDefinition),
    .apiversion = NORVO_AUDIO_EFFECT_HOST_API_VERSION,
    .pluginversion = 1,
    .numparameters = 1,
    .flags = kNorvoAudioEffectDefinitionFlags_IsSpatializer,
    .name = "Test Spatializer",
    .create = Create,
    .process = Process,
    .paramdefs = s_Parameters,
};
static void* s_DefinitionList[1] = {&s_Definition};

int NorvoGetAudioEffectDefinitions(void*** definitions)
{
    *definitions = s_DefinitionList;
    return 1;
}

/* The source's position, the listener matrix's translation, then spatial
   blend, stereo pan, spread and reverb zone mix, as the latest block saw them. */
float TestSpatializerSeen(int index)
{
    return index >= 0 && index < kSeenValues ? s_Seen[index] : 0.0f;
}

int TestSpatializerBlocks(void)
{
    return s_Blocks;
}

/* The distance the player last asked the rolloff for; -1 before it asked. */
float TestSpatializerLastDistance(void)
{
    return s_LastDistance;
}
