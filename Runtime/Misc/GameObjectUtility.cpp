/*
 * Works out which components an addition needs, attaches them in order and decides whether a
 * component may be removed or replaced. Adding has two phases: a recursive collection checks the
 * request and lists it behind its requirements without changing the game object, then AddComponent
 * passes each listed entry to AddComponentUnchecked. The recursion shares two lists, one of
 * classes already being handled and one of entries ready to attach. Attaching can run script code
 * that destroys objects, so that phase looks the object up again by instance ID between steps.
 * Refusals come back as false or null, with a text if the caller supplied a string.
 */
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ScriptingClassSeam.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/ComponentRequirement.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    // The hide-flag bit of a generated prefab's game object.
    const int kGeneratedPrefabHideFlag = 8;

    // Script code that a step ran (an Awake, a message, a layout callback)
    // may have destroyed the object, or its game object with it.
    bool StillExists(const Object& object, int instanceID)
    {
        // Only the address of the reference is used, so the object may already be gone. The ID
        // must have been read while it was alive, since reading it here would touch freed memory.
        return Object::IDToPointer(instanceID) == &object;
    }

    // A null string means the caller wants no text, so refusal paths can call this without testing
    // first.
    void SetError(std::string* error, const std::string& message)
    {
        if (error != nullptr)
            *error = message;
    }

    // An unknown class gives an empty string instead of null, because the result goes straight
    // into %s arguments.
    const char* ClassName(ClassIDType classID)
    {
        const char* name = Object::ClassIDToString(classID);
        return name != nullptr ? name : "";
    }

    // A class ID without type information counts as not abstract, so it passes this test and has
    // to be stopped by another one.
    bool IsAbstractClass(ClassIDType classID)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
        return rtti != nullptr && rtti->isAbstract;
    }

    // A component of the game object whose class is, or derives from, one
    // the class conflicts with.
    Component* FindConflictingComponent(const GameObject& gameObject, ClassIDType classID)
    {
        const ClassIDSet& conflicting = FindConflictingComponents(classID);
        if (conflicting.empty())
            return nullptr;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            for (ClassIDType each : conflicting)
            {
                if (Object::IsClassDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), each))
                    return gameObject.GetComponentPtrAtIndex(i);
            }
        }
        return nullptr;
    }

    // Entries on the visited list count as if they were attached already, which keeps a
    // requirement from being collected twice.
    bool VisitedHasDerivedFrom(const AddComponentDataList& visited, ClassIDType classID)
    {
        for (const AddComponentData& entry : visited)
        {
            if (Object::IsClassDerivedFrom(entry.classID, classID))
                return true;
        }
        return false;
    }

    MonoClass* EntryScriptingClass(const AddComponentData& entry)
    {
        // Built-in entries carry no script class. Falling back to the scripting class of their ID
        // lets script requirements be compared with both kinds in the same way.
        return entry.scriptClass != nullptr ? entry.scriptClass : scriptingclasses::ClassIDToScriptingClass(entry.classID);
    }

    // The order of the tests decides which reason is reported when several apply: a name mismatch
    // comes before the editor script case, and both come before the remaining types. Each text
    // holds exactly one %s for the name, and a new text must do the same.
    std::string ScriptRefusal(int scriptType, bool isEditorScript, const std::string& name)
    {
        const char* text = nullptr;
        if (scriptType == kScriptTypeClassNameMismatch)
            text = "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
        else if (isEditorScript)
            text = "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.";
        else if (scriptType == kScriptTypeInterface)
            text = "Can't add script behaviour %s. The script can't be an interface!";
        else if (scriptType == kScriptTypeAbstract)
            text = "Can't add script behaviour %s. The script class can't be abstract!";
        else if (scriptType == kScriptTypeNotCompiled)
            text = "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
        else if (scriptType == kScriptTypeGeneric)
            text = "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
        else
            text = "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
        return Format(text, name.c_str());
    }

    // Follows the classes a script declares as required and collects those that neither a pending
    // entry nor an attached component provides. It calls back into CollectComponentsWithoutAdding,
    // so a required script brings its own requirements along. On false the lists may be partly
    // filled and error holds the reason from the nested call.
    bool CollectScriptRequirements(GameObject& gameObject, MonoClass* scriptClass, AddComponentDataList& result,
                                   AddComponentDataList& visited, std::string* error)
    {
        for (MonoClass* required : scriptingclasses::RequiredComponentsOf(scriptClass))
        {
            if (required == nullptr)
                continue;
            bool satisfied = false;
            for (const AddComponentData& entry : visited)
                satisfied = satisfied || scriptingclasses::IsSubclassOf(EntryScriptingClass(entry), required);
            // Attached components are examined only if no pending entry met the requirement. A
            // subclass of the required class is enough in both searches.
            for (int i = 0; i < gameObject.GetComponentCount() && !satisfied; ++i)
            {
                if (Component* existing = gameObject.GetComponentPtrAtIndex(i))
                    satisfied = scriptingclasses::IsSubclassOf(scriptingclasses::GetComponentScriptingClass(*existing), required);
            }
            if (satisfied)
                continue;

            AddComponentData entry = {kUndefinedClassID, nullptr};
            ClassIDType builtin = Object::StringToClassID(scriptingclasses::GetClassName(required).c_str());
            // The class name alone is not enough to pick a built-in class. A script class named
            // Light in another namespace must go to the script branch, so the namespace has to
            // match and the class has to be a component.
            if (StrICmp(scriptingclasses::GetClassNamespace(required).c_str(), "NorvoEngine") == 0 && builtin != kUndefinedClassID &&
                Object::IsClassDerivedFrom(builtin, Component::kClassID))
            {
                entry.classID = builtin;
            }
            else
            {
                Object* script = scriptingclasses::FindRuntimeScript(required);
                // A required class with no runtime script is passed over without an error, and the
                // addition carries on without it.
                if (script == nullptr)
                    continue;
                entry.classID = kMonoBehaviourClassID;
                entry.scriptClass = scriptingclasses::GetScriptClass(*script);
            }
            if (!CheckForAbstractClass(gameObject, entry.classID, error) ||
                !CollectComponentsWithoutAdding(gameObject, entry.classID, entry.scriptClass, result, visited, error))
                return false;
        }
        return true;
    }
}

// Used for requirements, where an abstract class leaves open which concrete one to add. The choice
// is handed to the user: with two candidates A and B the message asks for 'A' or 'B'. Concrete
// classes pass and leave error untouched.
bool CheckForAbstractClass(GameObject& gameObject, ClassIDType classID, std::string* error)
{
    if (!IsAbstractClass(classID))
        return true;
    if (error != nullptr)
    {
        dynamic_array<ClassIDType> concrete(kMemTempAlloc);
        Object::FindAllDerivedClasses(classID, concrete, true);
        std::string list;
        for (ClassIDType each : concrete)
        {
            // The separator goes in front of every name but the first, so a single candidate is
            // listed without it.
            if (!list.empty())
                list += " or ";
            list += Format("'%s'", ClassName(each));
        }
        *error = Format("Adding component failed. Add required component of type %s to the game object '%s' first.", list.c_str(),
                        gameObject.GetName());
    }
    return false;
}

// Checks one component, then its requirements, and appends them to result in the order they must
// be attached. The game object itself is not modified. After a false return both lists may hold
// entries from branches that had succeeded, so callers must drop them and not attach what they
// contain.
bool CollectComponentsWithoutAdding(GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass,
                                    AddComponentDataList& result, AddComponentDataList& visited, std::string* error)
{
    const char* name = ClassName(classID);
    const char* gameObjectName = gameObject.GetName();
    if (gameObject.IsDestroying())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!Object::IsClassDerivedFrom(classID, Component::kClassID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name));
        return false;
    }
    Component* conflicting = FindConflictingComponent(gameObject, classID);
    if (conflicting != nullptr)
    {
        SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!", name,
                               gameObjectName, conflicting->GetClassName()));
        return false;
    }
    // Pending components are not on the game object yet, so the check above can't see them.
    // Without this loop a requirement could be accepted beside a pending component it conflicts
    // with.
    for (const AddComponentData& entry : visited)
    {
        for (ClassIDType each : FindConflictingComponents(classID))
        {
            if (Object::IsClassDerivedFrom(entry.classID, each))
            {
                SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!", name,
                                       gameObjectName, ClassName(each)));
                return false;
            }
        }
    }
    // Components of derived classes count too, so an attached subclass blocks its base class
    // unless that class allows several.
    if (gameObject.CountDerivedComponents(classID) != 0 && !DoesComponentAllowMultipleInclusion(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!", name,
                               gameObjectName));
        return false;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kGeneratedPrefabHideFlag) != 0)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be "
                               "modified through an AssetPostprocessor.",
                               name, gameObjectName));
        return false;
    }
    // Reached when an abstract class is requested directly. Abstract requirements are turned away
    // earlier by CheckForAbstractClass, whose message lists the concrete choices.
    if (IsAbstractClass(classID))
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from "
                               "'%s' instead.",
                               name, name));
        return false;
    }

    // Must happen before any requirement is followed. If A requires B and B requires A, the visit
    // to B finds A here and stops; otherwise the two would call each other without end.
    visited.push_back(AddComponentData{classID, scriptClass});

    const ClassIDSet& required = FindRequiredComponentsForComponent(classID);
    for (ClassIDType each : required)
    {
        // A requirement is met by an attached or pending component of the class or of one derived
        // from it.
        if (gameObject.CountDerivedComponents(each) != 0 || VisitedHasDerivedFrom(visited, each))
            continue;
        if (!CheckForAbstractClass(gameObject, each, error) ||
            !CollectComponentsWithoutAdding(gameObject, each, nullptr, result, visited, error))
            return false;
    }

    if (classID == kMonoBehaviourClassID)
    {
        Object* script = scriptingclasses::FindRuntimeScript(scriptClass);
        // A class without a runtime script skips this test and is still subject to the checks
        // below.
        if (script != nullptr && scriptingclasses::GetScriptType(*script) != kScriptTypeBehaviour)
        {
            SetError(error, ScriptRefusal(scriptingclasses::GetScriptType(*script), scriptingclasses::IsEditorScript(*script),
                                          scriptingclasses::GetScriptClassName(*script)));
            return false;
        }
        MonoClass* disallowingBase = nullptr;
        MonoClass* existingClass = nullptr;
        if (!CanAddScript(gameObject, scriptClass, &disallowingBase, &existingClass))
        {
            if (error != nullptr)
            {
                std::string scriptName = scriptingclasses::GetClassName(scriptClass);
                std::string existingName = scriptingclasses::GetClassName(existingClass);
                // The short text fits when the attached component is the very class that forbids a
                // second copy. If Left and Right both derive from such a Base, adding Right beside
                // Left takes the longer text, which also names Base as the class limited to one.
                if (disallowingBase == existingClass)
                    *error = Format("Can't add '%s' to %s because a '%s' is already added to the game object!", scriptName.c_str(),
                                    gameObjectName, existingName.c_str());
                else
                    *error = Format("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only "
                                    "contain one '%s' component.",
                                    scriptName.c_str(), gameObjectName, existingName.c_str(),
                                    scriptingclasses::GetClassName(disallowingBase).c_str());
            }
            return false;
        }
        if (!CollectScriptRequirements(gameObject, scriptClass, result, visited, error))
            return false;
    }

    // Appended after its requirements, so if A requires B the list reads B, A. The requested
    // component therefore ends up last, and AddComponent depends on that for its return value.
    result.push_back(AddComponentData{classID, scriptClass});
    return true;
}

MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* scriptClass)
{
    return scriptingclasses::GetParentTypeDisallowingMultipleInclusion(scriptClass);
}

// Looks for an attached script that shares the class forbidding multiple copies, so siblings under
// that class block each other. The disallowing class is written out even when the answer is true,
// and may then be null. The existing class is written only on refusal, so callers should
// initialize it.
bool CanAddScript(GameObject& gameObject, MonoClass* scriptClass, MonoClass** outDisallowingBase, MonoClass** outExistingClass)
{
    MonoClass* disallowingBase = GetParentTypeDisallowingMultipleInclusion(scriptClass);
    if (outDisallowingBase != nullptr)
        *outDisallowingBase = disallowingBase;
    if (disallowingBase == nullptr)
        return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(kMonoBehaviourClassID))
            continue;
        // A behaviour that has no script class can't be compared and does not block the addition.
        MonoClass* existing = scriptingclasses::GetBehaviourClass(*component);
        if (existing != nullptr && scriptingclasses::IsSubclassOf(existing, disallowingBase))
        {
            if (outExistingClass != nullptr)
                *outExistingClass = existing;
            return false;
        }
    }
    return true;
}

// Covers only conflicts and duplicates on this game object. Requirements, abstract classes and
// script rules are not examined, so AddComponent may still refuse after a true answer.
bool CanAddComponent(GameObject& gameObject, ClassIDType classID)
{
    if (FindConflictingComponent(gameObject, classID) != nullptr)
        return false;
    return gameObject.CountDerivedComponents(classID) == 0 || DoesComponentAllowMultipleInclusion(classID);
}

// Runs the collection phase alone and throws the lists away, so nothing is attached. An addition
// that would be refused answers false.
bool WillAddComponentChangeTransform(GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass)
{
    AddComponentDataList result(kMemTempAlloc);
    AddComponentDataList visited(kMemTempAlloc);
    if (!CollectComponentsWithoutAdding(gameObject, classID, scriptClass, result, visited, nullptr))
        return false;
    // The whole list is searched because the transform may come in as a requirement and not as the
    // requested class.
    for (const AddComponentData& entry : result)
    {
        if (Norvo::IsTransformClassID(entry.classID))
            return true;
    }
    return false;
}

// Nothing is attached unless the whole collection succeeds. After that there is no rollback: if
// one entry fails while the game object lives on, earlier entries stay and the loop continues.
Component* AddComponent(GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass, std::string* error)
{
    AddComponentDataList result(kMemTempAlloc);
    AddComponentDataList visited(kMemTempAlloc);
    if (!CollectComponentsWithoutAdding(gameObject, classID, scriptClass, result, visited, error))
        return nullptr;

    Component* last = nullptr;
    // Read before the loop, while the game object is certain to exist, for the checks around each
    // step.
    const int gameObjectID = gameObject.GetInstanceID();
    for (const AddComponentData& entry : result)
    {
        if (!StillExists(gameObject, gameObjectID))
            return nullptr;
        // AddComponentUnchecked assigns its message, so sharing one string would overwrite the
        // text of an earlier entry. A local one per entry lets the messages add up.
        std::string entryError;
        Object* script = scriptingclasses::FindRuntimeScript(entry.scriptClass);
        last = AddComponentUnchecked(gameObject, entry.classID, entry.scriptClass, script, error != nullptr ? &entryError : nullptr);
        if (error != nullptr)
            *error += entryError;
        // A script's Awake may destroy the game object it was added to
        // (a second copy of a kept singleton, say): nothing more is added.
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return nullptr;
    }
    // The last entry is the requested component, so its requirements are not what the caller
    // receives.
    return last;
}

// Accepts a name with or without the engine prefix: "NorvoEngine.Light" and "Light" lead to the
// same class. A null name is treated as an empty one.
Component* AddComponent(GameObject& gameObject, const char* className, std::string* error)
{
    const char* kPrefix = "NorvoEngine.";
    std::string name = className != nullptr ? className : "";
    if (name.compare(0, std::strlen(kPrefix), kPrefix) == 0)
        name.erase(0, std::strlen(kPrefix));

    ClassIDType classID = Object::StringToClassID(name.c_str());
    // Built-in components take precedence over scripts of the same name. A built-in class that is
    // not a component falls through to the script search.
    if (classID != kUndefinedClassID && Object::IsClassDerivedFrom(classID, Component::kClassID))
        return AddComponent(gameObject, classID, nullptr, error);

    if (Object* script = scriptingclasses::FindRuntimeScriptByName(name))
        return AddComponent(gameObject, kMonoBehaviourClassID, scriptingclasses::GetScriptClass(*script), error);

    // Both lookups have failed. The class ID tells an unknown name from a known class that can't
    // be attached.
    if (classID == kUndefinedClassID)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", name.c_str()));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name.c_str()));
    return nullptr;
}

// Reads names until a null pointer and leaves va_end to the caller. A name that fails is logged
// against the game object, and the following names are still tried.
void AddComponentsFromVAList(GameObject& gameObject, const char* firstClassName, va_list rest)
{
    for (const char* name = firstClassName; name != nullptr; name = va_arg(rest, const char*))
    {
        std::string error;
        if (AddComponent(gameObject, name, &error) == nullptr)
            ErrorStringObject(error, &gameObject);
    }
}

// The list must end with a null pointer. A plain 0 is passed as an int, which va_arg would then
// read as a pointer of possibly different size.
void AddComponents(GameObject& gameObject, const char* firstClassName, ...)
{
    va_list rest;
    va_start(rest, firstClassName);
    AddComponentsFromVAList(gameObject, firstClassName, rest);
    va_end(rest);
}

// Attaches a single component without looking at requirements, conflicts or script rules;
// AddComponent has settled those before it calls here. The order is produce, attach, bind the
// script, announce, wake. Null is returned if production fails or if the component is destroyed
// along the way, and in the latter case error stays unset.
Component* AddComponentUnchecked(GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass, Object* script,
                                 std::string* error)
{
    // Only an exact Transform is stopped here. Other transform classes go on to
    // EnsureUniqueTransform further down.
    if (classID == Transform::kClassID && gameObject.QueryComponentExactTypeImplementation(Transform::kClassID) != nullptr)
    {
        SetError(error, Format("Can't add a %s component because one is already added.", ClassName(classID)));
        return nullptr;
    }

    Object* produced = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
    if (produced != nullptr && !produced->IsDerivedFrom(Component::kClassID))
    {
        // A class ID from data or script may name anything; only components attach.
        DestroySingleObject(produced);
        produced = nullptr;
    }
    // A class that can't be produced and a product that is no component share this message.
    if (produced == nullptr)
    {
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }

    Component* component = static_cast<Component*>(produced);
    // Taken while the component is surely alive, because the later checks can't ask a destroyed
    // component for its ID.
    const int instanceID = component->GetInstanceID();
    component->Reset();
    gameObject.AddComponentInternal(component);
    if (!StillExists(*component, instanceID))
        return nullptr;

    if (component->IsDerivedFrom(kMonoBehaviourClassID))
    {
        // Without a script object the class is bound directly. This has to come before the Awake
        // below, which needs to know the script class.
        if (script != nullptr)
            scriptingclasses::SetScript(*component, script);
        else
            scriptingclasses::SetClass(*component, scriptClass);
        if (!StillExists(*component, instanceID))
            return nullptr;
    }

    // Reset already ran before attachment. This second pass finds the component with its game
    // object and script class in place.
    component->Reset();
    component->SmartReset();
    // The first argument is true for a plain Transform and false for the other transform classes.
    // The check that follows covers this call and both resets.
    if (Norvo::IsTransformClassID(classID))
        gameObject.EnsureUniqueTransform(classID == Transform::kClassID, true);
    if (!StillExists(*component, instanceID))
        return nullptr;

    MessageData data;
    data.SetData(component, Component::kClassID);
    // The announcement precedes AwakeFromLoad, so receivers see a component that is attached but
    // not yet awake. They may also destroy it, hence the check before waking it.
    gameObject.SendMessageAny(kDidAddComponent, data);
    if (!StillExists(*component, instanceID))
        return nullptr;
    component->AwakeFromLoad(kAwakeCreatedByCode);
    // Awake can destroy its own component. Returning null then keeps a dangling pointer from the
    // caller.
    return StillExists(*component, instanceID) ? component : nullptr;
}

// Derives the class from the script object. Without a script both are null, which suits built-in
// components.
Component* AddComponentUnchecked(GameObject& gameObject, ClassIDType classID, Object* script, std::string* error)
{
    MonoClass* scriptClass = script != nullptr ? scriptingclasses::GetScriptClass(*script) : nullptr;
    return AddComponentUnchecked(gameObject, classID, scriptClass, script, error);
}

// The reverse of the overload above: here the class is known and its script object is looked up.
Component* AddComponentUnchecked(GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass, std::string* error)
{
    return AddComponentUnchecked(gameObject, classID, scriptClass, scriptingclasses::FindRuntimeScript(scriptClass), error);
}

// Follows the same steps as AddComponentUnchecked, minus the attachment and the announcement,
// since there is no game object involved. The caller receives the object unattached.
Object* CreateScriptableObjectUnchecked(ClassIDType classID, Object* script, std::string* error)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
    if (object == nullptr)
    {
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    const int instanceID = object->GetInstanceID();
    object->Reset();
    const bool isScript = object->IsDerivedFrom(kMonoBehaviourClassID);
    // A missing script is tolerated: the object is still created and woken, just without a script
    // bound.
    if (isScript && script != nullptr)
    {
        scriptingclasses::SetScript(*object, script);
        if (!StillExists(*object, instanceID))
            return nullptr;
    }
    object->Reset();
    object->SmartReset();
    object->AwakeFromLoad(kAwakeCreatedByCode);
    if (!StillExists(*object, instanceID))
        return nullptr;
    if (!isScript)
    {
        // Nobody could reach it: the caller only gets script objects.
        DestroySingleObject(object);
        return nullptr;
    }
    return object;
}

// Works for built-in components as well as scripts, because the scripting class is looked up for
// either kind.
bool IsComponentSubclassOfMonoClass(Component& component, MonoClass* scriptClass)
{
    return scriptingclasses::IsSubclassOf(scriptingclasses::GetComponentScriptingClass(component), scriptClass);
}

// Removal is a replacement by the undefined class, for which no scripting class is looked up.
bool CanRemoveComponent(Component& component, std::string* error)
{
    return CanReplaceComponent(component, kUndefinedClassID, error);
}

// Refuses when another component on the same game object would lose something it requires. A
// component that is not attached to a game object is refused without a message, so an empty text
// does not prove success.
bool CanReplaceComponent(Component& component, ClassIDType replacementClassID, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;
    // Applies to an exact Transform whatever the replacement would be. Other transform classes go
    // through the dependency search.
    if (component.GetClassID() == Transform::kClassID)
    {
        SetError(error, Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call "
                               "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                               gameObject->GetName()));
        return false;
    }

    const ClassIDType removedClassID = component.GetClassID();
    const bool isScript = component.IsDerivedFrom(kMonoBehaviourClassID);
    MonoClass* removedScriptClass = isScript ? scriptingclasses::GetBehaviourClass(component) : nullptr;
    MonoClass* replacementClass = replacementClassID != kUndefinedClassID ? scriptingclasses::ClassIDToScriptingClass(replacementClassID) : nullptr;
    MonoClass* removedScriptingClass = scriptingclasses::GetComponentScriptingClass(component);

    bool hasDependant = false;
    std::string dependants;
    // The walk below includes the component itself, so a count of 1 means it is the last of its
    // kind.
    int sameKindCount = 0;
    auto appendDependant = [&](const std::string& name) {
        hasDependant = true;
        if (!dependants.empty())
            dependants += ", ";
        dependants += name;
    };

    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const ClassIDType otherClassID = gameObject->GetComponentClassIDAtIndex(i);
        // Engine requirements are matched on the exact class ID here, while script requirements
        // below also accept subclasses.
        if (FindRequiredComponentsForComponent(otherClassID).count(removedClassID) != 0)
            appendDependant(other->GetClassName());

        if (other->IsDerivedFrom(kMonoBehaviourClassID))
        {
            MonoClass* otherClass = scriptingclasses::GetBehaviourClass(*other);
            // Without a class there are no requirements to read, and the behaviour is not counted
            // as the same kind either.
            if (otherClass == nullptr)
                continue;
            for (MonoClass* required : scriptingclasses::RequiredComponentsOf(otherClass))
            {
                if (!scriptingclasses::IsSubclassOf(removedScriptingClass, required))
                    continue;
                // The requirement may still be met by a third component. The one being removed is
                // left out because it will be gone, and the dependant because it can't fulfil its
                // own requirement.
                bool satisfiedElsewhere = false;
                for (int j = 0; j < gameObject->GetComponentCount() && !satisfiedElsewhere; ++j)
                {
                    Component* third = gameObject->GetComponentPtrAtIndex(j);
                    if (third != nullptr && third != &component && third != other)
                        satisfiedElsewhere = IsComponentSubclassOfMonoClass(*third, required);
                }
                // The replacement may take over the role: if a script requires class A, swapping
                // its A for a class derived from A adds no dependant.
                if (!satisfiedElsewhere && !scriptingclasses::IsSubclassOf(replacementClass, required))
                    appendDependant(scriptingclasses::GetClassName(otherClass) + " (Script)");
            }
            // Scripts are compared by script class, since all behaviours derive from the same
            // engine class and the class ID would not tell two different scripts apart.
            if (isScript && otherClass == removedScriptClass)
                ++sameKindCount;
        }
        else if (!isScript && otherClassID == removedClassID)
        {
            ++sameKindCount;
        }
    }

    // Dependants matter only for the last of a kind. With two Lights and one component requiring
    // Light the count is 2 and either may go; with one Light the count is 1 and the removal is
    // refused.
    if (hasDependant && sameKindCount <= 1)
    {
        if (error != nullptr)
        {
            std::string name = isScript ? scriptingclasses::GetClassName(removedScriptClass) + " (Script)" : std::string(ClassName(removedClassID));
            *error = Format("Can't remove %s because %s depends on it", name.c_str(), dependants.c_str());
        }
        return false;
    }
    // Clears text left from an earlier call, so a reused string does not show an old reason after
    // success.
    SetError(error, std::string());
    return true;
}
