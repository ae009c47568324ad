#pragma once
#include "Runtime/Core/Hook.h"
// The video textures' side of the audio module's interface: the video
// library lives above the audio library and installs these. Until then the
// video slots do nothing and no movie texture is made.
class Object;
class WWW;

struct VideoTextureHooks
{
    void (*stopVideoTextures)();
    void (*updateVideoTextures)();
    void (*pauseVideoTextures)();
    void (*suspendVideoTextures)();
    void (*resumeVideoTextures)();
    // A new movie texture that streams the download.
    Object* (*createMovieTextureFromWWW)(WWW& download);
};

// Null uninstalls. The record must outlive its use.
extern HookSlot<const VideoTextureHooks*> gVideoTextureHooks;
