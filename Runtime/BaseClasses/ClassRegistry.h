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

// A module's registration of one class: declares and calls its
// RegisterClass_<Name>, then validates the ID. The plain form takes the ID
// from the class, whose header the module must reach; the _ID form takes a
// literal for a class defined in a library the module does not include.
#define NORVO_MODULE_CLASS_ID(context, Name, classID) \
    do                                                \
    {                                                 \
        void RegisterClass_##Name();                  \
        RegisterClass_##Name();                       \
        ValidateRegisteredClassID(context, classID, #Name); \
    } while (0)
#define NORVO_MODULE_CLASS(context, Name) NORVO_MODULE_CLASS_ID(context, Name, Name::kClassID)

// The body of RegisterClass_<Name> for a class with only a RegisterClass
// hook, and for one that also has InitializeClass and CleanupClass.
#define NORVO_DEFINE_CLASS_REGISTRATION(Name) \
    void RegisterClass_##Name() { RegisterInitializeClassCallback(Name::kClassID, &Name::RegisterClass, nullptr, nullptr, nullptr); }
#define NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Name)                                                                  \
    void RegisterClass_##Name()                                                                                          \
    {                                                                                                                    \
        RegisterInitializeClassCallback(Name::kClassID, &Name::RegisterClass, &Name::InitializeClass, nullptr,          \
                                        &Name::CleanupClass);                                                            \
    }
