// NorvoEngine.Experimental.Director.AnimationPlayable: the plain animation
// node, which passes its inputs' values on.
#include "Runtime/Animation/AnimationPlayableBindings.h"

#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace
{
// Binds a new node to the script object. The node is a plain AnimationPlayable; the mixer has a
// function of its own under the same short name but another class.
void AnimationPlayable_CUSTOM_InstantiateEnginePlayable(MonoObject* self)
{
    bindings::CheckMainThread("InstantiateEnginePlayable");
    bindings::AttachNewNode<AnimationPlayable>(self);
}
} // namespace

void ExportAnimationPlayableBindings()
{
    // One row for the one native call of this class. Renaming the script method or its class means
    // changing this string too.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Experimental.Director.AnimationPlayable::InstantiateEnginePlayable",
                    AnimationPlayable_CUSTOM_InstantiateEnginePlayable),
    };
    bindings::RegisterICalls(calls);
}
