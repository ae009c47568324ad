// The internal calls of NorvoEngine.AssetBundle and its creation request:
// argument conversion, the bundle operations of the loading layer, and
// script-class matching of the assets found.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromMemoryAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnloading.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;

namespace
{
    // The cast is unchecked, so this is only for wrappers of creation requests, whose operations
    // are the file or memory ones made below. The result may be null for a request that carries no
    // operation; both callers test for that before using it.
    AssetBundleLoadFromAsyncOperation* CreationOf(MonoObject* request)
    {
        return static_cast<AssetBundleLoadFromAsyncOperation*>(OperationOf(request));
    }

    // The size is passed along with the pointer, so the length comes from the source string and
    // not from a search for a terminator.
    NorvoStr ToNorvoStr(const std::string& text) { return NorvoStr(text.c_str(), text.size()); }

    // The loading operations hand out an instance ID, not a pointer, so the bundle is looked up
    // here. A load that failed ends as null in the script: a file load with a wrong CRC, for
    // example, returns null through this path.
    MonoObject* WrapBundle(int instanceID) { return Scripting::ScriptingWrapperFor(ResolveInstanceID(instanceID)); }

    // An asset is of the script type when its wrapper's class is the type
    // or derives from it.
    AssetTypeTest OfScriptType(MonoObject* systemType)
    {
        // The class is looked up once, when the test is built, and the lambda keeps the pointer by
        // value. The test can therefore be run on many assets without going back to the script
        // type object.
        MonoClass* type = ClassOfType(systemType);
        return [type](Object& asset) { return WrapperIfOfType(&asset, type) != nullptr; };
    }

    MonoObject* AssetBundleCreateRequest_Get_Custom_PropAssetBundle(MonoObject* self)
    {
        CheckMainThread("get_assetBundle");
        AssetBundleLoadFromAsyncOperation* operation = CreationOf(self);
        // This does not wait for the load. While the operation has not yet made its bundle the
        // script gets null, and it gets the same for a request without an operation.
        return operation != nullptr ? WrapBundle(operation->GetAssetBundleInstanceID()) : nullptr;
    }

    void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(MonoObject* self)
    {
        CheckMainThread("DisableCompatibilityChecks");
        // A request without an operation is ignored silently. The flag lives on the operation, so
        // the call affects this one creation and no other.
        if (AssetBundleLoadFromAsyncOperation* operation = CreationOf(self))
            operation->SetTestCompatibility(false);
    }

    // Starts the load and returns at once with a request object the script can poll. The operation
    // pointer is handed to the request and is not released here, unlike in the synchronous variant
    // below.
    MonoObject* AssetBundle_CUSTOM_LoadFromFileAsync(MonoString* path, uint32_t crc)
    {
        CheckMainThread("LoadFromFileAsync");
        AssetBundleLoadFromFileAsyncOperation* operation = new AssetBundleLoadFromFileAsyncOperation(ToNorvoStr(Utf8(path)));
        // The expected CRC has to be in place before Execute, since the load it starts is what
        // compares it.
        operation->SetExpectedCRC(crc);
        operation->Execute();
        return NewRequest(GetCoreScriptingClasses().assetBundleCreateRequest, operation);
    }

    // Runs the same operation class as the asynchronous call, but to its end within this call. No
    // request object is made, so this function gives up the operation itself.
    MonoObject* AssetBundle_CUSTOM_LoadFromFile(MonoString* path, uint32_t crc)
    {
        CheckMainThread("LoadFromFile");
        AssetBundleLoadFromFileAsyncOperation* operation = new AssetBundleLoadFromFileAsyncOperation(ToNorvoStr(Utf8(path)));
        operation->SetExpectedCRC(crc);
        operation->ExecuteSynchronously();
        // The ID is copied out before Release, because the operation may be gone afterwards. The
        // bundle is then found again through the ID alone.
        const int instanceID = operation->GetAssetBundleInstanceID();
        operation->Release();
        return WrapBundle(instanceID);
    }

    MonoObject* AssetBundle_CUSTOM_LoadFromMemoryAsync(MonoArray* bytes, uint32_t crc)
    {
        CheckMainThread("LoadFromMemoryAsync");
        // A null array answers null before any operation is made, so nothing has to be cleaned up
        // and no error is logged.
        if (bytes == nullptr)
            return nullptr;
        AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
        operation->SetExpectedCRC(crc);
        const uint32_t length = scripting_array_length(bytes);
        // An empty array has no element 0 whose address could be taken, so a null pointer goes
        // with length 0. The array is still passed on, and the operation decides what an empty
        // input means.
        operation->Execute(length > 0 ? scripting_array_element_ptr(bytes, 0, 1) : nullptr, length);
        return NewRequest(GetCoreScriptingClasses().assetBundleCreateRequest, operation);
    }

    // The blocking counterpart of LoadFromMemoryAsync. It treats null and empty arrays in the same
    // way, then reads the ID, releases the operation and wraps the bundle, as LoadFromFile does.
    MonoObject* AssetBundle_CUSTOM_LoadFromMemory(MonoArray* bytes, uint32_t crc)
    {
        CheckMainThread("LoadFromMemory");
        if (bytes == nullptr)
            return nullptr;
        AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
        operation->SetExpectedCRC(crc);
        const uint32_t length = scripting_array_length(bytes);
        // The pointer leads straight into the script array's storage, with no copy made here. The
        // array's elements are one byte wide, which is why the element size is 1 and the length
        // doubles as the byte count.
        operation->ExecuteSynchronously(length > 0 ? scripting_array_element_ptr(bytes, 0, 1) : nullptr, length);
        const int instanceID = operation->GetAssetBundleInstanceID();
        operation->Release();
        return WrapBundle(instanceID);
    }

    MonoObject* AssetBundle_Get_Custom_PropMainAsset(MonoObject* self)
    {
        CheckMainThread("get_mainAsset");
        return Scripting::ScriptingWrapperFor(LoadMainObjectFromAssetBundle(InstanceOrRaise<AssetBundle>(self)));
    }

    // Answers from the bundle's path table alone, without loading an asset. The name may be a full
    // path, a file name or a file name without extension, so "textures/a.png", "a.png" and "a"
    // find the same entry.
    unsigned char AssetBundle_CUSTOM_Contains(MonoObject* self, MonoString* name)
    {
        CheckMainThread("Contains");
        AssetBundle& bundle = InstanceOrRaise<AssetBundle>(self);
        // The lookup is done with a lower-case key. Only the letters A to Z are changed, so
        // "TEXTURES/A.PNG" becomes "textures/a.png", while the bytes of non-ASCII UTF-8 characters
        // lie outside that range and stay as they are.
        std::string lowered = Utf8(name);
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        const AssetBundle::Range range = bundle.GetPathRange(lowered);
        // An empty range has equal ends, which means that no entry has the name.
        return ToBool(range.first != range.second);
    }

    // Kept for old scripts: answer nothing.
    MonoObject* AssetBundle_CUSTOM_Load(MonoObject*, MonoString*, MonoObject*)
    {
        CheckMainThread("Load");
        return nullptr;
    }

    MonoObject* AssetBundle_CUSTOM_LoadAsync(MonoObject*, MonoString*, MonoObject*)
    {
        CheckMainThread("LoadAsync");
        return nullptr;
    }

    MonoObject* AssetBundle_CUSTOM_LoadAll(MonoObject*, MonoObject*)
    {
        CheckMainThread("LoadAll");
        return nullptr;
    }

    // Several assets can share one path, and the type test picks among them. With a game object
    // and a text asset both under "models/ship.fbx", asking for TextAsset gives the text asset and
    // asking for Object gives the game object, which was entered first. No match gives null.
    MonoObject* AssetBundle_CUSTOM_LoadAsset_Internal(MonoObject* self, MonoString* name, MonoObject* type)
    {
        CheckMainThread("LoadAsset_Internal");
        AssetBundle& bundle = InstanceOrRaise<AssetBundle>(self);
        return Scripting::ScriptingWrapperFor(LoadNamedObjectFromAssetBundle(bundle, Utf8(name), OfScriptType(type)));
    }

    // Shared by the two asynchronous asset loads, which differ only in withSubAssets. It does no
    // thread check of its own: each caller does that first, under its own name.
    MonoObject* LoadAssetAsync(MonoObject* self, MonoString* name, MonoObject* type, bool withSubAssets)
    {
        AssetBundle& bundle = InstanceOrRaise<AssetBundle>(self);
        // The type is not passed to the operation. It travels only in the request's m_Type field,
        // so the native load is chosen by name alone.
        AssetBundleLoadAssetOperation* operation = AssetBundleLoadAssetOperation::LoadAsset(bundle, Utf8(name), withSubAssets);
        MonoObject* request = NewRequest(GetCoreScriptingClasses().assetBundleRequest, operation);
        // The fields can be set only on a request that exists, so a failed creation ends here.
        if (request == nullptr)
            return nullptr;
        SetReferenceField(request, "m_AssetBundle", self);
        // A MonoString starts with the MonoObject header, which makes this cast valid for storing
        // it as a plain object reference.
        SetReferenceField(request, "m_Path", reinterpret_cast<MonoObject*>(name));
        SetReferenceField(request, "m_Type", type);
        return request;
    }

    MonoObject* AssetBundle_CUSTOM_LoadAssetAsync_Internal(MonoObject* self, MonoString* name, MonoObject* type)
    {
        CheckMainThread("LoadAssetAsync_Internal");
        return LoadAssetAsync(self, name, type, false);
    }

    // Collects all matching assets instead of the first. An empty name matches every entry,
    // leaving the type as the only filter, and no match gives an empty array, not null.
    MonoArray* AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal(MonoObject* self, MonoString* name, MonoObject* type)
    {
        CheckMainThread("LoadAssetWithSubAssets_Internal");
        AssetBundle& bundle = InstanceOrRaise<AssetBundle>(self);
        std::vector<Object*> found;
        LoadAssetWithSubAssetFromAssetBundle(bundle, Utf8(name), OfScriptType(type), found);
        return NewObjectArray(found);
    }

    MonoObject* AssetBundle_CUSTOM_LoadAssetWithSubAssetsAsync_Internal(MonoObject* self, MonoString* name, MonoObject* type)
    {
        CheckMainThread("LoadAssetWithSubAssetsAsync_Internal");
        return LoadAssetAsync(self, name, type, true);
    }

    // The flag arrives as a byte, and any value other than 0 counts as true.
    void AssetBundle_CUSTOM_Unload(MonoObject* self, unsigned char unloadAllLoadedObjects)
    {
        CheckMainThread("Unload");
        UnloadAssetBundle(InstanceOrRaise<AssetBundle>(self), unloadAllLoadedObjects != 0);
    }

    MonoArray* AssetBundle_CUSTOM_GetAllAssetNames(MonoObject* self)
    {
        CheckMainThread("GetAllAssetNames");
        std::vector<std::string> names;
        GetAllAssetNamesFromAssetBundle(InstanceOrRaise<AssetBundle>(self), names);
        return NewStringArray(names);
    }

    // Scene paths are reported only for bundles marked as streamed scene bundles. Other bundles
    // give an empty array here and list their contents through GetAllAssetNames.
    MonoArray* AssetBundle_CUSTOM_GetAllScenePaths(MonoObject* self)
    {
        CheckMainThread("GetAllScenePaths");
        std::vector<std::string> paths;
        GetAllScenePathsFromAssetBundle(InstanceOrRaise<AssetBundle>(self), paths);
        return NewStringArray(paths);
    }

    // Each entry binds a script method's full name to its function here. The names are plain
    // strings, so a misspelt or renamed one is not noticed by the compiler. Functions for instance
    // methods take the wrapper as their first parameter; the static LoadFrom calls have none.
    const ICallEntry kEntries[] = {
        NORVO_ICALL("NorvoEngine.AssetBundleCreateRequest::get_assetBundle",
                    AssetBundleCreateRequest_Get_Custom_PropAssetBundle),
        NORVO_ICALL("NorvoEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                    AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadFromFileAsync", AssetBundle_CUSTOM_LoadFromFileAsync),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadFromFile", AssetBundle_CUSTOM_LoadFromFile),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadFromMemoryAsync", AssetBundle_CUSTOM_LoadFromMemoryAsync),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadFromMemory", AssetBundle_CUSTOM_LoadFromMemory),
        NORVO_ICALL("NorvoEngine.AssetBundle::get_mainAsset", AssetBundle_Get_Custom_PropMainAsset),
        NORVO_ICALL("NorvoEngine.AssetBundle::Contains", AssetBundle_CUSTOM_Contains),
        NORVO_ICALL("NorvoEngine.AssetBundle::Load", AssetBundle_CUSTOM_Load),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadAsync", AssetBundle_CUSTOM_LoadAsync),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadAll", AssetBundle_CUSTOM_LoadAll),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadAsset_Internal", AssetBundle_CUSTOM_LoadAsset_Internal),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadAssetAsync_Internal", AssetBundle_CUSTOM_LoadAssetAsync_Internal),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadAssetWithSubAssets_Internal",
                    AssetBundle_CUSTOM_LoadAssetWithSubAssets_Internal),
        NORVO_ICALL("NorvoEngine.AssetBundle::LoadAssetWithSubAssetsAsync_Internal",
                    AssetBundle_CUSTOM_LoadAssetWithSubAssetsAsync_Internal),
        NORVO_ICALL("NorvoEngine.AssetBundle::Unload", AssetBundle_CUSTOM_Unload),
        NORVO_ICALL("NorvoEngine.AssetBundle::GetAllAssetNames", AssetBundle_CUSTOM_GetAllAssetNames),
        NORVO_ICALL("NorvoEngine.AssetBundle::GetAllScenePaths", AssetBundle_CUSTOM_GetAllScenePaths),
    };
}

void ExportAssetBundleBindings()
{
    RegisterICalls(kEntries);
}
