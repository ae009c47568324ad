/*
 * Moves a character as an upright capsule through the physics layer's controller instead of
 * simulating it as a body. Create builds the controller from the fields and borrows the shape of
 * its actor as m_Shape, so the two appear and vanish together. Move sweeps the capsule, sends the
 * hits the shared recorder gathered and only then writes the new position to the transform.
 * SimpleMove and the animator's root motion add gravity to m_VerticalSpeed and go through Move;
 * landing or an outside position change sets that speed back to zero.
 */
#include "Runtime/Dynamics/CharacterController.h"
#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/CharacterControl.h"
#include "Platform/PhysicsSdk/Shape.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
    const float kMinCharacterSize = 0.00001F;

    // One manager serves every character controller; CleanupControllerManager releases it.
    physicssdk::ControllerManager* gControllerManager = nullptr;

    // Creates the manager on first use. While the SDK or the scene is missing it returns null and
    // remembers nothing, so a later call tries again.
    physicssdk::ControllerManager* CharacterControllerManager()
    {
        if (gControllerManager == nullptr)
        {
            physicssdk::Sdk* sdk = GetPhysicsSdk();
            physicssdk::Scene* scene = GetDynamicsScene();
            if (sdk != nullptr && scene != nullptr)
                gControllerManager = physicssdk::ControllerManager::create(*sdk, *scene);
        }
        return gControllerManager;
    }

    // Relies on Create having stored the component in the descriptor's userData.
    CharacterController* ControllerComponent(const physicssdk::Controller& controller)
    {
        return static_cast<CharacterController*>(controller.userData);
    }

    // Hits of the running move, shared by every controller; a move takes the
    // list over before it sends its messages.
    class CharacterHitRecorder final : public physicssdk::ControllerHitReport
    {
    public:
        // Filled while a move runs and emptied by Move's swap.
        std::vector<CharacterController::ColliderHitRecord> hits;

        void onShapeHit(const physicssdk::ControllerShapeHit& hit) override
        {
            // A shape without a collider still gives a record, so record.collider can be null.
            Record(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
        }
        void onControllerHit(const physicssdk::ControllersHit& hit) override
        {
            Record(hit, hit.other != nullptr ? ControllerComponent(*hit.other) : nullptr);
        }

    private:
        void Record(const physicssdk::ControllerHit& hit, Collider* collider)
        {
            CharacterController* self = hit.controller != nullptr ? ControllerComponent(*hit.controller) : nullptr;
            Norvo::GameObject* owner = self != nullptr ? self->GetGameObjectPtr() : nullptr;
            // Hits are dropped here when nothing on the moving object listens, which spares Move
            // the sending.
            if (owner == nullptr || !owner->WillHandleMessage(kControllerColliderHit))
                return;
            CharacterController::ColliderHitRecord record;
            record.collider = collider;
            record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
            record.normal = FromSdk(hit.worldNormal);
            record.moveDirection = FromSdk(hit.dir);
            record.moveLength = hit.length;
            hits.push_back(record);
        }
    };
    CharacterHitRecorder gControllerHitReport;

    // The low byte of word 0 is taken as the layer, so 0x105 means layer 5. Either an ignored
    // layer pair or an ignored pair of filter data is enough; without a manager nothing is
    // ignored.
    bool LayersIgnored(const physicssdk::FilterData& a, const physicssdk::FilterData& b)
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager == nullptr)
            return false;
        return manager->GetIgnoreCollision(int(a.word0 & 0xFFu), int(b.word0 & 0xFFu)) || manager->GetIgnoreCollision(a, b);
    }

    // Whether two characters meet, by the layer matrix and the ignore lists.
    class CharacterPairFilter final : public physicssdk::ControllerFilterCallback
    {
    public:
        // True lets the two characters collide. With a component or the manager missing they do,
        // as there is nothing to decide by.
        bool filter(const physicssdk::Controller& a, const physicssdk::Controller& b) override
        {
            CharacterController* ca = ControllerComponent(a);
            CharacterController* cb = ControllerComponent(b);
            PhysicsManager* manager = GetPhysicsManagerPtr();
            if (ca == nullptr || cb == nullptr || manager == nullptr)
                return true;
            int layerA = ca->GetGameObjectPtr()->GetLayer();
            int layerB = cb->GetGameObjectPtr()->GetLayer();
            // Layer B's bit must be set in layer A's mask: with mask 5 (binary 101), layers 0 and
            // 2 collide and layer 1 does not. The & 31 keeps the shift within the 32 bits.
            if ((manager->GetLayerCollisionMask(layerA) & (1u << (layerB & 31))) == 0)
                return false;
            // The ignore lists need filter data from both shapes; without it the layer matrix
            // alone decides.
            if (ca->GetShape() == nullptr || cb->GetShape() == nullptr)
                return true;
            return !LayersIgnored(ca->GetShape()->getSimulationFilterData(), cb->GetShape()->getSimulationFilterData());
        }
    };
    CharacterPairFilter gControllerFilterCallback;

    // Skips the character's own shape, ignored layers and pairs, and colliders
    // on its own game object or below it.
    class CharacterContactFilter final : public physicssdk::QueryFilterCallback
    {
    public:
        explicit CharacterContactFilter(CharacterController& controller) : m_Controller(controller) {}

        physicssdk::QueryHitType preFilter(const physicssdk::FilterData& queryData, const physicssdk::Shape* shape,
                                           const physicssdk::RigidActor*, uint32_t&) override
        {
            // The capsule starts every sweep inside its own shape, so that shape has to go first
            // or the character would block itself.
            if (shape == m_Controller.GetShape())
                return physicssdk::QueryHitType::None;
            if (shape == nullptr)
                return physicssdk::QueryHitType::Block;
            if (LayersIgnored(queryData, shape->getQueryFilterData()))
                return physicssdk::QueryHitType::None;
            const Collider* collider = static_cast<const Collider*>(shape->userData);
            Norvo::GameObject* other = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
            if (other != nullptr)
            {
                const Transform* own = m_Controller.GetGameObjectPtr()->GetTransformPtr();
                // Climbs from the other collider towards the root. For a character on Body, a
                // collider on Body/Arm/Hand passes Hand and Arm, meets Body and is skipped; a
                // collider on a parent of Body does not meet it and blocks.
                for (const Transform* t = other->GetTransformPtr(); t != nullptr; t = t->GetParent())
                    if (t == own)
                        return physicssdk::QueryHitType::None;
            }
            return physicssdk::QueryHitType::Block;
        }
        physicssdk::QueryHitType postFilter(const physicssdk::FilterData&, const physicssdk::QueryHit&) override
        {
            return physicssdk::QueryHitType::Block;
        }

    private:
        CharacterController& m_Controller;
    };

    // Registered for this class ID in InitializeClass, which is what makes the cast of the
    // receiver valid. A message without motion data is ignored.
    void OnCharacterAnimatorMove(void* receiver, int, MessageData& data)
    {
        if (RootMotionData* motion = data.GetData<RootMotionData*>())
            static_cast<CharacterController*>(receiver)->ApplyRootMotionBuiltin(*motion);
    }

    // The sender in use until another one is hooked in. It announces that a hit happened but
    // passes on none of the record's details.
    void SendControllerHitWithoutScript(CharacterController& controller, const CharacterController::ColliderHitRecord&)
    {
        MessageData data;
        data.type = kMessageParamScriptObject;
        controller.GetGameObjectPtr()->SendMessageAny(kControllerColliderHit, data);
    }

    void LogCharacterError(const char* message, const Object* context)
    {
        ErrorStringObject(message, context);
    }
}

CharacterController::CharacterController(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_Controller(nullptr),
      m_Height(2.0F),
      m_Radius(0.3F),
      m_SlopeLimit(45.0F),
      m_StepOffset(0.3F),
      m_SkinWidth(0.08F),
      m_MinMoveDistance(0.001F),
      m_Center(Vector3f::zero),
      m_DetectCollisions(true),
      m_VerticalSpeed(0.0F),
      m_Velocity(Vector3f::zero),
      m_LastGroundedSpeed(Vector3f::zero),
      m_CollisionFlags(0),
      m_LastMoveTime(0.0)
{
}

CharacterController::~CharacterController() = default;

void CharacterController::RegisterClass()
{
    // The base class is registered first, and only if nothing has done so yet.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<CharacterController>(kClassSealed);
}

void CharacterController::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnCharacterAnimatorMove, kMessageParamAnimatorMove);
}

void CharacterController::CleanupClass()
{
    CleanupControllerManager();
}

// Being constinit, the slot holds its default before any dynamic initialiser runs, so a hook set
// that early is not overwritten.
constinit HookSlot<CharacterController::SendHitFunction> gControllerHitSenderHook(&SendControllerHitWithoutScript);

void CharacterController::CleanupControllerManager()
{
    if (gControllerManager != nullptr)
        gControllerManager->release();
    // Cleared so that the next request builds a new manager instead of using the released one.
    gControllerManager = nullptr;
}

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
    transfer.Transfer(m_StepOffset, "m_StepOffset");
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        // Data of versions 0 and 1 could hold steeper limits: a stored 60 becomes 45, a stored 30
        // stays. Only the SafeBinaryRead transfer contains this step.
        if (transfer.IsOldVersion(1) || transfer.IsOldVersion(0))
            m_SlopeLimit = std::min(m_SlopeLimit, 45.0F);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::Reset()
{
    Super::Reset();
    m_Height = 2.0F;
    m_Radius = 0.3F;
    m_SlopeLimit = 45.0F;
    m_StepOffset = 0.3F;
    m_SkinWidth = 0.08F;
    m_MinMoveDistance = 0.001F;
    m_Center = Vector3f::zero;
}

void CharacterController::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    Norvo::GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && CalculateLocalAABB(GameObjectRendererBounds(*owner), bounds))
    {
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        // The centre is not fitted, so the size is measured from the object's origin to the far
        // face of the bounds. Centre (0, 0.5, 0) with extents (0.4, 1, 0.3) gives radius 0.4 and
        // height 2 * 1.5 = 3.
        SetRadius(std::max(c.z + e.z, c.x + e.x));
        SetHeight(2.0F * (c.y + e.y));
    }
    else
    {
        SetRadius(0.5F);
        SetHeight(2.0F);
    }
}

void CharacterController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    // Create replaces an existing controller, so loading again over a live one also picks up the
    // new fields. An inactive object gets no controller here.
    if (owner != nullptr && owner->IsActive())
        Create(nullptr);
    Super::AwakeFromLoad(mode);
}

// The larger horizontal scale counts and the vertical one does not: radius 0.3 under (2, 5, -3)
// gives 0.9. There is no minimum here; callers apply their own.
float CharacterController::ScaledRadius() const
{
    Vector3f scale = GetComponentTransform().GetWorldScaleLossy();
    return std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
}

// Returns the scaled radius and the cylinder length without the caps, which is the height the
// controller expects. Height 2 and radius 0.3 under scale (1, 2, 1) give a total of 4 and the
// result (0.3, 3.4). Height 0.5 at unit scale would leave -0.1, so the cylinder becomes the
// minimum.
Vector2f CharacterController::GetGlobalExtents() const
{
    Vector3f scale = GetComponentTransform().GetWorldScaleLossy();
    float r = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    float total = std::fabs(m_Height * scale.y);
    // Negated tests turn NaNs into the minimum as well.
    if (!(total >= kMinCharacterSize))
        total = kMinCharacterSize;
    float cylinder = total - 2.0F * r;
    if (!(cylinder >= kMinCharacterSize))
        cylinder = kMinCharacterSize;
    return Vector2f(!(r >= kMinCharacterSize) ? kMinCharacterSize : r, cylinder);
}

Vector3f CharacterController::GetWorldCenterPosition() const
{
    return GetComponentTransform().TransformPoint(m_Center);
}

// Called after a controller could not be created. It goes through all the checks instead of
// stopping at the first, and returns whether it logged anything, so that Create can report an
// unexplained failure itself.
bool CharacterController::ArePropertiesValidExplainErrors()
{
    bool explained = false;
    if (m_SlopeLimit > 90.0F)
    {
        LogCharacterError("Slope Limit must be smaller than 90 degrees.", this);
        explained = true;
    }
    if (m_SlopeLimit < 0.0F)
    {
        DebugStringToFile("Slope Limit should be positive or zero, clamping to zero.", 0, __FILE__, __LINE__, kLogModeWarning,
                          GetObjectInstanceID(this));
        explained = true;
    }
    if (m_SkinWidth <= 0.0F)
    {
        LogCharacterError("Skin Width must be positive.", this);
        explained = true;
    }
    if (m_StepOffset <= 0.0F)
    {
        LogCharacterError("Step Offset must be positive.", this);
        explained = true;
    }
    float r = ScaledRadius();
    Vector3f scale = GetComponentTransform().GetWorldScaleLossy();
    float total = std::max(kMinCharacterSize, std::fabs(m_Height * scale.y));
    // The message names the capsule's cylinder and radius as the controller gets them, so its sum is the limit checked.
    float cylinder = std::max(kMinCharacterSize, total - 2.0F * r);
    float radius = std::max(kMinCharacterSize, r);
    // With height 2 and radius 0.3 at unit scale the limit is 1.4 + 2 * 0.3 = 2. When the caps
    // outgrow the height, as with height 0.5, the cylinder is the minimum and the limit is about
    // 0.6, more than the height itself.
    if (m_StepOffset > cylinder + 2.0F * radius)
    {
        std::string message = "Step Offset must be less or equal to " + std::to_string(cylinder) + " + " + std::to_string(radius) + " * 2";
        LogCharacterError(message.c_str(), this);
        explained = true;
    }
    return explained;
}

// Builds a new controller from the current fields, replacing any old one. On failure the component
// is left without controller and shape, and the other methods have to cope with that.
void CharacterController::Create(const Rigidbody*)
{
    Vector2f extents = GetGlobalExtents();
    Vector3f center = GetWorldCenterPosition();
    physicssdk::CapsuleControllerDesc desc;
    desc.position = physicssdk::ExtendedVec3(center.x, center.y, center.z);
    desc.upDirection = physicssdk::Vec3(0.0F, 1.0F, 0.0F);
    // The controller takes the cosine of the limit, so degrees become radians first: 45 gives
    // about 0.707. Beyond 90 degrees the cosine turns negative and is held at 0.
    desc.slopeLimit = std::max(0.0F, std::cos(m_SlopeLimit / 360.0F * 2.0F * 3.14159265F));
    desc.invisibleWallHeight = 0.0F;
    desc.maxJumpHeight = 0.0F;
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.density = 10.0F;
    desc.scaleCoeff = 0.8F;
    desc.volumeGrowth = 1.5F;
    desc.reportCallback = &gControllerHitReport;
    desc.nonWalkableMode = 0;
    desc.material = PhysicsManager::GetDefaultPxMaterial();
    desc.registerDeletionListener = true;
    // ControllerComponent reads this back in the hit report and in the pair filter.
    desc.userData = this;
    desc.radius = extents.x;
    desc.height = extents.y;
    desc.climbingMode = 1;

    // The shape belongs to the controller's actor, so its pointer must be dropped together with
    // the controller.
    if (m_Controller != nullptr)
    {
        m_Controller->release();
        m_Controller = nullptr;
        m_Shape = nullptr;
    }
    // An invalid descriptor stops here and does not even cause the manager to be created.
    physicssdk::ControllerManager* manager = desc.isValid() ? CharacterControllerManager() : nullptr;
    m_Controller = manager != nullptr ? manager->createController(desc) : nullptr;
    if (m_Controller == nullptr)
    {
        if (!ArePropertiesValidExplainErrors())
            LogCharacterError("Uncaught error", this);
        return;
    }
    physicssdk::RigidDynamic* actor = m_Controller->getActor();
    // The component is found through the shape's userData; the actor carries none.
    actor->userData = nullptr;
    physicssdk::Shape* shape = nullptr;
    // Room for one pointer: the first shape of the actor becomes m_Shape.
    actor->getShapes(&shape, 1);
    m_Shape = shape;
    m_Shape->userData = this;
    physicssdk::FilterData simulation;
    // Words 1 and 3 carry this component's pointer in both sets of filter data, while word 2 marks
    // the dynamic actor in the simulation set alone.
    SelfPointerToWords(this, simulation.word1, simulation.word3);
    simulation.word2 = kFilterDynamicActor;
    m_Shape->setSimulationFilterData(simulation);
    // Word 0 is written as 0 here, and LayersIgnored reads the layer from it, so doing this after
    // SetupLayer would wipe a layer stored there.
    m_Shape->setQueryFilterData(physicssdk::FilterData(0, simulation.word1, 0, simulation.word3));
    SetupLayer();
    // The shape is new and knows nothing of an earlier SetDetectCollisions, so the stored choice
    // is applied again.
    SetDisableCollision(!m_DetectCollisions);
}

// Releases the controller and merely forgets the shape, which was the controller's own. A second
// call does nothing.
void CharacterController::Cleanup()
{
    if (m_Controller != nullptr)
        m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
}

// Needs a controller. Radius and height are written together because the cylinder depends on the
// radius: at height 2, going from radius 0.3 to 0.5 shrinks it from 1.4 to 1.
void CharacterController::WriteControllerSize()
{
    Vector2f extents = GetGlobalExtents();
    m_Controller->setRadius(extents.x);
    m_Controller->setHeight(extents.y);
}

void CharacterController::ScaleChanged()
{
    if (m_Controller != nullptr)
        WriteControllerSize();
}

// Bit 8 renews the size and bit 1 the position. A position set from outside also ends the current
// fall, so a character put elsewhere does not arrive with its old speed. Move must keep its own
// transform write from ending up here.
void CharacterController::TransformChanged(int changeMask)
{
    if (m_Controller == nullptr)
        return;
    if ((changeMask & 8) != 0)
        WriteControllerSize();
    if ((changeMask & 1) != 0)
    {
        Vector3f center = GetWorldCenterPosition();
        m_Controller->setPosition(physicssdk::ExtendedVec3(center.x, center.y, center.z));
        m_VerticalSpeed = 0.0F;
    }
}

// The flag stays false whatever is asked for; asking for true only logs an error.
void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        LogCharacterError("A Character Controller cannot be a trigger.", this);
    m_IsTrigger = false;
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Vector3f scale = GetComponentTransform().GetWorldScaleLossy();
    float r = ScaledRadius();
    float rr = std::max(kMinCharacterSize, r);
    float cylinder = std::max(kMinCharacterSize, std::fabs(m_Height * scale.y)) - 2.0F * r;
    // 5e-6 is half the minimum size, the same cylinder GetGlobalExtents would give.
    float half = cylinder < kMinCharacterSize ? 5e-6F : cylinder * 0.5F;
    return AABB(GetWorldCenterPosition(), Vector3f(rr, half + rr, rr));
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Controller != nullptr)
        WriteControllerSize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    if (m_Controller != nullptr)
        WriteControllerSize();
}

void CharacterController::SetSlopeLimit(float limit)
{
    m_SlopeLimit = limit;
    // The limit is handed over in the descriptor, so a live controller is rebuilt. That replaces
    // m_Shape as well, and shape pointers kept from before no longer hold.
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The rebuild places the capsule at the new world centre; the transform stays where it is.
    if (m_Controller != nullptr)
        Create(nullptr);
}

// Clamps to the range from 0 to the unscaled m_Height and logs when it has to: with height 2, an
// offset of 3 becomes 2 and -1 becomes 0. A live controller takes the value without a rebuild.
void CharacterController::SetStepOffset(float offset)
{
    if (offset < 0.0F)
    {
        LogCharacterError("Step offset can't be negative", this);
        offset = 0.0F;
    }
    if (offset > m_Height)
    {
        LogCharacterError("Step offset can't be greater than the height of the character controller", this);
        offset = m_Height;
    }
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        m_Controller->setStepOffset(offset);
}

void CharacterController::SetSkinWidth(float width)
{
    if (width < 0.0F)
    {
        LogCharacterError("Skin width can't be negative", this);
        width = 0.0F;
    }
    m_SkinWidth = width;
    if (m_Controller != nullptr)
        m_Controller->setContactOffset(width);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // Stored even without a controller, because Create applies it later.
    m_DetectCollisions = detect;
    if (m_Controller != nullptr && m_Shape != nullptr)
        SetDisableCollision(!detect);
}

// Returns the collision flags of the sweep, or 0 without a controller, in which case the stored
// flags and velocity stay as they were. The hit messages run arbitrary handlers in the middle, so
// what follows them cannot assume that the controller still exists.
int CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    SyncParticleJobsBeforeWorldWrite();
    // Taken from the controller, not the transform, so that the velocity compares two capsule
    // centres.
    physicssdk::ExtendedVec3 before = m_Controller->getPosition();
    m_Controller->invalidateCache();

    CharacterContactFilter contactFilter(*this);
    // The filters only point at this copy and at contactFilter, so both must live until the sweep
    // returns.
    physicssdk::FilterData queryData = m_Shape->getQueryFilterData();
    physicssdk::ControllerFilters filters;
    filters.filterData = &queryData;
    filters.filterCallback = &contactFilter;
    filters.filterFlags = physicssdk::kQueryStatic | physicssdk::kQueryDynamic | physicssdk::kQueryPreFilter;
    filters.cctFilterCallback = &gControllerFilterCallback;

    PhysicsManager* manager = GetPhysicsManagerPtr();
    double now = manager != nullptr ? manager->GetSimulationTime() : 0.0;
    // A last time of 0 means no move yet and gives 0 elapsed. Moves at 10.00 and 10.02 give 0.02;
    // a second move at the same simulation time gives 0 again.
    float elapsed = m_LastMoveTime == 0.0 ? 0.0F : float(now - m_LastMoveTime);
    m_LastMoveTime = now;

    // A non-finite motion would sweep to NaN.
    Vector3f safeMotion = motion;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
        safeMotion = Vector3f::zero;
    int flags = int(m_Controller->move(ToSdk(safeMotion), m_MinMoveDistance, elapsed, filters));

    std::vector<ColliderHitRecord> hits;
    // Swapping empties the shared list before any handler runs. A handler that moves this or
    // another character then fills a fresh list, not the one being walked below.
    hits.swap(gControllerHitReport.hits);
    // The old setting is saved rather than assumed false, because a move started by a handler must
    // not switch destruction back on for the outer one.
    bool destructionWasDisabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    const SendHitFunction send = gControllerHitSenderHook.Get();
    for (const ColliderHitRecord& hit : hits)
    {
        send(*this, hit);
        // A handler can trigger Cleanup, for instance by deactivating the object. Everything below
        // needs the controller, so the move ends here, with the destruction setting restored
        // first.
        if (m_Controller == nullptr)
        {
            SetDisableImmediateDestruction(destructionWasDisabled);
            return flags;
        }
    }
    SetDisableImmediateDestruction(destructionWasDisabled);

    // Stored after the messages, so during them the field still holds the flags of an earlier
    // move.
    m_CollisionFlags = flags;
    // Bit 4 is the one SimpleMove reports as grounded. Landing ends the fall, while an upward
    // speed is kept.
    if ((flags & 4) != 0 && m_VerticalSpeed < 0.0F)
        m_VerticalSpeed = 0.0F;
    physicssdk::ExtendedVec3 after = m_Controller->getPosition();
    Vector3f position(float(after.x), float(after.y), float(after.z));
    Vector3f previous(float(before.x), float(before.y), float(before.z));
    // Measures the way really covered, not the motion asked for: 0.1 units in a frame of 0.02
    // seconds give 5 units per second, and a blocked character gets 0.
    m_Velocity = (position - previous) * GetTimeManager().GetInvDeltaTime();

    MessageHandler& handler = Norvo::GameObject::GetMessageHandler();
    // With the callback on, this write could return as TransformChanged, which would set the
    // controller's position again and clear the fall speed on each move.
    handler.SetMessageCallbackEnabled(kClassID, kTransformChanged.messageID, false);
    // The controller reports the capsule's centre, so m_Center goes along to place the transform
    // itself.
    GetComponentTransform().SetPositionWithLocalOffset(position, m_Center);
    handler.SetMessageCallbackEnabled(kClassID, kTransformChanged.messageID, true);
    return flags;
}

// Takes a speed per second and ignores its y, as gravity alone drives the vertical part. With
// gravity -9.81 and a frame of 0.02 seconds a standing character reaches -0.1962 and moves by
// about -0.0039, which presses it to the ground so that the sweep can find it.
bool CharacterController::SimpleMove(const Vector3f& speed)
{
    float dt = GetTimeManager().GetDeltaTime();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    float gravityY = manager != nullptr ? manager->GetGravity().y : 0.0F;
    m_VerticalSpeed += gravityY * dt;
    Vector2f horizontal;
    // This is the state the previous move left. In the air the requested speed is ignored and the
    // last one given on the ground carries on.
    if (IsGrounded())
    {
        horizontal = Vector2f(speed.x, speed.z);
        m_LastGroundedSpeed = Vector3f(speed.x, m_VerticalSpeed, speed.z);
    }
    else
        horizontal = Vector2f(m_LastGroundedSpeed.x, m_LastGroundedSpeed.z);
    // Without a capsule the answer is the last real move's.
    bool hadController = m_Controller != nullptr;
    int flags = Move(Vector3f(horizontal.x * dt, m_VerticalSpeed * dt, horizontal.y * dt));
    return hadController ? (flags & 4) != 0 : IsGrounded();
}

// Applies the animator's motion for a frame. A disabled component returns before didApply is set,
// so the motion stays marked as not applied.
void CharacterController::ApplyRootMotionBuiltin(RootMotionData& motion)
{
    if (!GetEnabled())
        return;
    float dt = GetTimeManager().GetDeltaTime();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Gravity adds up whatever the weight is; the weight only scales its share of the motion.
    m_VerticalSpeed += (manager != nullptr ? manager->GetGravity().y : 0.0F) * dt;
    // The argument order makes a NaN weight count as 0.
    float w = std::min(1.0F, std::max(0.0F, motion.gravityWeight));
    const Vector3f& delta = motion.deltaPosition;
    // Blends the animated height change with the fall. A delta of 0.1, weight 0.25, speed -2 and a
    // frame of 0.02 give 0.075 - 0.01 = 0.065; weight 0 keeps the animation's height, weight 1
    // leaves gravity alone.
    Move(Vector3f(delta.x, delta.y * (1.0F - w) + m_VerticalSpeed * dt * w, delta.z));
    // The rotation needs no sweep, since the capsule stays upright.
    GetComponentTransform().SetRotation(motion.targetRotation);
    motion.didApply = true;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(CharacterController)
