// The audio module's entries in the module lists.
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerBindings.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/VideoBindings.h"
#include "Runtime/Video/WebCamTexture.h"

void RegisterModuleClasses_Audio(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, AudioManager);
    NORVO_MODULE_CLASS(context, AudioListener);
    NORVO_MODULE_CLASS(context, AudioSource);
    NORVO_MODULE_CLASS(context, AudioClip);
    NORVO_MODULE_CLASS(context, AudioBehaviour);
    NORVO_MODULE_CLASS(context, SampleClip);
    NORVO_MODULE_CLASS(context, AudioReverbFilter);
    NORVO_MODULE_CLASS(context, AudioHighPassFilter);
    NORVO_MODULE_CLASS(context, AudioChorusFilter);
    NORVO_MODULE_CLASS(context, AudioReverbZone);
    NORVO_MODULE_CLASS(context, AudioEchoFilter);
    NORVO_MODULE_CLASS(context, AudioLowPassFilter);
    NORVO_MODULE_CLASS(context, AudioDistortionFilter);
    NORVO_MODULE_CLASS(context, AudioFilter);
    NORVO_MODULE_CLASS(context, AudioMixer);
    NORVO_MODULE_CLASS(context, AudioMixerGroup);
    NORVO_MODULE_CLASS(context, AudioMixerSnapshot);
    NORVO_MODULE_CLASS(context, BaseVideoTexture);
    NORVO_MODULE_CLASS(context, MovieTexture);
    NORVO_MODULE_CLASS(context, WebCamTexture);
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
