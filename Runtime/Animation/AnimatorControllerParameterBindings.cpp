// NorvoEngine.AnimatorControllerParameter is a plain record the animator's
// and the controller playable's calls fill: nothing to register.
#include "Runtime/Animation/ControllerAssetBindings.h"

void ExportAnimatorControllerParameterBindings()
{
}
