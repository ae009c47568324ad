// The physics module's entries in the module lists.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Modules/StaticModules.h"

// Lists the base classes Collider and Joint next to the concrete ones. A new physics class needs
// its own line here and its header above.
void RegisterModuleClasses_Physics(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, Rigidbody);
    NORVO_MODULE_CLASS(context, PhysicsManager);
    NORVO_MODULE_CLASS(context, Collider);
    NORVO_MODULE_CLASS(context, Joint);
    NORVO_MODULE_CLASS(context, HingeJoint);
    NORVO_MODULE_CLASS(context, MeshCollider);
    NORVO_MODULE_CLASS(context, BoxCollider);
    NORVO_MODULE_CLASS(context, ConstantForce);
    NORVO_MODULE_CLASS(context, PhysicMaterial);
    NORVO_MODULE_CLASS(context, SphereCollider);
    NORVO_MODULE_CLASS(context, CapsuleCollider);
    NORVO_MODULE_CLASS(context, FixedJoint);
    NORVO_MODULE_CLASS(context, CharacterController);
    NORVO_MODULE_CLASS(context, CharacterJoint);
    NORVO_MODULE_CLASS(context, SpringJoint);
    NORVO_MODULE_CLASS(context, WheelCollider);
    NORVO_MODULE_CLASS(context, ConfigurableJoint);
    NORVO_MODULE_CLASS(context, Cloth);
}

// The script side has its own step, apart from the classes, and hands all of it to the dynamics
// bindings.
void RegisterModuleICalls_Physics()
{
    ExportDynamicsBindings();
}

// Starts from the bottom up: the world's services, then the module object that the engine calls,
// then the script support on top.
void InitializeModule_Physics()
{
    // The result is not checked, so a failure does not stop startup: the module and the script
    // support are still set up, and code that needs the scene has to cope with a null one.
    CreatePhysicsServices();
    InitializePhysicsModule();
    InstallDynamicsScriptSupport();
}

// Undoes the startup in reverse order, so each layer is gone before the one it was set up on, and
// the services go last.
void CleanupModule_Physics()
{
    UninstallDynamicsScriptSupport();
    CleanupPhysicsModule();
    DestroyPhysicsServices();
}
