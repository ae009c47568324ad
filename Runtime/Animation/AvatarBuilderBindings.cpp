// The two script entry points of avatar building, one per avatar kind.
#include "Runtime/Animation/AvatarBindings.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanDescriptionScripting.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Shared by both script entry points, so a missing game object is reported the same way by each.
// The dereference at the end relies on the raise leaving the function, which means a caller can
// use the returned reference without a check of its own.
Norvo::GameObject& GameObjectOrRaise(MonoObject* go)
{
    Norvo::GameObject* gameObject = bindings::NativeOf<Norvo::GameObject>(go);
    if (gameObject == nullptr)
        Scripting::RaiseNullException("go is null");
    return *gameObject;
}

// A new avatar built from the game object; a failed build is logged and the
// avatar comes back empty.
MonoObject* BuildAvatarObject(const Norvo::GameObject& gameObject, const HumanDescription& description, AvatarBuilder::Options options)
{
    // The build runs inside the creation callback, on the avatar being created. A failure is
    // logged there and not raised, so the script still receives a wrapper; null comes back only
    // when no avatar object was created.
    Avatar* avatar = CreateObjectFromCode<Avatar>(kAwakeCreatedByCode, kMemBaseObject, [&](Avatar& built) {
        const NorvoStr message = AvatarBuilder::BuildAvatar(built, gameObject, false, description, options);
        if (!message.empty())
            ErrorString(message.c_str());
    });
    return avatar != nullptr ? Scripting::ScriptingWrapperFor(avatar) : nullptr;
}

MonoObject* AvatarBuilder_CUSTOM_INTERNAL_CALL_BuildHumanAvatarMono(MonoObject* go, MonoHumanDescription* monoDescription)
{
    bindings::CheckMainThread("INTERNAL_CALL_BuildHumanAvatarMono");
    Norvo::GameObject& gameObject = GameObjectOrRaise(go);
    // This has to come before the call below, which converts the script struct through the layout
    // the engine expects. On a mismatch the script gets an argument exception and no field is
    // read.
    if (!HumanDescriptionScriptLayoutMatches())
        Scripting::RaiseArgumentException("HumanDescription does not have the layout the engine reads");
    return BuildHumanAvatarInternal(&gameObject, *monoDescription);
}

MonoObject* AvatarBuilder_CUSTOM_BuildGenericAvatar(MonoObject* go, MonoString* rootMotionTransformName)
{
    bindings::CheckMainThread("BuildGenericAvatar");
    Norvo::GameObject& gameObject = GameObjectOrRaise(go);
    HumanDescription description;
    // Without a name the description keeps its default, and the map generation does not look for a
    // root-motion transform. A name that no transform under the game object carries makes the
    // build fail with a logged message.
    if (rootMotionTransformName != nullptr)
        description.m_RootMotionBoneName = scripting_cpp_string_for(rootMotionTransformName);
    AvatarBuilder::Options options;
    options.avatarType = kGeneric;
    return BuildAvatarObject(gameObject, description, options);
}

const bindings::ICallEntry kAvatarBuilderICalls[] = {
    NORVO_ICALL("NorvoEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatarMono", AvatarBuilder_CUSTOM_INTERNAL_CALL_BuildHumanAvatarMono),
    NORVO_ICALL("NorvoEngine.AvatarBuilder::BuildGenericAvatar", AvatarBuilder_CUSTOM_BuildGenericAvatar),
};
} // namespace

MonoObject* BuildHumanAvatarInternal(Norvo::GameObject* gameObject, const MonoHumanDescription& monoDescription)
{
    HumanDescription description;
    HumanDescriptionFromMono(monoDescription, description);
    AvatarBuilder::Options options;
    options.avatarType = kHumanoid;
    // The mask limits the map to transforms named in the description's skeleton. An empty skeleton
    // gives an empty filter, which accepts every transform.
    options.useMask = true;
    return BuildAvatarObject(*gameObject, description, options);
}

const bindings::ICallEntry* GetAvatarBuilderICalls(size_t& count)
{
    count = sizeof(kAvatarBuilderICalls) / sizeof(kAvatarBuilderICalls[0]);
    return kAvatarBuilderICalls;
}

void ExportAvatarBuilderBindings()
{
    bindings::RegisterICalls(kAvatarBuilderICalls);
}
