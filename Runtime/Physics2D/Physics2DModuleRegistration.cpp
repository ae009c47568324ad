// The 2D physics module's entries in the module lists: its 27 classes in
// the module's order, and the manager behind IPhysics2D.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DBindings.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsUpdateBehaviour2D.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "Runtime/Physics2D/TargetJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"

namespace
{
    // Null means there is no manager to clean up; start-up creates one only in that state.
    Physics2DManager* s_Physics2DModuleManager = nullptr;
}

// The sequence is part of the contract: the module tests compare it entry by entry with their own
// table. A new class needs a row at the same position there, and the expected count of 27 must
// change with it.
void RegisterModuleClasses_Physics2D(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, Physics2DSettings);
    NORVO_MODULE_CLASS(context, Rigidbody2D);
    NORVO_MODULE_CLASS(context, PhysicsMaterial2D);
    // Base classes stand ahead of the classes derived from them, here Collider2D before the four
    // concrete colliders.
    NORVO_MODULE_CLASS(context, Collider2D);
    NORVO_MODULE_CLASS(context, CircleCollider2D);
    NORVO_MODULE_CLASS(context, PolygonCollider2D);
    NORVO_MODULE_CLASS(context, BoxCollider2D);
    NORVO_MODULE_CLASS(context, EdgeCollider2D);
    // Joint2D comes before AnchoredJoint2D, which in turn comes before the joints built on it,
    // such as DistanceJoint2D and HingeJoint2D.
    NORVO_MODULE_CLASS(context, Joint2D);
    NORVO_MODULE_CLASS(context, AnchoredJoint2D);
    NORVO_MODULE_CLASS(context, DistanceJoint2D);
    NORVO_MODULE_CLASS(context, FrictionJoint2D);
    NORVO_MODULE_CLASS(context, HingeJoint2D);
    NORVO_MODULE_CLASS(context, RelativeJoint2D);
    NORVO_MODULE_CLASS(context, SliderJoint2D);
    NORVO_MODULE_CLASS(context, SpringJoint2D);
    NORVO_MODULE_CLASS(context, TargetJoint2D);
    NORVO_MODULE_CLASS(context, FixedJoint2D);
    NORVO_MODULE_CLASS(context, WheelJoint2D);
    // Base of ConstantForce2D, so it has to stay ahead of it.
    NORVO_MODULE_CLASS(context, PhysicsUpdateBehaviour2D);
    NORVO_MODULE_CLASS(context, ConstantForce2D);
    NORVO_MODULE_CLASS(context, Effector2D);
    NORVO_MODULE_CLASS(context, AreaEffector2D);
    NORVO_MODULE_CLASS(context, BuoyancyEffector2D);
    NORVO_MODULE_CLASS(context, PointEffector2D);
    NORVO_MODULE_CLASS(context, PlatformEffector2D);
    NORVO_MODULE_CLASS(context, SurfaceEffector2D);
}

void RegisterModuleICalls_Physics2D()
{
    ExportPhysics2DBindings();
}

void InitializeModule_Physics2D()
{
    // A repeated start-up keeps the manager already installed instead of making a second one and
    // losing the first.
    if (s_Physics2DModuleManager != nullptr)
        return;
    // The memory label has to match the one given to NORVO_DELETE in the clean-up.
    s_Physics2DModuleManager = NORVO_NEW_AS_ROOT(Physics2DManager, kMemPhysics2D, "Physics2DInterface", "Physics2DManager");
    // The same object is installed twice: as the interface that the engine core calls, and as the
    // concrete manager that GetPhysicsManager2D returns to the 2D code.
    SetIPhysics2D(s_Physics2DModuleManager);
    SetPhysicsManager2D(s_Physics2DModuleManager);
}

void CleanupModule_Physics2D()
{
    if (s_Physics2DModuleManager != nullptr)
    {
        // The concrete pointer is withdrawn before the object goes, so GetPhysicsManager2D does
        // not hand out a deleted manager.
        SetPhysicsManager2D(nullptr);
        NORVO_DELETE(s_Physics2DModuleManager, kMemPhysics2D);
    }
    // Outside the condition on purpose of order: the interface ends up null even when no manager
    // was ever created here.
    SetIPhysics2D(nullptr);
}
