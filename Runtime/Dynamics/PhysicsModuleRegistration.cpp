// The physics module's entries in the module lists.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Modules/StaticModules.h"

void RegisterModuleClasses_Physics(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS_ID(context, Rigidbody, 54);
    NORVO_MODULE_CLASS_ID(context, PhysicsManager, 55);
    NORVO_MODULE_CLASS_ID(context, Collider, 56);
    NORVO_MODULE_CLASS_ID(context, Joint, 57);
    NORVO_MODULE_CLASS_ID(context, HingeJoint, 59);
    NORVO_MODULE_CLASS_ID(context, MeshCollider, 64);
    NORVO_MODULE_CLASS_ID(context, BoxCollider, 65);
    NORVO_MODULE_CLASS_ID(context, ConstantForce, 75);
    NORVO_MODULE_CLASS_ID(context, PhysicMaterial, 134);
    NORVO_MODULE_CLASS_ID(context, SphereCollider, 135);
    NORVO_MODULE_CLASS_ID(context, CapsuleCollider, 136);
    NORVO_MODULE_CLASS_ID(context, FixedJoint, 138);
    NORVO_MODULE_CLASS_ID(context, CharacterController, 143);
    NORVO_MODULE_CLASS_ID(context, CharacterJoint, 144);
    NORVO_MODULE_CLASS_ID(context, SpringJoint, 145);
    NORVO_MODULE_CLASS_ID(context, WheelCollider, 146);
    NORVO_MODULE_CLASS_ID(context, ConfigurableJoint, 153);
    NORVO_MODULE_CLASS_ID(context, Cloth, 183);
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
