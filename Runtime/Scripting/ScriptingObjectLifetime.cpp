/*
 * Carries out script requests to destroy, unload and create objects. Destroying without delay
 * first disables the behaviours concerned, which runs OnDisable scripts, so objects are remembered
 * by instance ID and looked up again after each such step. Creating always ends in a native
 * MonoBehaviour without a game object, which gets its script or class before defaults are applied.
 * The managed instance is either read back from that behaviour or, when a script used new, handed
 * to it.
 */
#include "Runtime/Scripting/ScriptingObjectLifetime.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdio>

namespace
{
    const char* const kOffMainThreadMessage =
        "ScriptableObject.ctor can only be called from the main thread.\nConstructors and field initializers will be executed from "
        "the loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
        "initialization code to the Awake or Start function.";

    // Makes no attempt of its own to load an object: an ID that IDToPointer does not know gives
    // null, which callers take as destroyed.
    Object* LiveObject(int instanceID)
    {
        return instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    }

    // Disabling runs OnDisable scripts, which may destroy components, the
    // game object or others: each behaviour is found again by its ID, and
    // the walk ends with the game object.
    void DisableBehavioursOf(int gameObjectID)
    {
        // All IDs are collected before the first SetEnabled, because an OnDisable script can
        // change the component list while it is being walked.
        dynamic_array<int> behaviours(kMemTempAlloc);
        if (Object* object = LiveObject(gameObjectID))
        {
            // Cast without a check: the ID must be 0 or that of a game object, as it is at both
            // call sites.
            Norvo::GameObject& gameObject = static_cast<Norvo::GameObject&>(*object);
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            {
                if (Object::IsClassDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), Behaviour::kClassID))
                    behaviours.push_back(gameObject.GetComponentPtrAtIndex(i)->GetInstanceID());
            }
        }
        for (int behaviourID : behaviours)
        {
            if (LiveObject(gameObjectID) == nullptr)
                return;
            // An earlier OnDisable may have destroyed this behaviour, so it is skipped when its ID
            // no longer resolves.
            if (Object* behaviour = LiveObject(behaviourID))
                static_cast<Behaviour*>(behaviour)->SetEnabled(false);
        }
    }

    // The game object's direct children as the call found them.
    dynamic_array<int> ChildGameObjectIDs(int gameObjectID)
    {
        dynamic_array<int> children(kMemTempAlloc);
        Object* object = LiveObject(gameObjectID);
        Transform* transform = object != nullptr
                                   ? static_cast<Transform*>(
                                         static_cast<Norvo::GameObject*>(object)->QueryComponentTransform())
                                   : nullptr;
        if (transform == nullptr)
            return children;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Norvo::GameObject* child = transform->GetChild(i)->GetGameObjectPtr();
            // The 0 for a child without a game object does no harm: DisableBehavioursOf(0)
            // collects nothing and returns.
            children.push_back(child != nullptr ? child->GetInstanceID() : 0);
        }
        return children;
    }

    // Callers must follow this with SetScript or SetClass; until then the behaviour has no script
    // class to make an instance from.
    MonoBehaviour* NewScriptableObject()
    {
        Object* object = Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        return static_cast<MonoBehaviour*>(object);
    }
}

namespace Scripting
{
    void DestroyObjectFromScripting(PPtr<Object> target, float delay)
    {
        // Outside play mode the request is refused with an error and the object stays as it was.
        if (!IsWorldPlaying())
        {
            ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really want "
                        "to destroy something in edit mode. Since this will destroy objects permanently.");
            return;
        }
        Object* object = target;
        if (object == nullptr)
            return;
        // The pointer may dangle once OnDisable scripts have run, so the ID is what survives to
        // the lookup at the end.
        const int instanceID = object->GetInstanceID();
        // With a delay of 2 this block is skipped: nothing is disabled now, and the object goes to
        // DestroyObjectDelayed with its behaviours still running.
        if (delay <= 0.0f)
        {
            if (object->IsDerivedFrom(Behaviour::kClassID))
                static_cast<Behaviour*>(object)->SetEnabled(false);
            else if (object->IsDerivedFrom(Norvo::GameObject::kClassID))
            {
                // The children are listed before any behaviour is disabled, so a script that
                // reparents them cannot change which ones are handled. For children A and B the
                // order is the object's own behaviours, A's, then B's.
                const dynamic_array<int> children = ChildGameObjectIDs(instanceID);
                DisableBehavioursOf(instanceID);
                for (int childID : children)
                {
                    // Once the game object itself is gone, the remaining children are left alone.
                    if (LiveObject(instanceID) == nullptr)
                        break;
                    DisableBehavioursOf(childID);
                }
            }
        }
        // An OnDisable may have destroyed it already.
        object = LiveObject(instanceID);
        if (object != nullptr)
            DestroyObjectDelayed(object, delay);
    }

    void DestroyObjectFromScriptingImmediate(Object* object, bool)
    {
        DestroyObjectHighLevel(object, false);
    }

    void UnloadAssetFromScripting(Object* object)
    {
        if (object != nullptr)
            UnloadObject(object);
    }

    MonoObject* CreateScriptableObject(const std::string& className)
    {
        // The three checks below all come before NewScriptableObject, so a refused request leaves
        // no native object behind. A missing manager is reported like a missing script.
        ScriptingManager* manager = GetScriptingManagerPtr();
        MonoScript* script = manager != nullptr ? manager->GetMonoScriptManager().FindRuntimeScript(className) : nullptr;
        if (script == nullptr)
        {
            ErrorString(Format("Instance of %s couldn't be created because there is no script with that name.", className.c_str()));
            return nullptr;
        }
        if (script->GetScriptType() != kMonoScriptTypeScriptableObject)
        {
            ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                               className.c_str()));
            return nullptr;
        }
        if (script->GetClass() == nullptr)
        {
            ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", className.c_str()));
            return nullptr;
        }
        MonoBehaviour* behaviour = NewScriptableObject();
        // The null says that there is no managed instance to adopt. The script is set before the
        // defaults are applied, and the instance is read only after both.
        behaviour->SetScript(script, nullptr);
        ResetAndApplyDefaultReferencesOnNewMonoBehaviour(*behaviour, true);
        return behaviour->GetInstance();
    }

    MonoObject* CreateScriptableObjectWithType(MonoObject* systemType, bool applyDefaultReferences)
    {
        MonoClass* klass = systemType != nullptr ? scripting_class_from_systemtypeinstance(systemType) : nullptr;
        // Unlike creation by name, this returns null without logging an error here.
        if (klass == nullptr)
            return nullptr;
        MonoBehaviour* behaviour = NewScriptableObject();
        behaviour->SetClass(klass, nullptr);
        if (applyDefaultReferences)
            ResetAndApplyDefaultReferencesOnNewMonoBehaviour(*behaviour, true);
        return behaviour->GetInstance();
    }

    void CreateEngineScriptableObject(MonoObject* managedInstance)
    {
        // A nonzero ID means that the instance already has its native object, and a second one
        // must not be made. This comes before the thread check, so such an instance raises nothing
        // on a loading thread.
        if (managedInstance == nullptr || GetInstanceIDFromScriptingWrapper(managedInstance) != 0)
            return;
        if (!CurrentThread::IsMainThread())
        {
            // Nothing owned lives across the raise: the message is a literal.
            ErrorString(kOffMainThreadMessage);
            // The raise does not return, so the code below runs on the main thread only.
            RaiseArgumentException("%s", kOffMainThreadMessage);
        }
        MonoClass* klass = scripting_object_get_class(managedInstance);
        const char* nameSpace = scripting_class_get_namespace(klass);
        const char* name = scripting_class_get_name(klass);
        char message[1024];
        // The dot appears only with a namespace: "Game" and "Settings" give "Game.Settings must be
        // ... instead of new Settings." A longer text is cut to 1023 characters and its
        // terminator.
        snprintf(message, sizeof(message), "%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                 nameSpace, nameSpace[0] != '\0' ? "." : "", name, name);
        // Using new is only warned about; the instance still gets its native object below.
        WarningString(message);
        MonoBehaviour* behaviour = NewScriptableObject();
        // Passing the instance makes the behaviour take the one under construction, so the
        // script's own reference is the one that gets bound.
        behaviour->SetClass(klass, managedInstance);
        ResetAndApplyDefaultReferencesOnNewMonoBehaviour(*behaviour, true);
    }
}
