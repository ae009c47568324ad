/*
 * Resolves a managed type to one of four comparison rules and applies it to one game object, its
 * subtree or its chain of parents. ClassifyAndSearch picks the rule, Search turns the run-time
 * flags into a template instance, and the walks collect native component pointers in a Found. Only
 * after the walk are wrappers fetched and put into a single result, a new array or the caller's
 * list. The fast path answers engine types straight from the game object and sends other types
 * through the same search.
 */
#include "Runtime/Scripting/ScriptingGetComponent.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
    // Each search type compares components in its own way.
    struct EngineClassOrDerived
    {
        int classID;
        bool Matches(ClassIDType componentClassID, Norvo::Component&) const
        {
            // Works on class IDs alone, so a script component counts as its engine class, even
            // when its script is missing.
            return Object::IsClassDerivedFrom(componentClassID, ClassIDType(classID));
        }
    };

    // Chosen when the class information reports the type as sealed: no derived class has to be
    // considered, so one integer comparison replaces the hierarchy test.
    struct EngineClassExact
    {
        int classID;
        bool Matches(ClassIDType componentClassID, Norvo::Component&) const { return int(componentClassID) == classID; }
    };

    struct ScriptClassOrDerived
    {
        MonoClass* klass;
        bool Matches(ClassIDType componentClassID, Norvo::Component& component) const
        {
            // The cast below is valid only for this class ID, so the test has to come first.
            if (componentClassID != MonoBehaviour::kClassID)
                return false;
            // Null for a component whose script is missing; such a component never matches a
            // script class.
            MonoClass* scriptClass = static_cast<MonoBehaviour&>(component).GetClass();
            return scriptClass != nullptr && (scriptClass == klass || scripting_class_has_parent(scriptClass, klass));
        }
    };

    struct ImplementsInterface
    {
        MonoClass* klass;
        // May be null; then only script components can match.
        ScriptingManager* manager;
        bool Matches(ClassIDType componentClassID, Norvo::Component& component) const
        {
            // A script component brings its own managed class, while an engine component's class
            // is looked up by its class ID. Either may end up null, which counts as no match.
            MonoClass* managed = nullptr;
            if (componentClassID == MonoBehaviour::kClassID)
                managed = static_cast<MonoBehaviour&>(component).GetClass();
            else if (manager != nullptr)
                managed = manager->ClassIDToScriptingClass(int(componentClassID));
            return managed != nullptr && scripting_class_is_subclass_of(managed, klass);
        }
    };

    // First-only searches fill `first`; the others append to `all`.
    struct Found
    {
        // first stays null unless a first-only search succeeds, so null stands for nothing found.
        Found() : first(nullptr), all(kMemTempAlloc) {}
        Norvo::Component* first;
        dynamic_array<Norvo::Component*> all;
    };

    // Twelve matches reserve twice: 10 entries at the first and 20 at the eleventh.
    void Append(Found& found, Norvo::Component* component)
    {
        // The first growth makes room for ten, then the array doubles.
        if (found.all.size() == found.all.capacity())
            found.all.reserve(found.all.empty() ? 10 : found.all.capacity() * 2);
        found.all.push_back(component);
    }

    // One object's components in their order; no activity test.
    template<bool onlyFirst, class Compare>
    bool SearchObject(Norvo::GameObject& gameObject, const Compare& compare, Found& found)
    {
        // Tells the recursive callers whether this object matched, since they do not look into
        // found themselves.
        bool any = false;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Norvo::Component* component = gameObject.GetComponentPtrAtIndex(i);
            // An empty slot is skipped before it is dereferenced. The class ID comes from the game
            // object's own list, so comparing engine classes does not touch the component.
            if (component == nullptr || !compare.Matches(gameObject.GetComponentClassIDAtIndex(i), *component))
                continue;
            if (onlyFirst)
            {
                found.first = component;
                return true;
            }
            Append(found, component);
            any = true;
        }
        return any;
    }

    // The object first, then each child's subtree in child order. Without
    // includeInactive a child whose own flag is off is skipped with its subtree.
    template<bool onlyFirst, class Compare>
    bool SearchChildren(Norvo::GameObject& gameObject, bool includeInactive, const Compare& compare, Found& found)
    {
        // The starting object is searched without an activity test, so an inactive start still
        // yields its own components. Children are tested by the loop below before the call
        // descends into them.
        bool any = SearchObject<onlyFirst>(gameObject, compare, found);
        if (onlyFirst && any)
            return true;
        Transform* transform = static_cast<Transform*>(gameObject.QueryComponentTransform());
        if (transform == nullptr)
            return any;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Norvo::GameObject* child = transform->GetChild(i)->GetGameObjectPtr();
            // The child's own flag is enough, because every object between the start and this
            // child has passed the same test. The start's state is left out on purpose of the
            // result: a child with its flag on is searched under an inactive start.
            if (child == nullptr || (!includeInactive && !child->IsSelfActive()))
                continue;
            if (SearchChildren<onlyFirst>(*child, includeInactive, compare, found))
            {
                // Set only on success, so a later child without matches cannot undo an earlier
                // find.
                any = true;
                if (onlyFirst)
                    return true;
            }
        }
        return any;
    }

    // The object, then each ancestor up to the root; an object inactive in
    // the hierarchy is passed over (not its ancestors) without includeInactive.
    template<bool onlyFirst, class Compare>
    bool SearchParents(Norvo::GameObject& gameObject, bool includeInactive, const Compare& compare, Found& found)
    {
        bool any = false;
        for (Norvo::GameObject* walk = &gameObject; walk != nullptr;)
        {
            // IsActive covers the whole hierarchy, unlike the own-flag test used downwards: the
            // parents that may switch this object off have not been visited yet.
            if ((includeInactive || walk->IsActive()) && SearchObject<onlyFirst>(*walk, compare, found))
            {
                any = true;
                if (onlyFirst)
                    return true;
            }
            // Runs whether or not the object was searched, so the walk goes on past inactive
            // objects. A missing transform, parent or game object ends it.
            Transform* transform = static_cast<Transform*>(walk->QueryComponentTransform());
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            walk = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
        return any;
    }

    // onlyFirst becomes a template argument here, which gives each walk one instance that stops at
    // the first match and one that collects. Direction 0 walks down and anything else walks up, so
    // the caller must let only 0 and 1 through.
    template<class Compare>
    void Search(const ScriptingGetComponentsArgs& args, const Compare& compare, Found& found)
    {
        // Dereferenced untested: the entry point does not start a search on a null game object.
        Norvo::GameObject& gameObject = *args.gameObject;
        // Without recursion neither the direction nor includeInactive plays a part.
        if (!args.recursive)
        {
            if (args.onlyFirst)
                SearchObject<true>(gameObject, compare, found);
            else
                SearchObject<false>(gameObject, compare, found);
        }
        else if (args.searchDirection == 0)
        {
            if (args.onlyFirst)
                SearchChildren<true>(gameObject, args.includeInactive, compare, found);
            else
                SearchChildren<false>(gameObject, args.includeInactive, compare, found);
        }
        else if (args.onlyFirst)
            SearchParents<true>(gameObject, args.includeInactive, compare, found);
        else
            SearchParents<false>(gameObject, args.includeInactive, compare, found);
    }

    void ClassifyAndSearch(const ScriptingGetComponentsArgs& args, Found& found)
    {
        int classID = -1;
        bool isSealed = false;
        // The call may succeed and still leave the ID at -1; such a type is then handled as a
        // managed class below.
        const bool engineClass = scripting_get_norvoclassinformation_from_systemtypeinstance(args.systemTypeInstance, classID, isSealed) &&
                                 classID != -1;
        if (engineClass && isSealed)
            Search(args, EngineClassExact{classID}, found);
        else if (engineClass)
            Search(args, EngineClassOrDerived{classID}, found);
        else
        {
            MonoClass* klass = scripting_class_from_systemtypeinstance(args.systemTypeInstance);
            // A type without a class leaves found empty, so the caller returns an ordinary empty
            // result.
            if (klass == nullptr)
                return;
            if (scripting_class_is_interface(klass))
                Search(args, ImplementsInterface{klass, GetScriptingManagerPtr()}, found);
            else
                Search(args, ScriptClassOrDerived{klass}, found);
        }
    }

    MonoArray* NewArray(MonoClass* elementClass, uint32_t length)
    {
        return scripting_array_new(elementClass, sizeof(MonoObject*), length);
    }

    // Writes straight into the list's internal fields, so the item array, size and version must be
    // kept in step here as the list's own methods would do.
    void FillList(MonoObject* list, MonoClass* elementClass, const dynamic_array<Norvo::Component*>& found)
    {
        // Without a known field layout the list is left untouched.
        if (!Scripting::HasScriptingListLayout())
            return;
        const uint32_t count = uint32_t(found.size());
        MonoArray* items = Scripting::GetScriptingListItems(list);
        // A large enough array is kept, so a list that is reused for searches need not allocate. A
        // replacement gets exactly count elements.
        if (items == nullptr || scripting_array_length(items) < count)
        {
            items = NewArray(elementClass, count);
            // Attached before it is filled, so the list keeps the new array reachable while the
            // wrappers are fetched.
            Scripting::SetScriptingListItems(list, items);
        }
        for (uint32_t i = 0; i < count; ++i)
            Scripting::SetScriptingArrayObjectElementImpl(items, i, Scripting::ScriptingWrapperFor(found[i]));
        // Clears what an earlier use left behind: with 8 slots and 3 results, slots 3 to 7 become
        // null. Otherwise the array would keep those old objects alive.
        const uint32_t length = scripting_array_length(items);
        for (uint32_t i = count; i < length; ++i)
            *Scripting::GetScriptingArrayObjectElementImpl(items, i) = nullptr;
        Scripting::SetScriptingListSize(list, int(count));
        // List<T> enumerators compare this number, so a loop running over the list notices that
        // its contents were replaced. It rises even when nothing was found.
        Scripting::SetScriptingListVersion(list, Scripting::GetScriptingListVersion(list) + 1);
    }
}

MonoObject* ScriptingGetComponentsOfTypeFromGameObject(const ScriptingGetComponentsArgs& args)
{
    // Tested before Found exists, so this frame owns no array when the exception leaves it.
    if (args.systemTypeInstance == nullptr)
        Scripting::RaiseArgumentException("Type cannot be null.");

    Found found;
    // A null game object or another direction skips the search but not the code below, so the
    // caller still gets null, an empty array or an emptied list.
    if (args.gameObject != nullptr && (args.searchDirection == 0 || args.searchDirection == 1))
        ClassifyAndSearch(args, found);

    // Comes before the list is considered, so a first-only search ignores resultList.
    if (args.onlyFirst)
        return Scripting::ScriptingWrapperFor(found.first);

    MonoClass* elementClass = args.useSearchTypeAsArrayReturnType ? scripting_class_from_systemtypeinstance(args.systemTypeInstance)
                                                                  : GetCoreScriptingClasses().component;
    if (args.resultList != nullptr)
    {
        FillList(args.resultList, elementClass, found.all);
        return nullptr;
    }
    MonoArray* result = NewArray(elementClass, uint32_t(found.all.size()));
    for (size_t i = 0; i < found.all.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(result, uint32_t(i), Scripting::ScriptingWrapperFor(found.all[i]));
    return reinterpret_cast<MonoObject*>(result);
}

MonoObject* ScriptingGetComponentsOfTypeFromGameObjectFastPath(Norvo::GameObject* gameObject, MonoObject* systemType)
{
    int classID = -1;
    bool isSealed = false;
    // A null argument fails this test and takes the general route, where a null type raises the
    // exception and a null game object gives null.
    if (gameObject != nullptr && systemType != nullptr &&
        scripting_get_norvoclassinformation_from_systemtypeinstance(systemType, classID, isSealed) && classID != -1)
    {
        Norvo::Component* component = isSealed ? gameObject->QueryComponentExactTypeImplementation(ClassIDType(classID))
                                               : gameObject->QueryComponentImplementation(ClassIDType(classID));
        return Scripting::ScriptingWrapperFor(component);
    }
    // In field order: no list, not recursive, first only, inactive included, direction 0, search
    // type as element class. The inactive and element class settings have no effect on a
    // first-only search of a single object.
    ScriptingGetComponentsArgs args = {gameObject, systemType, nullptr, false, true, true, 0, true};
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}
