// The movie texture's internal calls, on the common frame of every binding.
#include "Runtime/Video/VideoBindings.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Video/MovieTexture.h"

using namespace bindings;

namespace
{
    BindingSite MovieSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("MovieTexture"), line};
    }

#define MOVIE_MAIN_THREAD(member) CheckMainThread(member, MovieSite(__LINE__))

    MovieTexture& MovieOf(MonoObject* self) { return InstanceOrRaise<MovieTexture>(self); }

    void MovieTexture_CUSTOM_INTERNAL_CALL_Play(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("INTERNAL_CALL_Play");
        MovieOf(self).Play();
    }

    void MovieTexture_CUSTOM_INTERNAL_CALL_Stop(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("INTERNAL_CALL_Stop");
        MovieOf(self).Stop();
    }

    void MovieTexture_CUSTOM_INTERNAL_CALL_Pause(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("INTERNAL_CALL_Pause");
        MovieOf(self).Pause();
    }

    MonoObject* MovieTexture_Get_Custom_PropAudioClip(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("get_audioClip");
        AudioClip* clip = MovieOf(self).GetMovieAudioClip();
        return clip != nullptr ? Scripting::ScriptingWrapperFor(clip) : nullptr;
    }

    unsigned char MovieTexture_Get_Custom_PropLoop(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("get_loop");
        return ToBool(MovieOf(self).GetMoviePlayback().GetLoop());
    }

    void MovieTexture_Set_Custom_PropLoop(MonoObject* self, unsigned char value)
    {
        MOVIE_MAIN_THREAD("set_loop");
        MovieOf(self).GetMoviePlayback().SetLoop(value != 0);
    }

    unsigned char MovieTexture_Get_Custom_PropIsPlaying(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("get_isPlaying");
        return ToBool(MovieOf(self).IsMoviePlaying());
    }

    unsigned char MovieTexture_Get_Custom_PropIsReadyToPlay(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("get_isReadyToPlay");
        return ToBool(MovieOf(self).ReadyToPlay());
    }

    float MovieTexture_Get_Custom_PropDuration(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("get_duration");
        return MovieOf(self).GetMoviePlayback().GetMovieDuration();
    }

    const ICallEntry kMovieTextureCalls[] = {
        NORVO_ICALL("NorvoEngine.MovieTexture::INTERNAL_CALL_Play", MovieTexture_CUSTOM_INTERNAL_CALL_Play),
        NORVO_ICALL("NorvoEngine.MovieTexture::INTERNAL_CALL_Stop", MovieTexture_CUSTOM_INTERNAL_CALL_Stop),
        NORVO_ICALL("NorvoEngine.MovieTexture::INTERNAL_CALL_Pause", MovieTexture_CUSTOM_INTERNAL_CALL_Pause),
        NORVO_ICALL("NorvoEngine.MovieTexture::get_audioClip", MovieTexture_Get_Custom_PropAudioClip),
        NORVO_ICALL("NorvoEngine.MovieTexture::get_loop", MovieTexture_Get_Custom_PropLoop),
        NORVO_ICALL("NorvoEngine.MovieTexture::set_loop", MovieTexture_Set_Custom_PropLoop),
        NORVO_ICALL("NorvoEngine.MovieTexture::get_isPlaying", MovieTexture_Get_Custom_PropIsPlaying),
        NORVO_ICALL("NorvoEngine.MovieTexture::get_isReadyToPlay", MovieTexture_Get_Custom_PropIsReadyToPlay),
        NORVO_ICALL("NorvoEngine.MovieTexture::get_duration", MovieTexture_Get_Custom_PropDuration),
    };
}

void ExportMovieTextureBindings()
{
    for (const ICallEntry& entry : kMovieTextureCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
