#pragma once
// The runtime's opaque handles, declared as its own headers declare them so
// both may be included, and the method value passed around the engine.
#include <cstdint>

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
typedef struct _MonoArray MonoArray;
typedef struct _MonoString MonoString;
typedef struct _MonoException MonoException;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoType MonoType;
typedef struct _MonoImage MonoImage;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoThread MonoThread;
typedef struct _MonoMethod MonoMethod;

typedef uint32_t ScriptingGCHandle;

struct ScriptingMethodMono
{
    MonoMethod* monoMethod;
    bool isInstance;

    static const ScriptingMethodMono Null;

    bool IsNull() const { return monoMethod == nullptr; }
    bool operator==(const ScriptingMethodMono& other) const { return monoMethod == other.monoMethod; }
    bool operator!=(const ScriptingMethodMono& other) const { return monoMethod != other.monoMethod; }
};

inline const ScriptingMethodMono ScriptingMethodMono::Null = {nullptr, false};
