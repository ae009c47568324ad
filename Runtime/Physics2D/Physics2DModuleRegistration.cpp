// The 2D physics module's entries in the module lists: its 27 classes in
// the module's order, and the manager behind IPhysics2D.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Physics2D/Physics2DBindings.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

// Defined by the classes' own units.
void RegisterClass_Rigidbody2D();
void RegisterClass_Collider2D();
void RegisterClass_CircleCollider2D();
void RegisterClass_PolygonCollider2D();
void RegisterClass_BoxCollider2D();
void RegisterClass_EdgeCollider2D();
void RegisterClass_Joint2D();
void RegisterClass_AnchoredJoint2D();
void RegisterClass_DistanceJoint2D();
void RegisterClass_FrictionJoint2D();
void RegisterClass_HingeJoint2D();
void RegisterClass_RelativeJoint2D();
void RegisterClass_SliderJoint2D();
void RegisterClass_SpringJoint2D();
void RegisterClass_TargetJoint2D();
void RegisterClass_FixedJoint2D();
void RegisterClass_WheelJoint2D();
void RegisterClass_PhysicsUpdateBehaviour2D();
void RegisterClass_ConstantForce2D();
void RegisterClass_Effector2D();
void RegisterClass_AreaEffector2D();
void RegisterClass_BuoyancyEffector2D();
void RegisterClass_PointEffector2D();
void RegisterClass_PlatformEffector2D();
void RegisterClass_SurfaceEffector2D();

namespace
{
    Physics2DManager* s_Physics2DModuleManager = nullptr;
}

void RegisterModuleClasses_Physics2D(ClassRegistrationContext& context)
{
    RegisterClass_Physics2DSettings();
    ValidateRegisteredClassID(context, 19, "Physics2DSettings");
    RegisterClass_Rigidbody2D();
    ValidateRegisteredClassID(context, 50, "Rigidbody2D");
    RegisterClass_PhysicsMaterial2D();
    ValidateRegisteredClassID(context, 62, "PhysicsMaterial2D");
    RegisterClass_Collider2D();
    ValidateRegisteredClassID(context, 53, "Collider2D");
    RegisterClass_CircleCollider2D();
    ValidateRegisteredClassID(context, 58, "CircleCollider2D");
    RegisterClass_PolygonCollider2D();
    ValidateRegisteredClassID(context, 60, "PolygonCollider2D");
    RegisterClass_BoxCollider2D();
    ValidateRegisteredClassID(context, 61, "BoxCollider2D");
    RegisterClass_EdgeCollider2D();
    ValidateRegisteredClassID(context, 68, "EdgeCollider2D");
    RegisterClass_Joint2D();
    ValidateRegisteredClassID(context, 230, "Joint2D");
    RegisterClass_AnchoredJoint2D();
    ValidateRegisteredClassID(context, 229, "AnchoredJoint2D");
    RegisterClass_DistanceJoint2D();
    ValidateRegisteredClassID(context, 232, "DistanceJoint2D");
    RegisterClass_FrictionJoint2D();
    ValidateRegisteredClassID(context, 256, "FrictionJoint2D");
    RegisterClass_HingeJoint2D();
    ValidateRegisteredClassID(context, 233, "HingeJoint2D");
    RegisterClass_RelativeJoint2D();
    ValidateRegisteredClassID(context, 254, "RelativeJoint2D");
    RegisterClass_SliderJoint2D();
    ValidateRegisteredClassID(context, 234, "SliderJoint2D");
    RegisterClass_SpringJoint2D();
    ValidateRegisteredClassID(context, 231, "SpringJoint2D");
    RegisterClass_TargetJoint2D();
    ValidateRegisteredClassID(context, 257, "TargetJoint2D");
    RegisterClass_FixedJoint2D();
    ValidateRegisteredClassID(context, 255, "FixedJoint2D");
    RegisterClass_WheelJoint2D();
    ValidateRegisteredClassID(context, 235, "WheelJoint2D");
    RegisterClass_PhysicsUpdateBehaviour2D();
    ValidateRegisteredClassID(context, 246, "PhysicsUpdateBehaviour2D");
    RegisterClass_ConstantForce2D();
    ValidateRegisteredClassID(context, 247, "ConstantForce2D");
    RegisterClass_Effector2D();
    ValidateRegisteredClassID(context, 248, "Effector2D");
    RegisterClass_AreaEffector2D();
    ValidateRegisteredClassID(context, 249, "AreaEffector2D");
    RegisterClass_BuoyancyEffector2D();
    ValidateRegisteredClassID(context, 253, "BuoyancyEffector2D");
    RegisterClass_PointEffector2D();
    ValidateRegisteredClassID(context, 250, "PointEffector2D");
    RegisterClass_PlatformEffector2D();
    ValidateRegisteredClassID(context, 251, "PlatformEffector2D");
    RegisterClass_SurfaceEffector2D();
    ValidateRegisteredClassID(context, 252, "SurfaceEffector2D");
}

void RegisterModuleICalls_Physics2D()
{
    ExportPhysics2DBindings();
}

void InitializeModule_Physics2D()
{
    if (s_Physics2DModuleManager != nullptr)
        return;
    s_Physics2DModuleManager = NORVO_NEW_AS_ROOT(Physics2DManager, kMemPhysics2D, "Physics2DInterface", "Physics2DManager");
    SetIPhysics2D(s_Physics2DModuleManager);
    SetPhysicsManager2D(s_Physics2DModuleManager);
}

void CleanupModule_Physics2D()
{
    if (s_Physics2DModuleManager != nullptr)
    {
        SetPhysicsManager2D(nullptr);
        NORVO_DELETE(s_Physics2DModuleManager, kMemPhysics2D);
    }
    SetIPhysics2D(nullptr);
}
