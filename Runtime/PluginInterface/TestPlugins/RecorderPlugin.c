/* A test plug-in written against the binary interface alone: it declares
   the tables itself, as a plug-in built apart from the player does, and
   reports every entry the player calls to the test host's trace. */
#include <stdint.h>
#include <stdio.h>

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

static void Trace(const char* format, int a, int b)
{
    char text[128];
    int length = snprintf(text, sizeof(text), "%s:", PLUGIN_TAG);
    snprintf(text + length, sizeof(text) - length, format, a, b);
    if (NorvoTestPluginTrace)
        NorvoTestPluginTrace(text);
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

static int s_Definitions[2];
static void* s_DefinitionList[2] = {&s_Definitions[0], &s_Definitions[1]};

int NorvoGetAudioEffectDefinitions(void*** definitions)
{
    *definitions = s_DefinitionList;
    return 2;
}

/* Lets a test see that it looked symbols up in this very library. */
void** RecorderPluginDefinitionList(void)
{
    return s_DefinitionList;
}
