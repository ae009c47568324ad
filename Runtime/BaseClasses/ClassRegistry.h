#pragma once
// Start-up registration of classes: each class stores its hooks by class ID
// (RegisterClass_<Name> functions), then Object::InitializeAllClasses runs
// the register hooks and builds the derived-class bit table.
#include "Runtime/BaseClasses/ObjectDefines.h"

typedef void RegisterClassCallback();

struct RegisterClassCallbackStruct
{
    RegisterClassCallback* registerClass;
    RegisterClassCallback* initializeClass;
    RegisterClassCallback* postInitializeClass;
    RegisterClassCallback* cleanupClass;
};

// Any hook may be null. A class ID whose entry already holds a hook logs an
// error, and the later hooks replace the earlier ones.
void RegisterInitializeClassCallback(ClassIDType classID, RegisterClassCallback* registerCallback,
                                     RegisterClassCallback* initializeCallback, RegisterClassCallback* postInitializeCallback,
                                     RegisterClassCallback* cleanupCallback);

// Handed to each module's class registration; the player keeps nothing in it.
struct ClassRegistrationContext
{
};

// Does nothing in the player.
void ValidateRegisteredClassID(ClassRegistrationContext& context, ClassIDType classID, const char* name);
