// NorvoEngine.Experimental.Director.AnimationPlayable: the plain animation
// node, which passes its inputs' values on.
#include "Runtime/Animation/AnimationPlayableBindings.h"

#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Bindings/PlayableNode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

namespace
{
void AnimationPlayable_CUSTOM_InstantiateEnginePlayable(MonoObject* self)
{
    bindings::CheckMainThread("InstantiateEnginePlayable");
    bindings::AttachNewNode<AnimationPlayable>(self);
}
} // namespace

void ExportAnimationPlayableBindings()
{
    scripting_add_internal_call("NorvoEngine.Experimental.Director.AnimationPlayable::InstantiateEnginePlayable",
                                reinterpret_cast<const void*>(&AnimationPlayable_CUSTOM_InstantiateEnginePlayable));
}
