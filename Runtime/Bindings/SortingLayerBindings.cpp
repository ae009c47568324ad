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
    // One unit name serves both the hand-written calls, through SortingLayerSite, and the template
    // rows of the table, so the two kinds report the same unit.
    constexpr char kSortingLayerUnit[] = NORVO_BINDINGS_UNIT("SortingLayer");
    BindingSite SortingLayerSite(int line)
    {
        return BindingSite{kSortingLayerUnit, line};
    }

    // Element i of the result is the unique ID of the layer at position i. The order of the array
    // therefore carries the layer order, and sorting it would lose that.
    MonoArray* SortingLayer_CUSTOM_GetSortingLayerIDsInternal()
    {
        CheckMainThread("GetSortingLayerIDsInternal", SortingLayerSite(__LINE__));
        const TagManager& tags = GetTagManager();
        // The IDs are gathered first so that the script array can be allocated once, at its final
        // length.
        dynamic_array<int> ids(kMemTempAlloc);
        const int count = tags.GetSortingLayerCount();
        for (int i = 0; i < count; ++i)
            ids.push_back(tags.GetSortingLayerUniqueID(i));
        MonoArray* array = scripting_array_new(mono_get_int32_class(), sizeof(int), uint32_t(ids.size()));
        // The elements are plain ints, so they can be written straight into the array's storage.
        // Object references, as in the bones array, have to go through the element setter instead.
        for (size_t i = 0; i < ids.size(); ++i)
            *static_cast<int*>(scripting_array_element_ptr(array, uint32_t(i), sizeof(int))) = ids[i];
        return array;
    }

    // Returns the layer's value, not its unique ID; NameToID below gives the ID for the same name.
    // An unknown name isn't treated apart here: the tag manager's answer is passed on as it is.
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

    // Makes a new script string on each call from the name the tag manager finds for the ID.
    MonoString* SortingLayer_CUSTOM_IDToName(int id)
    {
        CheckMainThread("IDToName", SortingLayerSite(__LINE__));
        return scripting_string_new(GetTagManager().GetSortingLayerNameFromUniqueID(id).c_str());
    }

    // These script methods have no self. The Invoke rows therefore name GetTagManager as a second
    // argument, which supplies the object that the member function is called on.
    const ICallEntry s_SortingLayerICalls[] = {
        NORVO_ICALL("NorvoEngine.SortingLayer::GetSortingLayerIDsInternal",
                    SortingLayer_CUSTOM_GetSortingLayerIDsInternal),
        NORVO_ICALL_OF_AT("NorvoEngine.SortingLayer::GetLayerValueFromID", kSortingLayerUnit,
                          Invoke<&TagManager::GetSortingLayerValueFromUniqueID, &GetTagManager>),
        NORVO_ICALL("NorvoEngine.SortingLayer::GetLayerValueFromName", SortingLayer_CUSTOM_GetLayerValueFromName),
        NORVO_ICALL("NorvoEngine.SortingLayer::NameToID", SortingLayer_CUSTOM_NameToID),
        NORVO_ICALL("NorvoEngine.SortingLayer::IDToName", SortingLayer_CUSTOM_IDToName),
        NORVO_ICALL_OF_AT("NorvoEngine.SortingLayer::IsValid", kSortingLayerUnit,
                          Invoke<&TagManager::IsSortingLayerUniqueIDValid, &GetTagManager>),
    };
}

// The table has internal linkage, so this function is the way for other code to get these calls
// registered.
void ExportSortingLayerBindings()
{
    RegisterICalls(s_SortingLayerICalls);
}
