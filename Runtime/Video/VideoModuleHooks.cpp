/*
 * Fills two global hook slots, through which audio code asks movies for facts and drives video
 * textures. The slots hold the addresses of the two tables, so these are constants with static
 * storage. A static registration object installs them at runtime initialization and takes them out
 * at cleanup.
 */
#include "Runtime/Video/VideoModuleHooks.h"
#include "Runtime/Audio/MovieAudioHooks.h"
#include "Runtime/Audio/VideoTextureHooks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Video/MovieTexture.h"

namespace
{
    const MovieAudioHooks kMovieAudioHooks = {
        [](const MoviePlayback* movie) { return movie->GetMovieAudioRate(); },
        [](const MoviePlayback* movie) { return movie->GetMovieAudioChannelCount(); },
        [](const MoviePlayback* movie) { return double(movie->GetMovieDuration()); },
        [](MoviePlayback* movie, AudioClip* clip) { movie->ForgetAudioClip(clip); },
        [](MoviePlayback* movie, const SoundChannel& channel) { movie->SetAudioChannel(channel); },
    };

    Object* CreateMovieTextureFromWWW(WWW& download)
    {
        // The texture gets its instance ID and is reset before InitStream ties it to the download.
        MovieTexture* texture = static_cast<MovieTexture*>(ProduceObjectOfClass<MovieTexture>(kMemBaseObject, kObjectCreationMainThread));
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        texture->InitStream(&download);
        return texture;
    }

    // Entries match the struct's fields by position, so their order must follow its declaration.
    const VideoTextureHooks kVideoTextureHooks = {
        &BaseVideoTexture::StopVideoTextures,    &BaseVideoTexture::UpdateVideoTextures, &BaseVideoTexture::PauseVideoTextures,
        &BaseVideoTexture::SuspendVideoTextures, &BaseVideoTexture::ResumeVideoTextures, &CreateMovieTextureFromWWW,
    };

    RegisterRuntimeInitializeAndCleanup s_VideoModuleHooks([](void*) { InstallVideoModuleHooks(); },
                                                           [](void*) { UninstallVideoModuleHooks(); }, 0);
}

void InstallVideoModuleHooks()
{
    gMovieAudioHooks.Install(&kMovieAudioHooks);
    gVideoTextureHooks.Install(&kVideoTextureHooks);
}

void UninstallVideoModuleHooks()
{
    // Clears the slot only while it holds this module's table; one that a test installed has
    // another address and stays.
    if (gMovieAudioHooks.Get() == &kMovieAudioHooks)
        gMovieAudioHooks.Install(nullptr);
    if (gVideoTextureHooks.Get() == &kVideoTextureHooks)
        gVideoTextureHooks.Install(nullptr);
}
