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
    void DirectorPlayer_CUSTOM_PlayInternal(MonoObject* self, MonoObject* playable, MonoObject* customData)
    {
        CheckMainThread("PlayInternal");
        InstanceOrRaise<DirectorPlayer>(self).Play(PlayableNodeOf(playable), customData);
    }

#define DIRECTOR_ICALL(member, function) NORVO_ICALL("NorvoEngine.Experimental.Director.DirectorPlayer::" member, function)
#define DIRECTOR_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Experimental.Director.DirectorPlayer::" member, call)
    const ICallEntry s_DirectorPlayerICalls[] = {
        DIRECTOR_ICALL("PlayInternal", DirectorPlayer_CUSTOM_PlayInternal),
        DIRECTOR_ROW("Stop", Invoke<&DirectorPlayer::Stop>),
        DIRECTOR_ROW("SetTime", Invoke<&DirectorPlayer::SetTime>),
        DIRECTOR_ROW("GetTime", Invoke<&DirectorPlayer::GetTime>),
        DIRECTOR_ROW("SetTimeUpdateMode", Invoke<&DirectorPlayer::SetTimeUpdateMode>),
        DIRECTOR_ROW("GetTimeUpdateMode", Invoke<&DirectorPlayer::GetTimeUpdateMode>),
    };
#undef DIRECTOR_ICALL
#undef DIRECTOR_ROW
}

void ExportDirectorPlayerBindings()
{
    RegisterICalls(s_DirectorPlayerICalls);
}
