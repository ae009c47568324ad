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
    // Used by the thread checks and by the table entries, so both report the same unit.
    constexpr char kMovieTextureUnit[] = NORVO_BINDINGS_UNIT("MovieTexture");
    BindingSite MovieSite(int line)
    {
        return BindingSite{kMovieTextureUnit, line};
    }

// A macro because __LINE__ has to expand inside the binding that uses it; in a function each check
// would report the same line.
#define MOVIE_MAIN_THREAD(member) CheckMainThread(member, MovieSite(__LINE__))

    // Hands out a reference, so the bindings need no null test of their own.
    MovieTexture& MovieOf(MonoObject* self) { return InstanceOrRaise<MovieTexture>(self); }

    // The thread check comes before the object is touched, here and in the bindings below. A
    // texture without a clip gives the script null.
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

    // The flag crosses as a byte, and a value other than 0 counts as true.
    void MovieTexture_Set_Custom_PropLoop(MonoObject* self, unsigned char value)
    {
        MOVIE_MAIN_THREAD("set_loop");
        MovieOf(self).GetMoviePlayback().SetLoop(value != 0);
    }

    // Negative while the length is unknown; for a streamed movie it may be the estimate that
    // ReadyToPlay stored.
    float MovieTexture_Get_Custom_PropDuration(MonoObject* self)
    {
        MOVIE_MAIN_THREAD("get_duration");
        return MovieOf(self).GetMoviePlayback().GetMovieDuration();
    }

    // Members of MovieTexture itself are bound through templates. The loop flag and duration live
    // in the playback and the clip needs a wrapper, so these have functions of their own.
    const ICallEntry kMovieTextureCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.MovieTexture::INTERNAL_CALL_Play", kMovieTextureUnit,
                          Invoke<&MovieTexture::Play>),
        NORVO_ICALL_OF_AT("NorvoEngine.MovieTexture::INTERNAL_CALL_Stop", kMovieTextureUnit,
                          Invoke<&MovieTexture::Stop>),
        NORVO_ICALL_OF_AT("NorvoEngine.MovieTexture::INTERNAL_CALL_Pause", kMovieTextureUnit,
                          Invoke<&MovieTexture::Pause>),
        NORVO_ICALL("NorvoEngine.MovieTexture::get_audioClip", MovieTexture_Get_Custom_PropAudioClip),
        NORVO_ICALL("NorvoEngine.MovieTexture::get_loop", MovieTexture_Get_Custom_PropLoop),
        NORVO_ICALL("NorvoEngine.MovieTexture::set_loop", MovieTexture_Set_Custom_PropLoop),
        NORVO_ICALL_OF_AT("NorvoEngine.MovieTexture::get_isPlaying", kMovieTextureUnit,
                          Get<&MovieTexture::IsMoviePlaying>),
        NORVO_ICALL_OF_AT("NorvoEngine.MovieTexture::get_isReadyToPlay", kMovieTextureUnit,
                          Get<&MovieTexture::ReadyToPlay>),
        NORVO_ICALL("NorvoEngine.MovieTexture::get_duration", MovieTexture_Get_Custom_PropDuration),
    };
}

// The table is local to its namespace, so other code registers it through this function.
void ExportMovieTextureBindings()
{
    RegisterICalls(kMovieTextureCalls);
}
