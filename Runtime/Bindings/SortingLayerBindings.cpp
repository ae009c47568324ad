// The internal calls of NorvoEngine.SortingLayer: queries on the tag
// manager's sorting layers by unique ID, name and position.
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <mono/metadata/appdomain.h>

using namespace bindings;

namespace
{
    BindingSite SortingLayerSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("SortingLayer"), line};
    }

    template<auto Member>
    using TagInvoke = Invoke<Member, &GetTagManager>;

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

#define SORTINGLAYER_ENTRY(member, function) NORVO_ICALL("NorvoEngine.SortingLayer::" member, function)
#define SORTINGLAYER_ROW(member, call)                                                                                 \
    NORVO_ICALL_OF_AT("NorvoEngine.SortingLayer::" member, NORVO_BINDINGS_UNIT("SortingLayer"), call)
    const ICallEntry s_SortingLayerICalls[] = {
        SORTINGLAYER_ENTRY("GetSortingLayerIDsInternal", SortingLayer_CUSTOM_GetSortingLayerIDsInternal),
        SORTINGLAYER_ROW("GetLayerValueFromID", TagInvoke<&TagManager::GetSortingLayerValueFromUniqueID>),
        SORTINGLAYER_ENTRY("GetLayerValueFromName", SortingLayer_CUSTOM_GetLayerValueFromName),
        SORTINGLAYER_ENTRY("NameToID", SortingLayer_CUSTOM_NameToID),
        SORTINGLAYER_ENTRY("IDToName", SortingLayer_CUSTOM_IDToName),
        SORTINGLAYER_ROW("IsValid", TagInvoke<&TagManager::IsSortingLayerUniqueIDValid>),
    };
#undef SORTINGLAYER_ENTRY
#undef SORTINGLAYER_ROW
}

void ExportSortingLayerBindings()
{
    RegisterICalls(s_SortingLayerICalls);
}
