#pragma once
// The parameter calls of the animator and controller playable script APIs,
// by name or by hash. Results other than success and the one the caller
// answers with go to the target's validation, which warns and raises
// nothing. The target is looked up again before the report: the call may
// have freed it, and then the lookup raises instead.
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <string>

namespace animatorcalls
{
// lookup(self) gives the target or raises; hash is the name's hash.
template<class Lookup, class Operation>
int ByName(Lookup lookup, MonoObject* self, MonoString* name, int hash, Operation operation, int answered = kGetSetSuccess)
{
    const int result = operation(lookup(self), hash);
    if (result != kGetSetSuccess && result != answered)
    {
        // The name's text only on this path.
        lookup(self).ValidateParameterString(result, name != nullptr ? scripting_cpp_string_for(name) : std::string());
    }
    return result;
}

template<class Lookup, class Operation>
int ByID(Lookup lookup, MonoObject* self, int id, Operation operation, int answered = kGetSetSuccess)
{
    const int result = operation(lookup(self), id);
    if (result != kGetSetSuccess && result != answered)
        lookup(self).ValidateParameterID(result, id);
    return result;
}
} // namespace animatorcalls
