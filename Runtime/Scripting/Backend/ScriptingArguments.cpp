/*
 * Collects the arguments of one managed call in the pointer array that mono_runtime_invoke reads.
 * Small values are stored in a slot of the list and passed by address; strings, objects and arrays
 * are passed as the reference itself, and structs by the caller's address. The kind recorded
 * beside each pointer lets CheckArgumentsAgainstMethod judge the list before a call. One index
 * serves slots, pointers and kinds alike, so it moves on only after an argument is written.
 */
#include "Runtime/Scripting/Backend/ScriptingArguments.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

ScriptingArguments::ScriptingArguments()
{
    std::memset(valueSlots, 0, sizeof(valueSlots));
    std::memset(argumentPointers, 0, sizeof(argumentPointers));
    std::memset(argumentKinds, 0, sizeof(argumentKinds));
    argumentCount = 0;
}

// Only tests for room and changes nothing. The Add methods must ask before they touch index
// argumentCount, as the arrays end at ten.
bool ScriptingArguments::Reserve()
{
    return argumentCount < kMaxArgs;
}

void ScriptingArguments::AddValueSlot(ArgType type)
{
    argumentPointers[argumentCount] = &valueSlots[argumentCount];
    argumentKinds[argumentCount] = type;
    ++argumentCount;
}

void ScriptingArguments::AddBoolean(bool value)
{
    if (!Reserve())
        return;
    // Zeroing all eight bytes first leaves no remains around the one-byte value.
    valueSlots[argumentCount].int64 = 0;
    valueSlots[argumentCount].boolean = value ? 1 : 0;
    AddValueSlot(kArgBoolean);
}

void ScriptingArguments::AddInt(int value)
{
    if (!Reserve())
        return;
    valueSlots[argumentCount].int64 = 0;
    valueSlots[argumentCount].int32 = value;
    AddValueSlot(kArgInt);
}

void ScriptingArguments::AddFloat(float value)
{
    if (!Reserve())
        return;
    valueSlots[argumentCount].int64 = 0;
    valueSlots[argumentCount].float32 = value;
    AddValueSlot(kArgFloat);
}

void ScriptingArguments::AddEnum(int value)
{
    if (!Reserve())
        return;
    valueSlots[argumentCount].int64 = 0;
    valueSlots[argumentCount].int32 = value;
    AddValueSlot(kArgEnum);
}

void ScriptingArguments::AddInt64(long long value)
{
    if (!Reserve())
        return;
    valueSlots[argumentCount].int64 = value;
    AddValueSlot(kArgInt64);
}

void ScriptingArguments::AddIntPtr(void* value)
{
    if (!Reserve())
        return;
    valueSlots[argumentCount].pointer = value;
    AddValueSlot(kArgIntPtr);
}

void ScriptingArguments::AddString(const char* utf8)
{
    if (!Reserve())
        return;
    // The managed string goes in directly and no value slot is written, so only GetStringAt reads
    // it back.
    argumentPointers[argumentCount] = scripting_string_new(utf8);
    argumentKinds[argumentCount++] = kArgString;
}

void ScriptingArguments::AddString(const std::string& utf8)
{
    AddString(utf8.c_str());
}

void ScriptingArguments::AddObject(MonoObject* object)
{
    if (!Reserve())
        return;
    argumentPointers[argumentCount] = object;
    argumentKinds[argumentCount++] = kArgObject;
}

void ScriptingArguments::AddStruct(void* value)
{
    if (!Reserve())
        return;
    // Only the address is kept: the struct has to stay alive and in place until the call is done.
    argumentPointers[argumentCount] = value;
    argumentKinds[argumentCount++] = kArgStruct;
}

void ScriptingArguments::AddArray(MonoArray* array)
{
    if (!Reserve())
        return;
    argumentPointers[argumentCount] = array;
    argumentKinds[argumentCount++] = kArgArray;
}

// The getters check neither kind nor range; a caller asks GetTypeAt and GetCount first.
bool ScriptingArguments::GetBooleanAt(int index) const { return valueSlots[index].boolean == 1; }
int ScriptingArguments::GetIntAt(int index) const { return valueSlots[index].int32; }
long long ScriptingArguments::GetInt64At(int index) const { return valueSlots[index].int64; }
float ScriptingArguments::GetFloatAt(int index) const { return valueSlots[index].float32; }
void* ScriptingArguments::GetIntPtrAt(int index) const { return valueSlots[index].pointer; }
MonoString* ScriptingArguments::GetStringAt(int index) const { return static_cast<MonoString*>(argumentPointers[index]); }
MonoObject* ScriptingArguments::GetObjectAt(int index) const { return static_cast<MonoObject*>(argumentPointers[index]); }
int ScriptingArguments::GetTypeAt(int index) const { return argumentKinds[index]; }

int ScriptingArguments::AdjustArgumentsToMatchMethod(const ScriptingMethodMono& method)
{
    int parameterCount = scripting_method_get_argument_count(method);
    // Only shortens the list. Two arguments for one parameter become one, while one argument for
    // two parameters stays one and the returned 2 shows the gap.
    if (argumentCount > parameterCount)
        argumentCount = parameterCount;
    return parameterCount;
}

bool ScriptingArguments::CheckArgumentsAgainstMethod(const ScriptingMethodMono& method) const
{
    if (argumentCount != scripting_method_get_argument_count(method))
        return false;
    for (int i = 0; i < argumentCount; ++i)
    {
        // Only the object kind is compared; other kinds count towards the number, but matching
        // their types is left to the caller.
        if (argumentKinds[i] != kArgObject)
            continue;
        MonoClass* parameterClass = mono_class_from_mono_type(scripting_method_get_nth_argumenttype(method, i));
        // A value parameter is read where its argument points: an object
        // there (a boxed value too) would be read as the value's bytes.
        if (mono_class_is_valuetype(parameterClass))
            return false;
        MonoObject* object = GetObjectAt(i);
        // The value-type test comes first, so null reaches this point only for a reference
        // parameter.
        if (object == nullptr)
            continue;
        if (!mono_class_is_subclass_of(mono_object_get_class(object), parameterClass, false))
            return false;
    }
    return true;
}
