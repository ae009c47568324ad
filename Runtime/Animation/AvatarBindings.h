#pragma once
// The internal calls of the script classes Avatar, HumanTrait and
// HumanPoseHandler, and of AvatarBuilder's two entry points, in
// registration order.
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstddef>

struct MonoHumanDescription;
namespace Norvo { class GameObject; }

const bindings::ICallEntry* GetAvatarICalls(size_t& count);
const bindings::ICallEntry* GetHumanPoseHandlerICalls(size_t& count);
const bindings::ICallEntry* GetAvatarBuilderICalls(size_t& count);

void ExportAvatarBindings();
void ExportHumanPoseHandlerBindings();
void ExportAvatarBuilderBindings();

// The native half of the human entry point: a new avatar built from the
// script-side description (with no root-motion transform).
MonoObject* BuildHumanAvatarInternal(Norvo::GameObject* gameObject, const MonoHumanDescription& description);
