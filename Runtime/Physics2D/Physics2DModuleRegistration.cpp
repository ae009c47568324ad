// The 2D physics module's entries in the module lists: its 27 classes in
// the module's order, and the manager behind IPhysics2D.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Physics2D/Physics2DBindings.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
    Physics2DManager* s_Physics2DModuleManager = nullptr;
}

void RegisterModuleClasses_Physics2D(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, Physics2DSettings);
    NORVO_MODULE_CLASS_ID(context, Rigidbody2D, 50);
    NORVO_MODULE_CLASS(context, PhysicsMaterial2D);
    NORVO_MODULE_CLASS_ID(context, Collider2D, 53);
    NORVO_MODULE_CLASS_ID(context, CircleCollider2D, 58);
    NORVO_MODULE_CLASS_ID(context, PolygonCollider2D, 60);
    NORVO_MODULE_CLASS_ID(context, BoxCollider2D, 61);
    NORVO_MODULE_CLASS_ID(context, EdgeCollider2D, 68);
    NORVO_MODULE_CLASS_ID(context, Joint2D, 230);
    NORVO_MODULE_CLASS_ID(context, AnchoredJoint2D, 229);
    NORVO_MODULE_CLASS_ID(context, DistanceJoint2D, 232);
    NORVO_MODULE_CLASS_ID(context, FrictionJoint2D, 256);
    NORVO_MODULE_CLASS_ID(context, HingeJoint2D, 233);
    NORVO_MODULE_CLASS_ID(context, RelativeJoint2D, 254);
    NORVO_MODULE_CLASS_ID(context, SliderJoint2D, 234);
    NORVO_MODULE_CLASS_ID(context, SpringJoint2D, 231);
    NORVO_MODULE_CLASS_ID(context, TargetJoint2D, 257);
    NORVO_MODULE_CLASS_ID(context, FixedJoint2D, 255);
    NORVO_MODULE_CLASS_ID(context, WheelJoint2D, 235);
    NORVO_MODULE_CLASS_ID(context, PhysicsUpdateBehaviour2D, 246);
    NORVO_MODULE_CLASS_ID(context, ConstantForce2D, 247);
    NORVO_MODULE_CLASS_ID(context, Effector2D, 248);
    NORVO_MODULE_CLASS_ID(context, AreaEffector2D, 249);
    NORVO_MODULE_CLASS_ID(context, BuoyancyEffector2D, 253);
    NORVO_MODULE_CLASS_ID(context, PointEffector2D, 250);
    NORVO_MODULE_CLASS_ID(context, PlatformEffector2D, 251);
    NORVO_MODULE_CLASS_ID(context, SurfaceEffector2D, 252);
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
