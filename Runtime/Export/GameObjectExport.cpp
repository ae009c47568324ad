/*
 * Creates game objects and adds components on behalf of scripts, handing back a component's script
 * object instead of the native one. Both add functions take the game object's ID, call
 * AddComponent and pass the outcome to WrapperOrLog, which turns it into a wrapper, a log line or
 * a silent null. A managed type is resolved first, and one that cannot be resolved ends in a
 * warning before anything is added.
 */
#include "Runtime/Export/GameObjectExport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <string>

namespace
{
    // No component and no error text: the added script's Awake destroyed
    // its own game object (a second copy of a kept singleton), which is no
    // failure to report. The game object is named by the ID taken before
    // the add, as it may be gone.
    MonoObject* WrapperOrLog(int gameObjectID, Norvo::Component* component, const std::string& error)
    {
        if (component != nullptr)
            return Scripting::ScriptingWrapperFor(component);
        // The log line is tied to the game object while its ID still finds one, otherwise to 0.
        if (!error.empty())
            DebugStringToFile(error.c_str(), 0, __FILE__, __LINE__, kLogModeLog,
                              Object::IDToPointer(gameObjectID) != nullptr ? gameObjectID : 0);
        return nullptr;
    }
}

Norvo::GameObject& MonoCreateGameObject(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

MonoObject* MonoAddComponent(Norvo::GameObject& gameObject, const char* className)
{
    std::string error;
    const int gameObjectID = gameObject.GetInstanceID();
    Norvo::Component* component = AddComponent(gameObject, className, &error);
    return WrapperOrLog(gameObjectID, component, error);
}

MonoObject* MonoAddComponentWithType(Norvo::GameObject& gameObject, MonoObject* systemType)
{
    MonoClass* klass = systemType != nullptr ? scripting_class_from_systemtypeinstance(systemType) : nullptr;
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }
    ClassIDType classID;
    MonoClass* scriptClass = nullptr;
    MonoClass* monoBehaviour = GetCoreScriptingClasses().monoBehaviour;
    // Script classes and engine types part here. A class derived from MonoBehaviour is passed
    // along as scriptClass under one fixed class ID; another type is looked up by its bare class
    // name, and scriptClass stays null.
    if (monoBehaviour != nullptr && scripting_class_is_subclass_of(klass, monoBehaviour))
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        // The script class gets a MonoScript before the add when there is no manager or the
        // manager finds none for it.
        if (manager == nullptr || manager->GetMonoScriptManager().FindRuntimeScript(klass) == nullptr)
            CreateMonoScriptFromScriptingType(klass);
        classID = ClassIDType(114);
        scriptClass = klass;
    }
    else
    {
        classID = ClassIDType(Object::StringToClassID(scripting_class_get_name(klass)));
        if (int(classID) == -1)
        {
            WarningString(Format("AddComponent asking for \"%s\" which is not a Norvo engine type.", scripting_class_get_name(klass)).c_str());
            return nullptr;
        }
    }
    std::string error;
    const int gameObjectID = gameObject.GetInstanceID();
    Norvo::Component* component = AddComponent(gameObject, classID, scriptClass, &error);
    return WrapperOrLog(gameObjectID, component, error);
}
