/*
 * Answers the engine's scripting queries from in-memory records. Tests first add classes, then
 * scripts for them; script and behaviour data sit in maps keyed by instance ID, so the objects
 * themselves hold none of it. Class handles passed over the seam are FakeClass pointers cast to
 * MonoClass. Binding a behaviour, whether by script, by class or from another behaviour, ends as
 * one class pointer in the same map.
 */
#pragma once
// A script runtime for tests: managed classes with a name, namespace, base,
// required types and a base that forbids several instances; script assets
// with their script type and editor flag; script components bound to a
// class. Raised exceptions are recorded. Installs itself for its lifetime.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ScriptingClassSeam.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeScriptRegistry : public ScriptingClassSeam
{
public:
    struct FakeClass
    {
        std::string name;
        std::string nameSpace;
        FakeClass* base = nullptr;
        std::vector<FakeClass*> requiredTypes;
        FakeClass* disallowingBase = nullptr;
        ClassIDType nativeClassID = kUndefinedClassID;
    };

    struct FakeScript
    {
        FakeClass* klass = nullptr;
        int scriptType = kScriptTypeBehaviour;
        bool isEditorScript = false;
    };

    FakeScriptRegistry() { SetScriptingClassSeam(this); }
    ~FakeScriptRegistry() override
    {
        // Cleared before the scripts are destroyed, so nothing run by their destruction reaches
        // this registry through the seam. No earlier seam is restored, so registries can't be
        // nested.
        SetScriptingClassSeam(nullptr);
        for (Object* script : m_ScriptObjects)
            DestroySingleObject(script);
    }

    // The handle is just a FakeClass address, so a real MonoClass must not be passed to the
    // methods here.
    static MonoClass* AsMono(FakeClass* klass) { return reinterpret_cast<MonoClass*>(klass); }
    static FakeClass* AsFake(MonoClass* klass) { return reinterpret_cast<FakeClass*>(klass); }

    // A script class; base may be null (the behaviour base).
    FakeClass* AddClass(const std::string& name, FakeClass* base = nullptr, const std::string& nameSpace = "")
    {
        // Held by unique_ptr so that the addresses given out stay valid when the vector grows. A
        // repeated name makes a second class.
        m_Classes.push_back(std::make_unique<FakeClass>());
        FakeClass* klass = m_Classes.back().get();
        klass->name = name;
        klass->nameSpace = nameSpace;
        klass->base = base;
        return klass;
    }

    // The managed counterpart of a native class ("NorvoEngine" namespace).
    FakeClass* AddNativeClass(ClassIDType classID)
    {
        FakeClass* klass = AddClass(Object::ClassIDToString(classID), nullptr, "NorvoEngine");
        klass->nativeClassID = classID;
        return klass;
    }

    // A script asset (class 115) for the class, owned by the registry.
    Object* AddScript(FakeClass* klass, int scriptType = kScriptTypeBehaviour, bool isEditorScript = false)
    {
        Object* script = Object::Produce(115, 0, kMemBaseObject, kObjectCreationMainThread);
        m_ScriptObjects.push_back(script);
        FakeScript& record = m_Scripts[script->GetInstanceID()];
        record.klass = klass;
        record.scriptType = scriptType;
        record.isEditorScript = isEditorScript;
        return script;
    }

    const std::vector<std::string>& GetRaisedNullExceptions() const { return m_NullExceptions; }
    const std::vector<std::string>& GetRaisedMonoExceptions() const { return m_MonoExceptions; }

    std::string GetClassName(MonoClass* klass) override { return AsFake(klass)->name; }
    std::string GetClassNamespace(MonoClass* klass) override { return AsFake(klass)->nameSpace; }
    // Climbs from derived to the root. A class counts as its own subclass, and a null on either
    // side gives false.
    bool IsSubclassOf(MonoClass* derived, MonoClass* base) override
    {
        for (FakeClass* each = AsFake(derived); each != nullptr; each = each->base)
        {
            if (each == AsFake(base))
                return true;
        }
        return false;
    }
    MonoClass* ClassIDToScriptingClass(ClassIDType classID) override
    {
        // The first class added with the ID wins; null when the test added none.
        for (const std::unique_ptr<FakeClass>& klass : m_Classes)
        {
            if (klass->nativeClassID == classID)
                return AsMono(klass.get());
        }
        return nullptr;
    }
    // The class's own requirements come first, then its base's, and so on up. For a Gun requiring
    // Mesh, with a base requiring Body and Mesh, the result is Mesh, Body, Mesh: repeats are kept.
    std::vector<MonoClass*> RequiredComponentsOf(MonoClass* klass) override
    {
        std::vector<MonoClass*> result;
        for (FakeClass* each = AsFake(klass); each != nullptr; each = each->base)
        {
            for (FakeClass* required : each->requiredTypes)
                result.push_back(AsMono(required));
        }
        return result;
    }
    // Reads the class's own field only: a value set on a base doesn't carry over to a derived
    // class.
    MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* klass) override
    {
        return AsMono(AsFake(klass)->disallowingBase);
    }

    Object* FindRuntimeScript(MonoClass* klass) override
    {
        // Goes in order of instance ID, so of two scripts for one class the one with the lower ID
        // is found, whichever was added first.
        for (const auto& entry : m_Scripts)
        {
            if (entry.second.klass == AsFake(klass))
                return Object::IDToPointer(entry.first);
        }
        return nullptr;
    }
    Object* FindRuntimeScriptByName(const std::string& className) override
    {
        for (const auto& entry : m_Scripts)
        {
            // Namespaces aren't compared, and a script without a class is passed over.
            if (entry.second.klass != nullptr && entry.second.klass->name == className)
                return Object::IDToPointer(entry.first);
        }
        return nullptr;
    }
    MonoClass* GetScriptClass(Object& script) override { return AsMono(ScriptRecord(script).klass); }
    int GetScriptType(Object& script) override { return ScriptRecord(script).scriptType; }
    bool IsEditorScript(Object& script) override { return ScriptRecord(script).isEditorScript; }
    std::string GetScriptClassName(Object& script) override
    {
        FakeClass* klass = ScriptRecord(script).klass;
        return klass ? klass->name : std::string();
    }

    MonoClass* GetBehaviourClass(Object& behaviour) override
    {
        // Uses find rather than operator[], so asking about an unbound behaviour leaves no entry.
        auto found = m_BehaviourClasses.find(behaviour.GetInstanceID());
        return found != m_BehaviourClasses.end() ? AsMono(found->second) : nullptr;
    }
    void SetScript(Object& behaviour, Object* script) override
    {
        // A null script stores a null class, which reads the same as never having been bound.
        m_BehaviourClasses[behaviour.GetInstanceID()] = script ? ScriptRecord(*script).klass : nullptr;
    }
    void SetClass(Object& behaviour, MonoClass* klass) override { m_BehaviourClasses[behaviour.GetInstanceID()] = AsFake(klass); }
    void SetScriptingDataFrom(Object& behaviour, Object& other) override
    {
        // Copies the class pointer alone; an unbound source leaves the target unbound too.
        m_BehaviourClasses[behaviour.GetInstanceID()] = AsFake(GetBehaviourClass(other));
    }

    bool IsBehaviourDestroying(Object&) override { return false; }
    // Every bound fake behaviour stands for one whose instance was made.
    bool BehaviourHasInstance(Object& behaviour) override { return GetBehaviourClass(behaviour) != nullptr; }
    // Recorded and not thrown, so control returns to the calling code, which must itself stop
    // after raising.
    void RaiseNullException(const std::string& message) override { m_NullExceptions.push_back(message); }
    void RaiseMonoException(const std::string& message) override { m_MonoExceptions.push_back(message); }

private:
    // An ID not seen before gets a default record: null class, behaviour type, not an editor
    // script.
    FakeScript& ScriptRecord(Object& script) { return m_Scripts[script.GetInstanceID()]; }

    std::vector<std::unique_ptr<FakeClass> > m_Classes;
    std::vector<Object*> m_ScriptObjects;
    std::map<int, FakeScript> m_Scripts;
    std::map<int, FakeClass*> m_BehaviourClasses;
    std::vector<std::string> m_NullExceptions;
    std::vector<std::string> m_MonoExceptions;
};
