// The internal calls of NorvoEngine.AssetBundleManifest: the manifest's own
// queries, answered as script arrays.
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    // The manifest fills a native list, which is turned into a script array at the end. The other
    // list queries here work the same way, so an empty result is an empty array and not null.
    MonoArray* AssetBundleManifest_CUSTOM_GetAllAssetBundles(MonoObject* self)
    {
        CheckMainThread("GetAllAssetBundles");
        std::vector<std::string> names;
        InstanceOrRaise<AssetBundleManifest>(self).GetAllAssetBundles(names);
        return NewStringArray(names);
    }

    // Gives only the names whose index is in the manifest's variant set, so it is a subset of
    // GetAllAssetBundles.
    MonoArray* AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant(MonoObject* self)
    {
        CheckMainThread("GetAllAssetBundlesWithVariant");
        std::vector<std::string> names;
        InstanceOrRaise<AssetBundleManifest>(self).GetAllAssetBundlesWithVariant(names);
        return NewStringArray(names);
    }

    // The hash is written through the pointer given by the caller instead of being returned. An
    // unknown name writes a zero hash and logs a warning.
    void AssetBundleManifest_CUSTOM_INTERNAL_CALL_GetAssetBundleHash(MonoObject* self, MonoString* name, Hash128* hash)
    {
        CheckMainThread("INTERNAL_CALL_GetAssetBundleHash");
        *hash = InstanceOrRaise<AssetBundleManifest>(self).GetAssetBundleHash(Utf8(name));
    }

    // Goes one step only. If level.hd needs level and level needs base, level.hd gives just level.
    MonoArray* AssetBundleManifest_CUSTOM_GetDirectDependencies(MonoObject* self, MonoString* name)
    {
        CheckMainThread("GetDirectDependencies");
        std::vector<std::string> names;
        InstanceOrRaise<AssetBundleManifest>(self).CollectDirectDependencies(Utf8(name), names);
        return NewStringArray(names);
    }

    // Follows the dependencies onwards, so in the same example level.hd gives both base and level.
    // The bundle itself is not in the list.
    MonoArray* AssetBundleManifest_CUSTOM_GetAllDependencies(MonoObject* self, MonoString* name)
    {
        CheckMainThread("GetAllDependencies");
        std::vector<std::string> names;
        InstanceOrRaise<AssetBundleManifest>(self).CollectAllDependencies(Utf8(name), names);
        return NewStringArray(names);
    }
}

void ExportAssetBundleManifestBindings()
{
    // The names must match the script methods exactly, including the INTERNAL_CALL_ prefix of the
    // hash query, because the link is made by text.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.AssetBundleManifest::GetAllAssetBundles",
                    AssetBundleManifest_CUSTOM_GetAllAssetBundles),
        NORVO_ICALL("NorvoEngine.AssetBundleManifest::GetAllAssetBundlesWithVariant",
                    AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant),
        NORVO_ICALL("NorvoEngine.AssetBundleManifest::INTERNAL_CALL_GetAssetBundleHash",
                    AssetBundleManifest_CUSTOM_INTERNAL_CALL_GetAssetBundleHash),
        NORVO_ICALL("NorvoEngine.AssetBundleManifest::GetDirectDependencies",
                    AssetBundleManifest_CUSTOM_GetDirectDependencies),
        NORVO_ICALL("NorvoEngine.AssetBundleManifest::GetAllDependencies",
                    AssetBundleManifest_CUSTOM_GetAllDependencies),
    };
    bindings::RegisterICalls(calls);
}
