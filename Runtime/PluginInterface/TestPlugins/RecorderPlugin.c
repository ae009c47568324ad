/* A test plug-in written against the binary interface alone: it declares
   the interface tables itself and takes the audio effect records from the
   published C header, as a plug-in built apart from the player does, and
   reports every entry the player calls to the test host's trace. */
#include "Runtime/PluginInterface/NorvoAudioEffect.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>
#include <pthread.h>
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

/* The render events a script issues through the function GetRenderEventFunc
   gives (GL.IssuePluginEvent, CommandBuffer.IssuePluginEvent): each id in
   the order the device ran them, and whether it ran on the thread that
   asked for the function (the script's), kept until the script takes them.
   Two ids make a native texture each, on the device's own thread. */
enum
{
    kMostRenderEvents = 256,
    kMakeFirstTexture = 9001,
    kMakeSecondTexture = 9002
};
static pthread_mutex_t s_RenderEventLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_t s_ScriptThread;
static int s_RenderEvents[kMostRenderEvents];
static int s_RenderEventsOnScriptThread[kMostRenderEvents];
static int s_RenderEventCount;
static int s_RenderEventsLost;
static GLuint s_Textures[2];

/* The GL calls the textures take, from the GL the player has loaded, as a
   plug-in draws with the device's own context. */
typedef struct
{
    void (*GetIntegerv)(GLenum, GLint*);
    void (*BindBuffer)(GLenum, GLuint);
    void (*PixelStorei)(GLenum, GLint);
    void (*GenTextures)(GLsizei, GLuint*);
    void (*BindTexture)(GLenum, GLuint);
    void (*TexParameteri)(GLenum, GLenum, GLint);
    void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
} TextureCalls;

static int FindTextureCalls(TextureCalls* gl)
{
    const char* const names[] = {"glGetIntegerv", "glBindBuffer",    "glPixelStorei", "glGenTextures",
                                 "glBindTexture", "glTexParameteri", "glTexImage2D"};
    void** slots = (void**)gl;
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        if ((slots[i] = dlsym(RTLD_DEFAULT, names[i])) == 0)
            return 0;
    return 1;
}

/* A 2 x 2 texture of the four texels, bottom row first, made with the
   device's bindings and unpacking put back as they were; 0 without GL. */
static GLuint MakeTexture(const unsigned char texels[16])
{
    TextureCalls gl;
    if (!FindTextureCalls(&gl))
        return 0;
    GLint bound = 0, unpackBuffer = 0, alignment = 4;
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.GetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    gl.BindTexture(GL_TEXTURE_2D, (GLuint)bound);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, (GLuint)unpackBuffer);
    return texture;
}

static void OnRenderEvent(int eventID)
{
    static const unsigned char kFirst[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    static const unsigned char kSecond[16] = {255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255, 0, 0, 0, 255};
    GLuint made = 0;
    if (eventID == kMakeFirstTexture || eventID == kMakeSecondTexture)
        made = MakeTexture(eventID == kMakeFirstTexture ? kFirst : kSecond);
    pthread_mutex_lock(&s_RenderEventLock);
    if (s_RenderEventCount < kMostRenderEvents)
    {
        s_RenderEvents[s_RenderEventCount] = eventID;
        s_RenderEventsOnScriptThread[s_RenderEventCount] = pthread_equal(pthread_self(), s_ScriptThread) ? 1 : 0;
        ++s_RenderEventCount;
    }
    else
        ++s_RenderEventsLost;
    if (made != 0)
        s_Textures[eventID - kMakeFirstTexture] = made;
    pthread_mutex_unlock(&s_RenderEventLock);
}

/* The render event function, asked for on the script's thread. */
void* GetRenderEventFunc(void)
{
    pthread_mutex_lock(&s_RenderEventLock);
    s_ScriptThread = pthread_self();
    pthread_mutex_unlock(&s_RenderEventLock);
    return (void*)&OnRenderEvent;
}

/* Copies at most `most` of the events so far (ids, and 1 for one that ran
   on the script's thread) and forgets them; the count copied, or -1 once
   events were lost for want of room. */
int RecorderPluginTakeRenderEvents(int* ids, int* onScriptThread, int most)
{
    pthread_mutex_lock(&s_RenderEventLock);
    int count = s_RenderEventCount < most ? s_RenderEventCount : most;
    memcpy(ids, s_RenderEvents, sizeof(int) * (size_t)count);
    memcpy(onScriptThread, s_RenderEventsOnScriptThread, sizeof(int) * (size_t)count);
    if (s_RenderEventsLost != 0 || count < s_RenderEventCount)
        count = -1;
    s_RenderEventCount = 0;
    s_RenderEventsLost = 0;
    pthread_mutex_unlock(&s_RenderEventLock);
    return count;
}

/* The native name of the texture event 9001 (which 0) or 9002 (which 1)
   made; 0 until the device has run it. */
unsigned int RecorderPluginTexture(int which)
{
    pthread_mutex_lock(&s_RenderEventLock);
    const GLuint texture = which == 0 || which == 1 ? s_Textures[which] : 0;
    pthread_mutex_unlock(&s_RenderEventLock);
    return texture;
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
