// The internal calls of NorvoEngine.Experimental.Director.DirectorPlayer:
// playing a graph on a player, stopping it, its time and update mode.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

using namespace bindings;

namespace
{
    // Written out by hand because the playable needs its own conversion, from the script object to
    // the native node behind it. The other calls are generated from the member functions.
    void DirectorPlayer_CUSTOM_PlayInternal(MonoObject* self, MonoObject* playable, MonoObject* customData)
    {
        CheckMainThread("PlayInternal");
        // A player whose native object is destroyed raises here before anything is played. The
        // custom data is passed on as a managed object, unread on this side.
        InstanceOrRaise<DirectorPlayer>(self).Play(PlayableNodeOf(playable), customData);
    }

    // These entries use Invoke without kIntPtrField, unlike those of the culling group: a player
    // is an engine object and is found through its wrapper, not through a pointer field of its
    // own.
    const ICallEntry s_DirectorPlayerICalls[] = {
        NORVO_ICALL("NorvoEngine.Experimental.Director.DirectorPlayer::PlayInternal",
                    DirectorPlayer_CUSTOM_PlayInternal),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.DirectorPlayer::Stop", Invoke<&DirectorPlayer::Stop>),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.DirectorPlayer::SetTime", Invoke<&DirectorPlayer::SetTime>),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.DirectorPlayer::GetTime", Invoke<&DirectorPlayer::GetTime>),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.DirectorPlayer::SetTimeUpdateMode",
                       Invoke<&DirectorPlayer::SetTimeUpdateMode>),
        NORVO_ICALL_OF("NorvoEngine.Experimental.Director.DirectorPlayer::GetTimeUpdateMode",
                       Invoke<&DirectorPlayer::GetTimeUpdateMode>),
    };
}

void ExportDirectorPlayerBindings()
{
    // The table is a constant of the file, so it outlives this call.
    RegisterICalls(s_DirectorPlayerICalls);
}
