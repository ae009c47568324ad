#pragma once
// What adding, removing, cloning and describing components ask of the script
// runtime about managed classes, script assets and script components. The
// runtime installs itself at start-up; without it no class, script or
// script component is known and nothing is raised.
#include "Runtime/BaseClasses/ObjectDefines.h"
#include <string>
#include <vector>

class Object;
typedef struct _MonoClass MonoClass;

// The script types of a script asset.
enum ScriptType
{
    kScriptTypeBehaviour = 0,
    kScriptTypeNotCompiled = -1,
    kScriptTypeClassNameMismatch = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6
};

class ScriptingClassSeam
{
public:
    virtual ~ScriptingClassSeam() {}

    // Managed classes.
    virtual std::string GetClassName(MonoClass* klass) = 0;
    virtual std::string GetClassNamespace(MonoClass* klass) = 0;
    // True also for equal classes.
    virtual bool IsSubclassOf(MonoClass* derived, MonoClass* base) = 0;
    // The managed counterpart of a native class; null when none.
    virtual MonoClass* ClassIDToScriptingClass(ClassIDType classID) = 0;
    // The script class's required-component types, in attribute order.
    virtual std::vector<MonoClass*> RequiredComponentsOf(MonoClass* klass) = 0;
    // The base in the class's chain that forbids several instances on one
    // game object; null when none.
    virtual MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* klass) = 0;

    // Script assets (class 115).
    virtual Object* FindRuntimeScript(MonoClass* klass) = 0;
    virtual Object* FindRuntimeScriptByName(const std::string& className) = 0;
    virtual MonoClass* GetScriptClass(Object& script) = 0;
    virtual int GetScriptType(Object& script) = 0;
    virtual bool IsEditorScript(Object& script) = 0;
    virtual std::string GetScriptClassName(Object& script) = 0;

    // Script components (class 114).
    virtual MonoClass* GetBehaviourClass(Object& behaviour) = 0;
    virtual void SetScript(Object& behaviour, Object* script) = 0;
    virtual void SetClass(Object& behaviour, MonoClass* klass) = 0;
    virtual void SetScriptingDataFrom(Object& behaviour, Object& other) = 0;
    // From the start of the component's own destruction (its OnDestroy) on.
    virtual bool IsBehaviourDestroying(Object& behaviour) = 0;
    // False when its class could not be made into an instance (an abstract
    // class, a script that does not compile).
    virtual bool BehaviourHasInstance(Object& behaviour) = 0;

    // Managed exceptions, raised at the scripting boundary once the engine
    // call has returned.
    virtual void RaiseNullException(const std::string& message) = 0;
    virtual void RaiseMonoException(const std::string& message) = 0;
};

// Null uninstalls. The seam must outlive its installation.
void SetScriptingClassSeam(ScriptingClassSeam* seam);
ScriptingClassSeam* GetScriptingClassSeam();

// The calls the object model makes; neutral without a runtime.
namespace scriptingclasses
{
    std::string GetClassName(MonoClass* klass);
    std::string GetClassNamespace(MonoClass* klass);
    // False when either class is null.
    bool IsSubclassOf(MonoClass* derived, MonoClass* base);
    MonoClass* ClassIDToScriptingClass(ClassIDType classID);
    std::vector<MonoClass*> RequiredComponentsOf(MonoClass* klass);
    MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* klass);
    Object* FindRuntimeScript(MonoClass* klass);
    Object* FindRuntimeScriptByName(const std::string& className);
    MonoClass* GetScriptClass(Object& script);
    int GetScriptType(Object& script);
    bool IsEditorScript(Object& script);
    std::string GetScriptClassName(Object& script);
    MonoClass* GetBehaviourClass(Object& behaviour);
    void SetScript(Object& behaviour, Object* script);
    void SetClass(Object& behaviour, MonoClass* klass);
    void SetScriptingDataFrom(Object& behaviour, Object& other);
    bool IsBehaviourDestroying(Object& behaviour);
    bool BehaviourHasInstance(Object& behaviour);
    void RaiseNullException(const std::string& message);
    void RaiseMonoException(const std::string& message);
    // The scripting class of any component: a script component's class, else
    // its native class's counterpart.
    MonoClass* GetComponentScriptingClass(Object& component);
}
