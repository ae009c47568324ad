/*
 * Answers the object model's questions by checking the kind of object, casting it and asking the
 * script manager's classes or the scripting backend; a null class or an object of the wrong kind
 * gets a neutral answer such as null, empty or false. Attribute questions run managed code in the
 * engine assembly. Exceptions take another path: the raise methods only store a message in a
 * per-thread slot, and TakePendingEngineException empties it on the same thread. Installing
 * returns a token that the matching uninstall needs.
 */
#include "Runtime/Scripting/MonoScriptingClassSeam.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include <cstdio>

namespace
{
    MonoScriptingClassSeam gMonoClassSeam;

    // Trivially destructible, and cut where the raise cuts it: a thread-local
    // destructor's record, allocated at the first touch, aborts the process
    // when it finds no room.
    struct PendingException
    {
        bool pending;
        bool isNullReference;
        char message[Scripting::kExceptionMessageBufferSize];
    };
    thread_local PendingException t_Pending;

    // Matches the class ID exactly, unlike AsBehaviour, which also accepts derived classes.
    MonoScript* AsScript(Object& object)
    {
        return object.GetClassID() == MonoScript::kClassID ? static_cast<MonoScript*>(&object) : nullptr;
    }

    MonoBehaviour* AsBehaviour(Object& object)
    {
        return object.IsDerivedFrom(MonoBehaviour::kClassID) ? static_cast<MonoBehaviour*>(&object) : nullptr;
    }

    MonoScriptManager* ScriptRegistry()
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetMonoScriptManager() : nullptr;
    }

    // One slot per thread: a second exception kept before the first is taken replaces it.
    void Keep(const std::string& message, bool isNullReference)
    {
        t_Pending.pending = true;
        t_Pending.isNullReference = isNullReference;
        // The "%s" keeps percent signs in the message literal. A message that does not fit is cut
        // to the buffer size less one, and still ends in a terminator.
        std::snprintf(t_Pending.message, sizeof(t_Pending.message), "%s", message.c_str());
    }
}

std::string MonoScriptingClassSeam::GetClassName(MonoClass* klass)
{
    return klass != nullptr ? scripting_class_get_name(klass) : std::string();
}

std::string MonoScriptingClassSeam::GetClassNamespace(MonoClass* klass)
{
    return klass != nullptr ? scripting_class_get_namespace(klass) : std::string();
}

bool MonoScriptingClassSeam::IsSubclassOf(MonoClass* derived, MonoClass* base)
{
    return derived != nullptr && base != nullptr && scripting_class_is_subclass_of(derived, base);
}

MonoClass* MonoScriptingClassSeam::ClassIDToScriptingClass(ClassIDType classID)
{
    return Scripting::ClassIDToScriptingType(int(classID));
}

namespace
{
    // The engine assembly's static AttributeHelperEngine.<method>(klass's type).
    MonoObject* AskAttributeHelper(const char* method, MonoClass* klass)
    {
        MonoImage* engine = GetEngineAssemblyImage();
        MonoClass* helper = engine != nullptr
                                ? scripting_class_from_name(engine, "NorvoEngine", "AttributeHelperEngine")
                                : nullptr;
        // Without the engine image or its helper class no managed code runs; both callers take the
        // null as nothing found.
        if (klass == nullptr || helper == nullptr)
            return nullptr;
        ScriptingInvocation invocation(helper, method);
        invocation.arguments.AddObject(scripting_class_get_object(klass));
        invocation.logExceptions = true;
        return invocation.Invoke();
    }
}

std::vector<MonoClass*> MonoScriptingClassSeam::RequiredComponentsOf(MonoClass* klass)
{
    std::vector<MonoClass*> required;
    MonoArray* types = reinterpret_cast<MonoArray*>(AskAttributeHelper("GetRequiredComponents", klass));
    // The null test sits in the loop condition, so no answer gives an empty list without the
    // length being read.
    for (uint32_t i = 0; types != nullptr && i < scripting_array_length(types); ++i)
    {
        // Null elements are skipped, so the list can be shorter than the array: A, null, B gives A
        // and B.
        if (MonoObject* type = Scripting::GetScriptingArrayTypeElementNoRefImpl(types, i))
            required.push_back(scripting_class_from_systemtypeinstance(type));
    }
    return required;
}

MonoClass* MonoScriptingClassSeam::GetParentTypeDisallowingMultipleInclusion(MonoClass* klass)
{
    MonoObject* type = AskAttributeHelper("GetParentTypeDisallowingMultipleInclusion", klass);
    return type != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr;
}

Object* MonoScriptingClassSeam::FindRuntimeScript(MonoClass* klass)
{
    MonoScriptManager* registry = ScriptRegistry();
    return registry != nullptr && klass != nullptr ? registry->FindRuntimeScript(klass) : nullptr;
}

Object* MonoScriptingClassSeam::FindRuntimeScriptByName(const std::string& className)
{
    MonoScriptManager* registry = ScriptRegistry();
    return registry != nullptr ? registry->FindRuntimeScript(className) : nullptr;
}

MonoClass* MonoScriptingClassSeam::GetScriptClass(Object& script)
{
    MonoScript* asset = AsScript(script);
    return asset != nullptr ? asset->GetClass() : nullptr;
}

int MonoScriptingClassSeam::GetScriptType(Object& script)
{
    MonoScript* asset = AsScript(script);
    // An object that is no script answers like a script whose type is not initialised.
    return asset != nullptr ? asset->GetScriptType() : kMonoScriptTypeNotInitialized;
}

bool MonoScriptingClassSeam::IsEditorScript(Object& script)
{
    MonoScript* asset = AsScript(script);
    return asset != nullptr && asset->IsEditorScript();
}

std::string MonoScriptingClassSeam::GetScriptClassName(Object& script)
{
    MonoScript* asset = AsScript(script);
    return asset != nullptr ? std::string(asset->GetScriptClassName().c_str()) : std::string();
}

MonoClass* MonoScriptingClassSeam::GetBehaviourClass(Object& behaviour)
{
    MonoBehaviour* component = AsBehaviour(behaviour);
    return component != nullptr ? component->GetClass() : nullptr;
}

void MonoScriptingClassSeam::SetScript(Object& behaviour, Object* script)
{
    // A null script is not ignored: it is passed on as instance ID 0. Objects that are no
    // MonoBehaviour are left alone.
    if (MonoBehaviour* component = AsBehaviour(behaviour))
        component->SetScript(PPtr<MonoScript>(script != nullptr ? script->GetInstanceID() : 0));
}

void MonoScriptingClassSeam::SetClass(Object& behaviour, MonoClass* klass)
{
    if (MonoBehaviour* component = AsBehaviour(behaviour))
        component->SetClass(klass);
}

void MonoScriptingClassSeam::SetScriptingDataFrom(Object& behaviour, Object& other)
{
    MonoBehaviour* component = AsBehaviour(behaviour);
    MonoBehaviour* source = AsBehaviour(other);
    if (component != nullptr && source != nullptr)
        component->SetScriptingDataFrom(*source);
}

bool MonoScriptingClassSeam::IsBehaviourDestroying(Object& behaviour)
{
    MonoBehaviour* component = AsBehaviour(behaviour);
    return component != nullptr && component->IsDestroying();
}

bool MonoScriptingClassSeam::BehaviourHasInstance(Object& behaviour)
{
    MonoBehaviour* component = AsBehaviour(behaviour);
    return component != nullptr && component->GetInstance() != nullptr;
}

// Returns to its caller like any function: nothing unwinds here, so the engine code that raised
// has to leave by itself.
void MonoScriptingClassSeam::RaiseNullException(const std::string& message)
{
    Keep(message, true);
}

void MonoScriptingClassSeam::RaiseMonoException(const std::string& message)
{
    Keep(message, false);
}

bool InstallMonoScriptingClassSeam()
{
    // Also refuses when this seam is already in place. Two installs in a row return true and
    // false, so only the first caller's uninstall takes the seam out.
    if (GetScriptingClassSeam() != nullptr)
        return false;
    SetScriptingClassSeam(&gMonoClassSeam);
    return true;
}

void UninstallMonoScriptingClassSeam(bool installed)
{
    // The pointer test leaves a seam alone that someone else has set since.
    if (installed && GetScriptingClassSeam() == &gMonoClassSeam)
        SetScriptingClassSeam(nullptr);
    // Runs whatever the token says, and clears the slot of the calling thread only.
    t_Pending.pending = false;
}

namespace Scripting
{
    bool TakePendingEngineException(std::string& message, bool& isNullReference)
    {
        if (!t_Pending.pending)
            return false;
        message = t_Pending.message;
        isNullReference = t_Pending.isNullReference;
        // The text stays in the buffer; the flag alone decides, so a second take returns false.
        t_Pending.pending = false;
        return true;
    }
}
