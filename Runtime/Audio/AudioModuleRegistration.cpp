// The audio module's entries in the module lists.
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerBindings.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Video/VideoBindings.h"

// Defined by the classes' owners (the video classes by the video library).
void RegisterClass_AudioListener();
void RegisterClass_AudioSource();
void RegisterClass_AudioClip();
void RegisterClass_AudioBehaviour();
void RegisterClass_SampleClip();
void RegisterClass_AudioReverbFilter();
void RegisterClass_AudioHighPassFilter();
void RegisterClass_AudioChorusFilter();
void RegisterClass_AudioReverbZone();
void RegisterClass_AudioEchoFilter();
void RegisterClass_AudioLowPassFilter();
void RegisterClass_AudioDistortionFilter();
void RegisterClass_AudioFilter();
void RegisterClass_AudioMixer();
void RegisterClass_AudioMixerGroup();
void RegisterClass_AudioMixerSnapshot();
void RegisterClass_BaseVideoTexture();
void RegisterClass_MovieTexture();
void RegisterClass_WebCamTexture();

void RegisterModuleClasses_Audio(ClassRegistrationContext& context)
{
    RegisterClass_AudioManager();
    ValidateRegisteredClassID(context, 11, "AudioManager");
    RegisterClass_AudioListener();
    ValidateRegisteredClassID(context, 81, "AudioListener");
    RegisterClass_AudioSource();
    ValidateRegisteredClassID(context, 82, "AudioSource");
    RegisterClass_AudioClip();
    ValidateRegisteredClassID(context, 83, "AudioClip");
    RegisterClass_AudioBehaviour();
    ValidateRegisteredClassID(context, 180, "AudioBehaviour");
    RegisterClass_SampleClip();
    ValidateRegisteredClassID(context, 271, "SampleClip");
    RegisterClass_AudioReverbFilter();
    ValidateRegisteredClassID(context, 164, "AudioReverbFilter");
    RegisterClass_AudioHighPassFilter();
    ValidateRegisteredClassID(context, 165, "AudioHighPassFilter");
    RegisterClass_AudioChorusFilter();
    ValidateRegisteredClassID(context, 166, "AudioChorusFilter");
    RegisterClass_AudioReverbZone();
    ValidateRegisteredClassID(context, 167, "AudioReverbZone");
    RegisterClass_AudioEchoFilter();
    ValidateRegisteredClassID(context, 168, "AudioEchoFilter");
    RegisterClass_AudioLowPassFilter();
    ValidateRegisteredClassID(context, 169, "AudioLowPassFilter");
    RegisterClass_AudioDistortionFilter();
    ValidateRegisteredClassID(context, 170, "AudioDistortionFilter");
    RegisterClass_AudioFilter();
    ValidateRegisteredClassID(context, 181, "AudioFilter");
    RegisterClass_AudioMixer();
    ValidateRegisteredClassID(context, 240, "AudioMixer");
    RegisterClass_AudioMixerGroup();
    ValidateRegisteredClassID(context, 273, "AudioMixerGroup");
    RegisterClass_AudioMixerSnapshot();
    ValidateRegisteredClassID(context, 272, "AudioMixerSnapshot");
    RegisterClass_BaseVideoTexture();
    ValidateRegisteredClassID(context, 237, "BaseVideoTexture");
    RegisterClass_MovieTexture();
    ValidateRegisteredClassID(context, 152, "MovieTexture");
    RegisterClass_WebCamTexture();
    ValidateRegisteredClassID(context, 158, "WebCamTexture");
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
