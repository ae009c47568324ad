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

// Declares and calls the RegisterClass_<Name> that the class's own unit
// defines. The core list uses it alone, as it includes no class headers.
#define NORVO_REGISTER_CLASS(Name)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        void RegisterClass_##Name();                                                                                   \
        RegisterClass_##Name();                                                                                        \
    } while (0)

// A module's registration of one class, whose header the module includes:
// registers it and validates the class's own ID. The _IN form is for a
// class in a namespace, whose header declares its RegisterClass_<Name>.
#define NORVO_MODULE_CLASS(context, Name)                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        NORVO_REGISTER_CLASS(Name);                                                                                    \
        ValidateRegisteredClassID(context, Name::kClassID, #Name);                                                     \
    } while (0)
#define NORVO_MODULE_CLASS_IN(context, Namespace, Name)                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        Namespace::RegisterClass_##Name();                                                                             \
        ValidateRegisteredClassID(context, Namespace::Name::kClassID, #Name);                                          \
    } while (0)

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
