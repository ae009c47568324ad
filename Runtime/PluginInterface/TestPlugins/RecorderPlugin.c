/* A test plug-in written against the binary interface alone: it declares
   the interface tables itself and takes the audio effect records from the
   published C header, as a plug-in built apart from the player does, and
   reports every entry the player calls to the test host's trace. */
#include "Runtime/PluginInterface/NorvoAudioEffect.h"
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct { uint64_t first; uint64_t second; } Identifier;
typedef struct
{
    void* (*GetInterface)(const Identifier* identifier);
    void (*RegisterInterface)(const Identifier* identifier, void* iface);
} Interfaces;
typedef struct
{
    int32_t (*GetRenderer)(void);
    void (*RegisterDeviceEventCallback)(void (*callback)(int));
    void (*UnregisterDeviceEventCallback)(void (*callback)(int));
} Graphics;

/* Defined by the test host; weak so the plug-in also loads elsewhere. */
extern void NorvoTestPluginTrace(const char* event) __attribute__((weak));

static const Graphics* s_Graphics;
static int s_Releases;
/* The plug-in's own record of the same events, for a script that asks it. */
static char s_OwnTrace[4096];
static size_t s_OwnTraceLength;

static void Trace(const char* format, int a, int b)
{
    char text[128];
    int length = snprintf(text, sizeof(text), "%s:", PLUGIN_TAG);
    snprintf(text + length, sizeof(text) - length, format, a, b);
    if (NorvoTestPluginTrace)
        NorvoTestPluginTrace(text);
    size_t textLength = strlen(text);
    if (s_OwnTraceLength + textLength < sizeof(s_OwnTrace))
    {
        memcpy(s_OwnTrace + s_OwnTraceLength, text, textLength + 1);
        s_OwnTraceLength += textLength;
    }
}

/* What the player told this plug-in since the last call, then forgotten; the
   text stays valid until the next call. */
const char* RecorderPluginTakeTrace(void)
{
    static char taken[sizeof(s_OwnTrace)];
    memcpy(taken, s_OwnTrace, s_OwnTraceLength + 1);
    s_OwnTraceLength = 0;
    s_OwnTrace[0] = '\0';
    return taken;
}

static void OnDeviceEvent(int eventType)
{
    Trace("callback(%d);", eventType, 0);
}

void NorvoPluginLoad(const Interfaces* interfaces)
{
    const Identifier graphics = {0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL};
    s_Graphics = (const Graphics*)interfaces->GetInterface(&graphics);
    Trace(s_Graphics ? "load(renderer %d);" : "load(no graphics);", s_Graphics ? s_Graphics->GetRenderer() : 0, 0);
    if (s_Graphics)
        s_Graphics->RegisterDeviceEventCallback(OnDeviceEvent);
}

void NorvoPluginUnload(void)
{
    Trace("unload;", 0, 0);
    if (s_Graphics)
        s_Graphics->UnregisterDeviceEventCallback(OnDeviceEvent);
}

void NorvoSetGraphicsDevice(void* device, int renderer, int eventType)
{
    Trace(device ? "device(%d,%d,native);" : "device(%d,%d);", renderer, eventType);
}

void NorvoRenderEvent(int eventID)
{
    Trace("render(%d);", eventID, 0);
}

/* Audio effects, written against the published record layout. */
static int GainCreate(NorvoAudioEffectState* state)
{
    float* gain = (float*)calloc(1, sizeof(float));
    *gain = 1.0f;
    state->effectdata = gain;
    return 0;
}

static int GainRelease(NorvoAudioEffectState* state)
{
    free(state->effectdata);
    ++s_Releases;
    return 0;
}

static int GainProcess(NorvoAudioEffectState* state, float* in, float* out, unsigned int length, int inchannels,
                       int outchannels)
{
    const float gain = *(float*)state->effectdata;
    (void)outchannels;
    for (unsigned int i = 0; i < length * (unsigned int)inchannels; ++i)
        out[i] = in[i] * gain;
    return 0;
}

static int GainSet(NorvoAudioEffectState* state, int index, float value)
{
    if (index != 0)
        return 1;
    *(float*)state->effectdata = value;
    return 0;
}

static int GainGet(NorvoAudioEffectState* state, int index, float* value, char* valuestr)
{
    (void)valuestr;
    if (index != 0)
        return 1;
    *value = *(float*)state->effectdata;
    return 0;
}

static int RefuseCreate(NorvoAudioEffectState* state)
{
    (void)state;
    return 1;
}

/* A unit of the spatializer made for a source, told to the trace. */
static int SpatializerCreate(NorvoAudioEffectState* state)
{
    (void)state;
    Trace("spatializer;", 0, 0);
    return 0;
}

/* Adds its side-chain buffer to the input, so a test sees what it held. */
static int SideChainProcess(NorvoAudioEffectState* state, float* in, float* out, unsigned int length,
                            int inchannels, int outchannels)
{
    (void)outchannels;
    for (unsigned int i = 0; i < length * (unsigned int)inchannels; ++i)
        out[i] = in[i] + state->sidechainbuffer[i];
    return 0;
}

static NorvoAudioParameterDefinition s_GainParameters[1] = {
    {"Gain", "x", "Linear gain", 0.0f, 4.0f, 1.0f, 1.0f, 1.0f}};

static NorvoAudioEffectDefinition s_Definitions[5] = {
    {sizeof(NorvoAudioEffectDefinition), sizeof(NorvoAudioParameterDefinition), NORVO_AUDIO_EFFECT_HOST_API_VERSION,
     1, 0, 1, 0, "Recorder Gain", GainCreate, GainRelease, 0, GainProcess, 0, s_GainParameters, GainSet, GainGet, 0},
    /* A second record of the same name: the host keeps the first. */
    {sizeof(NorvoAudioEffectDefinition), sizeof(NorvoAudioParameterDefinition), NORVO_AUDIO_EFFECT_HOST_API_VERSION,
     1, 0, 0, 0, "Recorder Gain", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {sizeof(NorvoAudioEffectDefinition), sizeof(NorvoAudioParameterDefinition), NORVO_AUDIO_EFFECT_HOST_API_VERSION,
     1, 0, 0, 0, "Recorder Refuse", RefuseCreate, 0, 0, 0, 0, 0, 0, 0, 0},
    {sizeof(NorvoAudioEffectDefinition), sizeof(NorvoAudioParameterDefinition), NORVO_AUDIO_EFFECT_HOST_API_VERSION,
     1, 0, 0, kNorvoAudioEffectDefinitionFlags_IsSpatializer, "Recorder Spatializer", SpatializerCreate, 0, 0, 0, 0, 0,
     0, 0, 0},
    {sizeof(NorvoAudioEffectDefinition), sizeof(NorvoAudioParameterDefinition), NORVO_AUDIO_EFFECT_HOST_API_VERSION,
     1, 0, 0, kNorvoAudioEffectDefinitionFlags_IsSideChainTarget, "Recorder SideChain", 0, 0, 0, SideChainProcess, 0,
     0, 0, 0, 0}};
static void* s_DefinitionList[5] = {&s_Definitions[0], &s_Definitions[1], &s_Definitions[2], &s_Definitions[3],
                                    &s_Definitions[4]};
static int s_Listed = 5;

int NorvoGetAudioEffectDefinitions(void*** definitions)
{
    *definitions = s_DefinitionList;
    return s_Listed;
}

/* Lists only the first `count` effects from now on, as a plug-in that
   dropped the others would. */
void RecorderPluginSetListedEffects(int count)
{
    s_Listed = count;
}

/* Release calls of the gain effect so far. */
int RecorderPluginGainReleases(void)
{
    return s_Releases;
}

/* Lets a test see that it looked symbols up in this very library. */
void** RecorderPluginDefinitionList(void)
{
    return s_DefinitionList;
}
