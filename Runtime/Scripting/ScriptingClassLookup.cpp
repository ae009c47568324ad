/*
 * Resolves managed methods by name and maps managed classes to engine class IDs and back. The
 * name-based overloads first look up the class and then hand it to the class-based ones, where a
 * null class ends in a Null method, so they need no check of their own. The searches that climb
 * the hierarchy go one class at a time through scripting_class_get_parent and take the nearest
 * match.
 */
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include <cstring>

using namespace ScriptingMethodFiltering;

namespace
{
    // False for a null on either side, which also ends the walk in GetClassIDFromScriptingClass
    // once the parents run out.
    bool DerivesFrom(MonoClass* klass, MonoClass* base)
    {
        return klass != nullptr && base != nullptr && scripting_class_is_subclass_of(klass, base);
    }
}

namespace Scripting
{
    ScriptingMethodMono GetMethod(MonoClass* klass, const char* name)
    {
        return klass != nullptr ? scripting_class_get_method_from_name(klass, name, -1) : ScriptingMethodMono::Null;
    }

    ScriptingMethodMono GetMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
    {
        return GetMethod(scripting_class_from_fullname(assemblyName, nameSpace, className), methodName);
    }

    ScriptingMethodMono GetMethodWithSearchOptions(MonoClass* klass, const char* name, int filter)
    {
        for (MonoClass* current = klass; current != nullptr; current = scripting_class_get_parent(current))
        {
            ScriptingMethodMono method = scripting_class_get_method_from_name_filter(current, name, -1, filter);
            // With kFilterOwnClassOnly the first class decides, even when its answer is Null.
            if (!method.IsNull() || (filter & kFilterOwnClassOnly) != 0)
                return method;
        }
        return ScriptingMethodMono::Null;
    }

    ScriptingMethodMono GetMethodWithSearchOptions(const char* assemblyName, const char* nameSpace, const char* className,
                                                   const char* methodName, int filter)
    {
        return GetMethodWithSearchOptions(scripting_class_from_fullname(assemblyName, nameSpace, className), methodName, filter);
    }

    ScriptingMethodMono GetOverrideMethodOnly(const char* name, MonoClass* klass, MonoClass* baseClass)
    {
        // baseClass itself is not asked, so klass equal to baseClass gives Null; a baseClass that
        // is no ancestor lets the walk run to the root.
        for (MonoClass* current = klass; current != nullptr && current != baseClass; current = scripting_class_get_parent(current))
        {
            ScriptingMethodMono method = scripting_class_get_method_from_name_filter(current, name, -1, kFilterOwnClassOnly);
            if (!method.IsNull())
                return method;
        }
        return ScriptingMethodMono::Null;
    }

    int GetClassIDFromScriptingClass(MonoClass* klass)
    {
        if (!HasCoreScriptingClasses())
            return -1;
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        if (!DerivesFrom(klass, core.object))
            return -1;
        bool isScriptClass = DerivesFrom(klass, core.monoBehaviour) || DerivesFrom(klass, core.scriptableObject);
        for (MonoClass* current = klass; DerivesFrom(current, core.object); current = scripting_class_get_parent(current))
        {
            const char* name = scripting_class_get_name(current);
            // ScriptableObject is looked up as MonoBehaviour, since for script classes the test
            // below accepts only IDs derived from kMonoBehaviourClassID.
            if (strcmp(name, "ScriptableObject") == 0 && strcmp(scripting_class_get_namespace(current), "NorvoEngine") == 0)
                name = "MonoBehaviour";
            // A script class whose name happens to match a native class outside the MonoBehaviour
            // branch is passed over, and the walk goes on to its parent; likewise a class that is
            // no script never gets an ID from that branch.
            int candidate = int(Object::StringToClassID(name));
            if (candidate >= 0 && Object::ClassIDToRTTI(ClassIDType(candidate)) != nullptr &&
                Object::IsClassDerivedFrom(ClassIDType(candidate), ClassIDType(kMonoBehaviourClassID)) == isScriptClass)
                return candidate;
        }
        return -1;
    }

    MonoClass* ClassIDToScriptingType(int classID)
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->ClassIDToScriptingClass(classID) : nullptr;
    }
}
