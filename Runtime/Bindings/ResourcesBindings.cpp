// The internal calls of NorvoEngine.Resources: paths looked up in the
// resource table, entries matched against the script type (a game object
// answering with its component of that type), built-ins and unloading.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/AsyncOperationBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingFindObjects.h"
#include "Runtime/Scripting/ScriptingGetComponent.h"
#include "Runtime/Scripting/ScriptingObjectLifetime.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>

using namespace bindings;

namespace
{
    // Backslashes become forward slashes, so "Textures\A" turns into "Textures/A". The case is
    // left as passed; matching "textures/a" is then up to the table lookup.
    std::string PreparePath(MonoString* path)
    {
        std::string prepared = Utf8(path);
        std::replace(prepared.begin(), prepared.end(), '\\', '/');
        return prepared;
    }

    // The entry's object, or the first component of the type on it when it
    // is a game object; null when neither matches.
    MonoObject* MatchResource(int instanceID, MonoObject* type)
    {
        // ID 0 refers to no object, so such an entry counts as no match.
        if (instanceID == 0)
            return nullptr;
        Object* object = ResolveInstanceID(instanceID);
        if (object == nullptr)
            return nullptr;
        // Reached only for an entry that resolves to an object, and before anything of it is
        // handed to the script.
        GetResourceManager().PreloadDependencies(instanceID);
        MonoClass* klass = ClassOfType(type);
        // The object itself is tried before its components. A game object asked for as Object or
        // GameObject therefore answers as itself, while asked for as Transform it falls through to
        // the component search.
        if (MonoObject* wrapper = WrapperIfOfType(object, klass))
            return wrapper;
        // Also guards the static_cast below, which is valid only for a game object.
        if (!object->IsDerivedFrom(Norvo::GameObject::kClassID))
            return nullptr;
        ScriptingGetComponentsArgs args = {};
        args.gameObject = static_cast<Norvo::GameObject*>(object);
        args.systemTypeInstance = type;
        args.onlyFirst = true;
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    // A procedural material found by a load is generated before the script
    // sees it: the load waits for the procedural system, when there is one.
    void WaitForProceduralWork()
    {
        if (void (*wait)() = gProceduralWorkHooks.Get().waitFinished)
            wait();
    }

    MonoArray* Resources_CUSTOM_FindObjectsOfTypeAll(MonoObject* type)
    {
        CheckMainThread("FindObjectsOfTypeAll");
        return Scripting::FindObjectsOfType(type, Scripting::kFindAllIncludingHidden);
    }

    // Returns at most one object. A null type raises, while a missing table or a path with no
    // matching entry gives null.
    MonoObject* Resources_CUSTOM_Load(MonoString* path, MonoObject* type)
    {
        CheckMainThread("Load");
        if (type == nullptr)
            Scripting::RaiseNullException("(null)");
        ResourceManager* manager = GetResourceManagerPtr();
        if (manager == nullptr)
            return nullptr;
        MonoObject* found = nullptr;
        const ResourceManager::Range range = manager->GetPathRange(PreparePath(path));
        // Several entries may share a path, and the loop stops at the first that matches. With a
        // game object and then a text asset both stored as "shared", asking for TextAsset leaves
        // found null after the first entry and takes the second.
        for (ResourceManager::Container::const_iterator it = range.first; it != range.second && found == nullptr; ++it)
            found = MatchResource(it->second.GetInstanceID(), type);
        WaitForProceduralWork();
        return found;
    }

    MonoObject* Resources_CUSTOM_LoadAsync(MonoString* path, MonoObject* type)
    {
        CheckMainThread("LoadAsync");
        // The operation gets the path with forward slashes but not the type, which goes only into
        // the request below.
        LoadResourceOperation* operation = LoadResourceOperation::LoadResource(PreparePath(path));
        MonoObject* request = NewRequest(GetCoreScriptingClasses().resourceRequest, operation);
        if (request == nullptr)
            return nullptr;
        // The script's own string is stored, not the prepared one, so it reads back the path
        // exactly as it passed it. The fields are found by name, so both names must match the
        // managed class.
        SetReferenceField(request, "m_Path", reinterpret_cast<MonoObject*>(path));
        SetReferenceField(request, "m_Type", type);
        return request;
    }

    MonoArray* Resources_CUSTOM_LoadAll(MonoString* path, MonoObject* type)
    {
        CheckMainThread("LoadAll");
        // Only null is refused. An empty path goes on and selects the whole table.
        if (path == nullptr)
            Scripting::RaiseArgumentException("Input path is null.");
        if (type == nullptr)
            Scripting::RaiseNullException("(null)");
        std::vector<Object*> found;
        if (ResourceManager* manager = GetResourceManagerPtr())
        {
            const std::string folder = PreparePath(path);
            // The whole table is walked, so the cost grows with its size and not with the
            // folder's. Results come out in table order.
            const ResourceManager::Range all = manager->GetAll();
            std::vector<int> instanceIDs;
            for (ResourceManager::Container::const_iterator it = all.first; it != all.second; ++it)
            {
                // Compares whole path components: "textures" takes "textures/a" but not
                // "texturesold/c". The test comes before MatchResource so that entries outside the
                // folder are not resolved.
                if (!StartsWithPath(std::string(it->first.c_str(), it->first.size()), folder))
                    continue;
                // The ID is that of the match, which for a game object may be a component's.
                // Nothing removes duplicates: an object listed under two paths in the folder
                // appears twice.
                if (MonoObject* match = MatchResource(it->second.GetInstanceID(), type))
                    instanceIDs.push_back(Scripting::GetInstanceIDFromScriptingWrapper(match));
            }
            WaitForProceduralWork();
            // IDs are turned back into objects only after the procedural wait, so no native
            // pointer is held across it.
            for (int instanceID : instanceIDs)
                found.push_back(ResolveInstanceID(instanceID));
        }
        // With no table or no match this is an empty array, not null.
        return NewObjectArray(found);
    }

    MonoObject* Resources_CUSTOM_GetBuiltinResource(MonoObject* type, MonoString* path)
    {
        CheckMainThread("GetBuiltinResource");
        if (type == nullptr)
            Scripting::RaiseNullException("(null)");
        // Unlike in Load, an empty path raises just as null does. The name is then used as passed,
        // with its separators unchanged.
        if (path == nullptr || Utf8(path).empty())
            Scripting::RaiseArgumentException("Invalid path");
        MonoClass* klass = ClassOfType(type);
        // Built-ins are looked up by native class and name, so the managed type needs a class ID.
        // A negative one ends in null before it can be cast to ClassIDType.
        const int classID = Scripting::GetClassIDFromScriptingClass(klass);
        if (classID < 0)
            return nullptr;
        // The lookup goes by native class, so the object found is still checked against the
        // managed type asked for.
        return WrapperIfOfType(GetBuiltinResourceManager().GetResource(ClassIDType(classID), Utf8(path)), klass);
    }

    void Resources_CUSTOM_UnloadAsset(MonoObject* object)
    {
        CheckMainThread("UnloadAsset");
        Scripting::UnloadAssetFromScripting(NativeOf<Object>(object));
    }

    MonoObject* Resources_CUSTOM_UnloadUnusedAssets()
    {
        CheckMainThread("UnloadUnusedAssets");
        return AsyncOperationToScript(CreateUnloadUnusedAssetsOperation(true));
    }

    // Each name must be the full managed name of the call, as the runtime binds by it. A new
    // function above is not reachable from scripts until it has an entry here.
    const ICallEntry s_Resources_Icalls[] = {
        NORVO_ICALL("NorvoEngine.Resources::FindObjectsOfTypeAll", Resources_CUSTOM_FindObjectsOfTypeAll),
        NORVO_ICALL("NorvoEngine.Resources::Load", Resources_CUSTOM_Load),
        NORVO_ICALL("NorvoEngine.Resources::LoadAsync", Resources_CUSTOM_LoadAsync),
        NORVO_ICALL("NorvoEngine.Resources::LoadAll", Resources_CUSTOM_LoadAll),
        NORVO_ICALL("NorvoEngine.Resources::GetBuiltinResource", Resources_CUSTOM_GetBuiltinResource),
        NORVO_ICALL("NorvoEngine.Resources::UnloadAsset", Resources_CUSTOM_UnloadAsset),
        NORVO_ICALL("NorvoEngine.Resources::UnloadUnusedAssets", Resources_CUSTOM_UnloadUnusedAssets),
    };
}

void ExportResourcesBindings()
{
    RegisterICalls(s_Resources_Icalls);
}
