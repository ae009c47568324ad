#pragma once
// Adding and removing components at run time, and the engine-wide
// operations on whole game objects: creation, immediate destruction,
// unloading, messages to every game object, searches and descriptions.
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdarg>
#include <string>

// The scripting runtime's class handle; script assets (class 115) are plain objects.
typedef struct _MonoClass MonoClass;
class Object;
class Transform;
struct MessageIdentifier;
struct BatchDelete;

namespace Norvo
{
    class Component;
    class GameObject;
}

// One collected entry of an addition.
struct AddComponentData
{
    ClassIDType classID;
    MonoClass* scriptClass;
};
typedef dynamic_array<AddComponentData> AddComponentDataList;

// Adding. Every refusal leaves the game object as it was; the reason goes to
// error when given.
// The requested component (created last, after what it requires), or null.
Norvo::Component* AddComponent(Norvo::GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass, std::string* error);
// A class name, with or without "NorvoEngine.", or a script class name.
Norvo::Component* AddComponent(Norvo::GameObject& gameObject, const char* className, std::string* error);
// Names end with null; each refusal is logged and the rest still added.
void AddComponents(Norvo::GameObject& gameObject, const char* firstClassName, ...);
void AddComponentsFromVAList(Norvo::GameObject& gameObject, const char* firstClassName, va_list rest);

// Creates and attaches one component without requirement or conflict
// checks: produced, reset, attached, bound to its script, reset again,
// transforms made unique, "OnDidAddComponent" sent, awoken as created by
// code. Null, with the reason in error, when a second Transform is refused
// or the class cannot be produced as a component.
Norvo::Component* AddComponentUnchecked(Norvo::GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass,
                                        Object* script, std::string* error);
Norvo::Component* AddComponentUnchecked(Norvo::GameObject& gameObject, ClassIDType classID, Object* script, std::string* error);
Norvo::Component* AddComponentUnchecked(Norvo::GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass,
                                        std::string* error);
// A script object outside any game object; null (and nothing left behind)
// for other classes.
Object* CreateScriptableObjectUnchecked(ClassIDType classID, Object* script, std::string* error);

bool CanAddComponent(Norvo::GameObject& gameObject, ClassIDType classID);
bool CanAddScript(Norvo::GameObject& gameObject, MonoClass* scriptClass, MonoClass** outDisallowingBase, MonoClass** outExistingClass);
MonoClass* GetParentTypeDisallowingMultipleInclusion(MonoClass* scriptClass);
// False for an abstract class; error then lists its concrete classes.
bool CheckForAbstractClass(Norvo::GameObject& gameObject, ClassIDType classID, std::string* error);
bool WillAddComponentChangeTransform(Norvo::GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass);
// The components an addition would create, requirements first; nothing is
// changed.
bool CollectComponentsWithoutAdding(Norvo::GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass,
                                    AddComponentDataList& result, AddComponentDataList& visited, std::string* error);

// Removal: no remaining component may depend on this one. A Transform never
// goes. On success error is emptied.
bool CanRemoveComponent(Norvo::Component& component, std::string* error);
// -1: no replacement.
bool CanReplaceComponent(Norvo::Component& component, ClassIDType replacementClassID, std::string* error);
bool IsComponentSubclassOfMonoClass(Norvo::Component& component, MonoClass* scriptClass);

// Creation: a new active game object with the named components (the list
// ends with null; each refusal logged and skipped).
Norvo::GameObject& CreateGameObject(const std::string& name, const char* firstComponent, ...);
Norvo::GameObject& CreateGameObjectWithVAList(const std::string& name, const char* firstComponent, va_list rest);
Norvo::GameObject& CreateGameObjectWithHideFlags(const std::string& name, bool activate, int hideFlags, const char* firstComponent, ...);
void ActivateGameObject(Norvo::GameObject& gameObject, const std::string& name);
void SetNameAndResetGameObject(Norvo::GameObject& gameObject, const std::string& name);
// Reset, SmartReset and a default awake.
void SmartResetObject(Object& object);

// Immediate destruction with the engine's refusals (logged). force skips the
// component-dependency check.
void DestroyObjectHighLevel(Object* object, bool force = false);
void DestroyGameObjectHierarchy(Norvo::GameObject& gameObject);
// Destroys the transform's children; the transform and its game object stay.
void DestroyTransformComponentAndChildHierarchy(Transform& transform);
void PreDestroyRecursive(Norvo::GameObject& gameObject, unsigned& count);
void DestroyGameObjectRecursive(Norvo::GameObject& gameObject, BatchDelete& batch);
// Deletes without messages or persistent-manager updates.
void UnloadGameObjectAndComponents(Norvo::GameObject& gameObject);
bool UnloadGameObjectHierarchy(Norvo::GameObject& gameObject);

// To every active game object.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data);

// Searches over the tagged active list; untagged game objects are never found.
Norvo::GameObject* FindGameObjectWithTag(unsigned tag);
void FindGameObjectsWithTag(unsigned tag, dynamic_array<Norvo::GameObject*>& result);
// The first enabled Camera on a "MainCamera" game object.
Norvo::GameObject* FindMainCamera();
void GetComponentsInChildren(const Norvo::GameObject& gameObject, bool includeInactive, ClassIDType classID,
                             dynamic_array<Norvo::Component*>& result);
template<bool kExactType>
void GetComponentsInChildrenImpl(const Norvo::GameObject& gameObject, ClassIDType classID, dynamic_array<Norvo::Component*>& result);
Norvo::Component* FindAncestorComponentImpl(Norvo::GameObject& gameObject, ClassIDType classID);
Norvo::Component* FindAncestorComponentExactTypeImpl(Norvo::GameObject& gameObject, ClassIDType classID);
Norvo::Component* GetComponentWithScript(Norvo::GameObject& gameObject, ClassIDType classID, Object* script);
// The tag number; a null name raises a null-reference exception and an
// undefined one the engine's exception (both then give -1).
int ExtractTagThrowing(const char* name);

// Descriptions.
std::string GetSceneHierarchyPath(Object* object);
std::string GetSceneHierarchyPathDescriptive(Object* object);
std::string NorvoObjectToString(Object* object);
