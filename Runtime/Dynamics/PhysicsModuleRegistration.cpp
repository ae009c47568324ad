// The physics module's entries in the module lists.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Modules/StaticModules.h"

// Defined by the classes' own units.
void RegisterClass_Rigidbody();
void RegisterClass_PhysicsManager();
void RegisterClass_Collider();
void RegisterClass_Joint();
void RegisterClass_HingeJoint();
void RegisterClass_MeshCollider();
void RegisterClass_BoxCollider();
void RegisterClass_ConstantForce();
void RegisterClass_PhysicMaterial();
void RegisterClass_SphereCollider();
void RegisterClass_CapsuleCollider();
void RegisterClass_FixedJoint();
void RegisterClass_CharacterController();
void RegisterClass_CharacterJoint();
void RegisterClass_SpringJoint();
void RegisterClass_WheelCollider();
void RegisterClass_ConfigurableJoint();
void RegisterClass_Cloth();

void RegisterModuleClasses_Physics(ClassRegistrationContext& context)
{
    RegisterClass_Rigidbody();
    ValidateRegisteredClassID(context, 54, "Rigidbody");
    RegisterClass_PhysicsManager();
    ValidateRegisteredClassID(context, 55, "PhysicsManager");
    RegisterClass_Collider();
    ValidateRegisteredClassID(context, 56, "Collider");
    RegisterClass_Joint();
    ValidateRegisteredClassID(context, 57, "Joint");
    RegisterClass_HingeJoint();
    ValidateRegisteredClassID(context, 59, "HingeJoint");
    RegisterClass_MeshCollider();
    ValidateRegisteredClassID(context, 64, "MeshCollider");
    RegisterClass_BoxCollider();
    ValidateRegisteredClassID(context, 65, "BoxCollider");
    RegisterClass_ConstantForce();
    ValidateRegisteredClassID(context, 75, "ConstantForce");
    RegisterClass_PhysicMaterial();
    ValidateRegisteredClassID(context, 134, "PhysicMaterial");
    RegisterClass_SphereCollider();
    ValidateRegisteredClassID(context, 135, "SphereCollider");
    RegisterClass_CapsuleCollider();
    ValidateRegisteredClassID(context, 136, "CapsuleCollider");
    RegisterClass_FixedJoint();
    ValidateRegisteredClassID(context, 138, "FixedJoint");
    RegisterClass_CharacterController();
    ValidateRegisteredClassID(context, 143, "CharacterController");
    RegisterClass_CharacterJoint();
    ValidateRegisteredClassID(context, 144, "CharacterJoint");
    RegisterClass_SpringJoint();
    ValidateRegisteredClassID(context, 145, "SpringJoint");
    RegisterClass_WheelCollider();
    ValidateRegisteredClassID(context, 146, "WheelCollider");
    RegisterClass_ConfigurableJoint();
    ValidateRegisteredClassID(context, 153, "ConfigurableJoint");
    RegisterClass_Cloth();
    ValidateRegisteredClassID(context, 183, "Cloth");
}

void RegisterModuleICalls_Physics()
{
    ExportDynamicsBindings();
}

void InitializeModule_Physics()
{
    CreatePhysicsServices();
    InitializePhysicsModule();
    InstallDynamicsScriptSupport();
}

void CleanupModule_Physics()
{
    UninstallDynamicsScriptSupport();
    CleanupPhysicsModule();
    DestroyPhysicsServices();
}
