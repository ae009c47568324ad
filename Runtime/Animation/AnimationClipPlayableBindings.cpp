// NorvoEngine.Experimental.Director.AnimationClipPlayable: the node that
// plays one clip, its clip and its speed.
#include "Runtime/Animation/AnimationPlayableBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace
{
using bindings::CheckMainThread;
using bindings::NodeOrRaise;

// Creates the native node for the managed playable and gives it its clip. Without a node there is
// nothing to set, so the clip is then left alone.
void AnimationClipPlayable_CUSTOM_InstantiateEnginePlayable(MonoObject* self, MonoObject* clip)
{
    CheckMainThread("InstantiateEnginePlayable");
    if (AnimationClipPlayable* node = bindings::AttachNewNode<AnimationClipPlayable>(self))
        node->SetClip(bindings::NativeOf<AnimationClip>(clip));
}

// NodeOrRaise returns a reference, so the accessors handle no null; a playable without a node is
// dealt with inside that call.
float AnimationClipPlayable_Get_Custom_PropSpeed(MonoObject* self)
{
    CheckMainThread("get_speed");
    return NodeOrRaise<AnimationClipPlayable>(self).m_Speed;
}

// The value is stored unchanged, with no range check, so zero and negative speeds get through to
// the node.
void AnimationClipPlayable_Set_Custom_PropSpeed(MonoObject* self, float speed)
{
    CheckMainThread("set_speed");
    NodeOrRaise<AnimationClipPlayable>(self).m_Speed = speed;
}

// Pairs each managed method's full name with its native function. The names must match the managed
// declarations exactly. The clip has a getter but no setter here: it is given at instantiation.
const bindings::ICallEntry kAnimationClipPlayableICalls[] = {
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimationClipPlayable::InstantiateEnginePlayable",
                AnimationClipPlayable_CUSTOM_InstantiateEnginePlayable),
    NORVO_ICALL_OF("NorvoEngine.Experimental.Director.AnimationClipPlayable::get_clip",
                   bindings::Get<&AnimationClipPlayable::GetLiveClip, &NodeOrRaise<AnimationClipPlayable>>),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimationClipPlayable::get_speed",
                AnimationClipPlayable_Get_Custom_PropSpeed),
    NORVO_ICALL("NorvoEngine.Experimental.Director.AnimationClipPlayable::set_speed",
                AnimationClipPlayable_Set_Custom_PropSpeed),
};
} // namespace

const bindings::ICallEntry* GetAnimationClipPlayableICalls(size_t& count)
{
    // Computed from the table, so a new entry needs no change here.
    count = sizeof(kAnimationClipPlayableICalls) / sizeof(kAnimationClipPlayableICalls[0]);
    return kAnimationClipPlayableICalls;
}

void ExportAnimationClipPlayableBindings()
{
    // Registers the same table that GetAnimationClipPlayableICalls hands out.
    bindings::RegisterICalls(kAnimationClipPlayableICalls);
}
