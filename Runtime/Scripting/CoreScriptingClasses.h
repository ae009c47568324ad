#pragma once
// The managed classes and methods of the engine assembly that native code
// uses, looked up once when that assembly is loaded: what exception logging,
// the wrapper layout, the script class caches and coroutines need.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct CoreScriptingClasses
{
    MonoClass* object;
    MonoClass* monoBehaviour;
    MonoClass* scriptableObject;
    MonoClass* stateMachineBehaviour;
    MonoClass* sharedBetweenAnimatorsAttribute;
    MonoClass* rpc;
    MonoClass* bitStream;
    MonoClass* networkMessageInfo;
    MonoClass* renderTexture;
    MonoClass* stackTraceUtility;
    ScriptingMethodMono stackTraceUtility_PostprocessStacktrace;
    ScriptingMethodMono stackTraceUtility_ExtractStringFromExceptionInternal;
    ScriptingMethodMono stackTraceUtility_SetProjectFolder;

    // Coroutines and the values they yield. WWW stays null until the engine
    // assembly defines it.
    MonoClass* component;
    MonoClass* coroutine;
    MonoClass* waitForSeconds;
    MonoClass* waitForFixedUpdate;
    MonoClass* waitForEndOfFrame;
    MonoClass* www;
    MonoClass* asyncOperation;
    ScriptingMethodMono setupCoroutine_InvokeMember;
    // Byte offsets of the first fields read natively, resolved by name; -1
    // when the class or field is missing.
    int coroutinePtrOffset;
    int waitForSecondsOffset;
    int asyncOperationPtrOffset;
    int wwwPtrOffset;
};

// Looks the members up in the engine image (the script manager's assembly
// slot 0) and resolves the wrapper layout. Null clears.
void SetupCoreScriptingClasses(MonoImage* engineImage);
void ClearCoreScriptingClasses();
// Whether the engine assembly is loaded (the script manager exists).
bool HasCoreScriptingClasses();
const CoreScriptingClasses& GetCoreScriptingClasses();
// The first image of the script manager's assembly list; null before load.
MonoImage* GetEngineAssemblyImage();
