// The internal calls of NorvoEngine.SortingLayer: queries on the tag
// manager's sorting layers by unique ID, name and position.
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <mono/metadata/appdomain.h>

using namespace bindings;

namespace
{
    BindingSite SortingLayerSite(int line) { return BindingSite{"artifacts/generated/common/runtime/SortingLayerBindings.gen", line}; }

    MonoArray* SortingLayer_CUSTOM_GetSortingLayerIDsInternal()
    {
        CheckMainThread("GetSortingLayerIDsInternal", SortingLayerSite(__LINE__));
        const TagManager& tags = GetTagManager();
        dynamic_array<int> ids(kMemTempAlloc);
        const int count = tags.GetSortingLayerCount();
        for (int i = 0; i < count; ++i)
            ids.push_back(tags.GetSortingLayerUniqueID(i));
        MonoArray* array = scripting_array_new(mono_get_int32_class(), sizeof(int), uint32_t(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            *static_cast<int*>(scripting_array_element_ptr(array, uint32_t(i), sizeof(int))) = ids[i];
        return array;
    }

    int SortingLayer_CUSTOM_GetLayerValueFromID(int id)
    {
        CheckMainThread("GetLayerValueFromID", SortingLayerSite(__LINE__));
        return GetTagManager().GetSortingLayerValueFromUniqueID(id);
    }

    int SortingLayer_CUSTOM_GetLayerValueFromName(MonoString* name)
    {
        CheckMainThread("GetLayerValueFromName", SortingLayerSite(__LINE__));
        return GetTagManager().GetSortingLayerValueFromName(NorvoStr(Utf8(name)));
    }

    int SortingLayer_CUSTOM_NameToID(MonoString* name)
    {
        CheckMainThread("NameToID", SortingLayerSite(__LINE__));
        return GetTagManager().GetSortingLayerUniqueIDFromName(NorvoStr(Utf8(name)));
    }

    MonoString* SortingLayer_CUSTOM_IDToName(int id)
    {
        CheckMainThread("IDToName", SortingLayerSite(__LINE__));
        return scripting_string_new(GetTagManager().GetSortingLayerNameFromUniqueID(id).c_str());
    }

    unsigned char SortingLayer_CUSTOM_IsValid(int id)
    {
        CheckMainThread("IsValid", SortingLayerSite(__LINE__));
        return ToBool(GetTagManager().IsSortingLayerUniqueIDValid(id));
    }
}

void ExportSortingLayerBindings()
{
    scripting_add_internal_call("NorvoEngine.SortingLayer::GetSortingLayerIDsInternal",
                                reinterpret_cast<const void*>(&SortingLayer_CUSTOM_GetSortingLayerIDsInternal));
    scripting_add_internal_call("NorvoEngine.SortingLayer::GetLayerValueFromID", reinterpret_cast<const void*>(&SortingLayer_CUSTOM_GetLayerValueFromID));
    scripting_add_internal_call("NorvoEngine.SortingLayer::GetLayerValueFromName",
                                reinterpret_cast<const void*>(&SortingLayer_CUSTOM_GetLayerValueFromName));
    scripting_add_internal_call("NorvoEngine.SortingLayer::NameToID", reinterpret_cast<const void*>(&SortingLayer_CUSTOM_NameToID));
    scripting_add_internal_call("NorvoEngine.SortingLayer::IDToName", reinterpret_cast<const void*>(&SortingLayer_CUSTOM_IDToName));
    scripting_add_internal_call("NorvoEngine.SortingLayer::IsValid", reinterpret_cast<const void*>(&SortingLayer_CUSTOM_IsValid));
}
