// The audio module's entries in the module lists.
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerBindings.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Video/VideoBindings.h"

void RegisterModuleClasses_Audio(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, AudioManager);
    NORVO_MODULE_CLASS_ID(context, AudioListener, 81);
    NORVO_MODULE_CLASS_ID(context, AudioSource, 82);
    NORVO_MODULE_CLASS_ID(context, AudioClip, 83);
    NORVO_MODULE_CLASS_ID(context, AudioBehaviour, 180);
    NORVO_MODULE_CLASS_ID(context, SampleClip, 271);
    NORVO_MODULE_CLASS_ID(context, AudioReverbFilter, 164);
    NORVO_MODULE_CLASS_ID(context, AudioHighPassFilter, 165);
    NORVO_MODULE_CLASS_ID(context, AudioChorusFilter, 166);
    NORVO_MODULE_CLASS_ID(context, AudioReverbZone, 167);
    NORVO_MODULE_CLASS_ID(context, AudioEchoFilter, 168);
    NORVO_MODULE_CLASS_ID(context, AudioLowPassFilter, 169);
    NORVO_MODULE_CLASS_ID(context, AudioDistortionFilter, 170);
    NORVO_MODULE_CLASS_ID(context, AudioFilter, 181);
    NORVO_MODULE_CLASS_ID(context, AudioMixer, 240);
    NORVO_MODULE_CLASS_ID(context, AudioMixerGroup, 273);
    NORVO_MODULE_CLASS_ID(context, AudioMixerSnapshot, 272);
    NORVO_MODULE_CLASS_ID(context, BaseVideoTexture, 237);
    NORVO_MODULE_CLASS_ID(context, MovieTexture, 152);
    NORVO_MODULE_CLASS_ID(context, WebCamTexture, 158);
}

void RegisterModuleICalls_Audio()
{
    ExportAudioBindings();
    ExportAudioMixerBindings();
    ExportAudioMixerSnapshotBindings();
    ExportAudioMixerGroupBindings();
    ExportNorvoEngineWebCamTextureBindings();
    ExportMovieTextureBindings();
}

void InitializeModule_Audio() { InitializeAudioModule(); }

void CleanupModule_Audio() { CleanupAudioModule(); }
