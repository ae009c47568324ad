#pragma once
// Up to ten typed arguments of a managed call, laid out as the runtime takes
// them. Value arguments point into the list's own slots, so a list is used
// where it was filled and never copied.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstdint>
#include <string>

class ScriptingArguments
{
public:
    enum { kMaxArgs = 10 };
    enum ArgType
    {
        kArgBoolean = 0,
        kArgInt = 1,
        kArgFloat = 2,
        kArgString = 3,
        kArgObject = 4,
        kArgStruct = 5,
        kArgArray = 6,
        kArgEnum = 7,
        kArgInt64 = 8,
        kArgIntPtr = 9
    };

    ScriptingArguments();
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    // An argument beyond the tenth is dropped.
    void AddBoolean(bool value);
    void AddInt(int value);
    void AddFloat(float value);
    void AddString(const char* utf8);
    void AddString(const std::string& utf8);
    void AddObject(MonoObject* object);
    void AddStruct(void* value);
    void AddArray(MonoArray* array);
    void AddEnum(int value);
    void AddInt64(long long value);
    void AddIntPtr(void* value);

    bool GetBooleanAt(int index) const;
    int GetIntAt(int index) const;
    long long GetInt64At(int index) const;
    float GetFloatAt(int index) const;
    void* GetIntPtrAt(int index) const;
    MonoString* GetStringAt(int index) const;
    MonoObject* GetObjectAt(int index) const;
    int GetTypeAt(int index) const;
    int GetCount() const { return argumentCount; }

    void** InMonoFormat() { return argumentPointers; }
    // Drops arguments beyond the method's parameter count; returns that count.
    int AdjustArgumentsToMatchMethod(const ScriptingMethodMono& method);
    // The count must match; object arguments must be of the parameter's class
    // or derived from it. A null object fits any reference parameter.
    bool CheckArgumentsAgainstMethod(const ScriptingMethodMono& method) const;

private:
    bool Reserve();
    void AddValueSlot(ArgType type);

    union ValueSlot
    {
        uint8_t boolean;
        int32_t int32;
        float float32;
        int64_t int64;
        void* pointer;
    };

    ValueSlot valueSlots[kMaxArgs];
    void* argumentPointers[kMaxArgs];
    int32_t argumentKinds[kMaxArgs];
    int32_t argumentCount;
};
