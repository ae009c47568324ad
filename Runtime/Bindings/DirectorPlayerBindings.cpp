// The internal calls of NorvoEngine.Experimental.Director.DirectorPlayer:
// playing a graph on a player, stopping it, its time and update mode.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    void DirectorPlayer_CUSTOM_PlayInternal(MonoObject* self, MonoObject* playable, MonoObject* customData)
    {
        CheckMainThread("PlayInternal");
        InstanceOrRaise<DirectorPlayer>(self).Play(PlayableNodeOf(playable), customData);
    }

    void DirectorPlayer_CUSTOM_Stop(MonoObject* self)
    {
        CheckMainThread("Stop");
        InstanceOrRaise<DirectorPlayer>(self).Stop();
    }

    void DirectorPlayer_CUSTOM_SetTime(MonoObject* self, double time)
    {
        CheckMainThread("SetTime");
        InstanceOrRaise<DirectorPlayer>(self).SetTime(time);
    }

    double DirectorPlayer_CUSTOM_GetTime(MonoObject* self)
    {
        CheckMainThread("GetTime");
        return InstanceOrRaise<DirectorPlayer>(self).GetTime();
    }

    void DirectorPlayer_CUSTOM_SetTimeUpdateMode(MonoObject* self, int mode)
    {
        CheckMainThread("SetTimeUpdateMode");
        InstanceOrRaise<DirectorPlayer>(self).SetTimeUpdateMode(DirectorUpdateMode(mode));
    }

    int DirectorPlayer_CUSTOM_GetTimeUpdateMode(MonoObject* self)
    {
        CheckMainThread("GetTimeUpdateMode");
        return int(InstanceOrRaise<DirectorPlayer>(self).GetTimeUpdateMode());
    }

#define DIRECTOR_ICALL(member, function) NORVO_ICALL("NorvoEngine.Experimental.Director.DirectorPlayer::" member, function)
    const ICallEntry s_DirectorPlayerICalls[] = {
        DIRECTOR_ICALL("PlayInternal", DirectorPlayer_CUSTOM_PlayInternal),
        DIRECTOR_ICALL("Stop", DirectorPlayer_CUSTOM_Stop),
        DIRECTOR_ICALL("SetTime", DirectorPlayer_CUSTOM_SetTime),
        DIRECTOR_ICALL("GetTime", DirectorPlayer_CUSTOM_GetTime),
        DIRECTOR_ICALL("SetTimeUpdateMode", DirectorPlayer_CUSTOM_SetTimeUpdateMode),
        DIRECTOR_ICALL("GetTimeUpdateMode", DirectorPlayer_CUSTOM_GetTimeUpdateMode),
    };
#undef DIRECTOR_ICALL
}

void ExportDirectorPlayerBindings()
{
    for (const ICallEntry& entry : s_DirectorPlayerICalls)
        scripting_add_internal_call(entry.name, entry.function);
}
