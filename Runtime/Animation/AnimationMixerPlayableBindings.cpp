// NorvoEngine.Experimental.Director.AnimationMixerPlayable: the node that
// blends its inputs by their weights.
#include "Runtime/Animation/AnimationPlayableBindings.h"

#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace
{
// Called on the script object that is to get a native node. The thread check comes before the node
// is made, and the template argument fixes the node's type.
void AnimationMixerPlayable_CUSTOM_InstantiateEnginePlayable(MonoObject* self)
{
    bindings::CheckMainThread("InstantiateEnginePlayable");
    bindings::AttachNewNode<AnimationMixerPlayable>(self);
}
} // namespace

void ExportAnimationMixerPlayableBindings()
{
    // The script runtime finds the function by this full name, so it must match the script class
    // and method exactly.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Experimental.Director.AnimationMixerPlayable::InstantiateEnginePlayable",
                    AnimationMixerPlayable_CUSTOM_InstantiateEnginePlayable),
    };
    bindings::RegisterICalls(calls);
}
