/*
 * Stores the project-wide 2D physics settings, keeps them in range and copies them into Box2D.
 * Values arrive by deserialization, by reset or through setters; loading clamps them and pads the
 * layer matrix before anything reaches the solver. Tuning values go to variables global to Box2D,
 * so they can be written without a world, while gravity belongs to the world and is skipped when
 * there is none. Angles are stored in degrees and turned into radians only on the way to the
 * solver. The class hooks also start and stop the physics manager and have a destroyed world
 * created again.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "External/Box2D/Box2D/Common/b2Settings.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>

namespace
{
    // Above zero, so that no clamped tuning value can become zero or negative.
    const float kSettingsMinimum = 0.0001f;
    const float kSettingsMaximum = 1000000.0f;
    // One bit per layer, all set: the layer collides with all 32 layers.
    const uint32_t kAllLayersBits = 0xFFFFFFFFu;

    const Vector2f kDefaultGravity(0.0f, -9.81f);
    const int kDefaultVelocityIterations = 8;
    const int kDefaultPositionIterations = 3;
    const float kDefaultVelocityThreshold = 1.0f;
    const float kDefaultMaxLinearCorrection = 0.2f;
    // In degrees, like the rotation speed and the angular sleep tolerance below.
    const float kDefaultMaxAngularCorrection = 8.0f;
    const float kDefaultMaxTranslationSpeed = 100.0f;
    const float kDefaultMaxRotationSpeed = 360.0f;
    const float kDefaultMinPenetrationForPenalty = 0.01f;
    const float kDefaultBaumgarteScale = 0.2f;
    const float kDefaultBaumgarteTOIScale = 0.75f;
    const float kDefaultTimeToSleep = 0.5f;
    const float kDefaultLinearSleepTolerance = 0.01f;
    const float kDefaultAngularSleepTolerance = 2.0f;

    // A non-finite value falls back to the default; a finite one is held
    // to the range.
    float ClampSetting2D(float value, float lowest, float highest, float fallback)
    {
        // Has to come before the range test: comparisons with NaN are false, so NaN would pass
        // through it unchanged. With a range of 0.0001 to 1, an input of 0 gives 0.0001 and 5
        // gives 1.
        if (!std::isfinite(value))
            return fallback;
        return value < lowest ? lowest : (value > highest ? highest : value);
    }

    // Both 0 and -4 become 1; there is no upper limit.
    int AtLeastOneIteration(int iterations) { return iterations <= 0 ? 1 : iterations; }

    bool IsLayerIndex2D(int layer) { return layer >= 0 && layer < Physics2DSettings::kLayerCount; }

    // A named function, so that unregistering can pass the same pointer that was registered.
    void RecreateWorldAfterDestroy() { RecreatePhysicsWorld2D(); }
}

// Sets the members only. The solver's variables are not touched until the object is loaded or
// reset, or a tuning setter is called.
Physics2DSettings::Physics2DSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Gravity(kDefaultGravity),
      m_VelocityIterations(kDefaultVelocityIterations),
      m_PositionIterations(kDefaultPositionIterations),
      m_VelocityThreshold(kDefaultVelocityThreshold),
      m_MaxLinearCorrection(kDefaultMaxLinearCorrection),
      m_MaxAngularCorrection(kDefaultMaxAngularCorrection),
      m_MaxTranslationSpeed(kDefaultMaxTranslationSpeed),
      m_MaxRotationSpeed(kDefaultMaxRotationSpeed),
      m_MinPenetrationForPenalty(kDefaultMinPenetrationForPenalty),
      m_BaumgarteScale(kDefaultBaumgarteScale),
      m_BaumgarteTimeOfImpactScale(kDefaultBaumgarteTOIScale),
      m_TimeToSleep(kDefaultTimeToSleep),
      m_LinearSleepTolerance(kDefaultLinearSleepTolerance),
      m_AngularSleepTolerance(kDefaultAngularSleepTolerance),
      m_QueriesHitTriggers(true),
      m_QueriesStartInColliders(true),
      m_ChangeStopsCallbacks(false),
      m_LayerCollisionMatrix(label)
{
    // The matrix has its full 32 words from the start, because the layer methods index it without
    // looking at its size.
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayersBits);
}

Physics2DSettings::~Physics2DSettings()
{
    ThreadedCleanup();
}

Object* Physics2DSettings::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<Physics2DSettings>(label, mode);
}

void Physics2DSettings::RegisterClass()
{
    // The base class is registered first when it is not yet known, since this registration names
    // it as the parent.
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Physics2DSettings)), &PRODUCE, false,
                          false);
}

void Physics2DSettings::InitializeClass()
{
    // Lets data saved under the older field name load into m_ChangeStopsCallbacks, which Transfer
    // handles under the new name only.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GlobalCallbacks::Get().didDestroyWorld.Register(&RecreateWorldAfterDestroy);
    InitializePhysicsManager2D();
}

void Physics2DSettings::CleanupClass()
{
    // Taken off before the manager is cleaned up, so that a world destroyed from here on is not
    // created again by this callback.
    GlobalCallbacks::Get().didDestroyWorld.Unregister(&RecreateWorldAfterDestroy);
    CleanupPhysicsManager2D();
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Physics2DSettings)

template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 2 renamed the two query switches; the branch below reads version 1 data by the old
    // names. Changing the name of a stored field again needs a similar step, or old data loses its
    // value.
    transfer.SetVersion(2);
    TRANSFER(m_Gravity);
    TRANSFER(m_DefaultMaterial);
    TRANSFER(m_VelocityIterations);
    TRANSFER(m_PositionIterations);
    TRANSFER(m_VelocityThreshold);
    TRANSFER(m_MaxLinearCorrection);
    TRANSFER(m_MaxAngularCorrection);
    TRANSFER(m_MaxTranslationSpeed);
    TRANSFER(m_MaxRotationSpeed);
    TRANSFER(m_MinPenetrationForPenalty);
    TRANSFER(m_BaumgarteScale);
    TRANSFER(m_BaumgarteTimeOfImpactScale);
    TRANSFER(m_TimeToSleep);
    TRANSFER(m_LinearSleepTolerance);
    TRANSFER(m_AngularSleepTolerance);
    if (transfer.IsOldVersion(1))
    {
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(m_QueriesStartInColliders, "m_RaycastsStartInColliders");
    }
    else
    {
        TRANSFER(m_QueriesHitTriggers);
        TRANSFER(m_QueriesStartInColliders);
    }
    TRANSFER(m_ChangeStopsCallbacks);
    // The three switches before this are single bools, so the position is aligned again before the
    // array. Reading and writing run through the same call and stay in step.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", TransferMetaFlags(1));
    // Only reading can bring in a short matrix; writing leaves the member as it is.
    if (transfer.IsReading())
        PadLayerCollisionMatrix();
}

IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::PadLayerCollisionMatrix()
{
    // A stored matrix of 8 words keeps those and gains words 8 to 31 with all bits set. One that
    // already has 32 or more is left alone.
    if (m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayersBits);
}

void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The player's load runs no consistency pass: the solver gets only
    // values in range.
    ClampValues();
    PadLayerCollisionMatrix();
    // Both pushes follow the clamping and padding, so Box2D never receives the raw loaded numbers.
    // Gravity takes effect here only if a world exists.
    UpdateBox2DGravity();
    UpdateBox2DProperties();
}

void Physics2DSettings::ClampValues()
{
    // One bad component replaces the whole vector, not just that axis. Finite gravity is not
    // limited, and zero is a valid choice.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = kDefaultGravity;
    m_VelocityIterations = AtLeastOneIteration(m_VelocityIterations);
    m_PositionIterations = AtLeastOneIteration(m_PositionIterations);
    m_VelocityThreshold = ClampSetting2D(m_VelocityThreshold, kSettingsMinimum, kSettingsMaximum, kDefaultVelocityThreshold);
    m_MaxLinearCorrection = ClampSetting2D(m_MaxLinearCorrection, kSettingsMinimum, kSettingsMaximum, kDefaultMaxLinearCorrection);
    m_MaxAngularCorrection = ClampSetting2D(m_MaxAngularCorrection, kSettingsMinimum, kSettingsMaximum, kDefaultMaxAngularCorrection);
    m_MaxTranslationSpeed = ClampSetting2D(m_MaxTranslationSpeed, kSettingsMinimum, kSettingsMaximum, kDefaultMaxTranslationSpeed);
    m_MaxRotationSpeed = ClampSetting2D(m_MaxRotationSpeed, kSettingsMinimum, kSettingsMaximum, kDefaultMaxRotationSpeed);
    // Capped at 1 instead of the common maximum; this value becomes Box2D's polygon radius, a
    // length added around shapes.
    m_MinPenetrationForPenalty = ClampSetting2D(m_MinPenetrationForPenalty, kSettingsMinimum, 1.0f, kDefaultMinPenetrationForPenalty);
    m_BaumgarteScale = ClampSetting2D(m_BaumgarteScale, kSettingsMinimum, kSettingsMaximum, kDefaultBaumgarteScale);
    m_BaumgarteTimeOfImpactScale =
        ClampSetting2D(m_BaumgarteTimeOfImpactScale, kSettingsMinimum, kSettingsMaximum, kDefaultBaumgarteTOIScale);
    m_TimeToSleep = ClampSetting2D(m_TimeToSleep, kSettingsMinimum, kSettingsMaximum, kDefaultTimeToSleep);
    m_LinearSleepTolerance = ClampSetting2D(m_LinearSleepTolerance, kSettingsMinimum, kSettingsMaximum, kDefaultLinearSleepTolerance);
    m_AngularSleepTolerance = ClampSetting2D(m_AngularSleepTolerance, kSettingsMinimum, kSettingsMaximum, kDefaultAngularSleepTolerance);
}

// Corrects the stored values without pushing them to the solver; AwakeFromLoad does the pushing.
void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    ClampValues();
    PadLayerCollisionMatrix();
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    m_Gravity = kDefaultGravity;
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = kDefaultVelocityIterations;
    m_PositionIterations = kDefaultPositionIterations;
    m_VelocityThreshold = kDefaultVelocityThreshold;
    m_MaxLinearCorrection = kDefaultMaxLinearCorrection;
    m_MaxAngularCorrection = kDefaultMaxAngularCorrection;
    m_MaxTranslationSpeed = kDefaultMaxTranslationSpeed;
    m_MaxRotationSpeed = kDefaultMaxRotationSpeed;
    m_MinPenetrationForPenalty = kDefaultMinPenetrationForPenalty;
    m_BaumgarteScale = kDefaultBaumgarteScale;
    m_BaumgarteTimeOfImpactScale = kDefaultBaumgarteTOIScale;
    m_TimeToSleep = kDefaultTimeToSleep;
    m_LinearSleepTolerance = kDefaultLinearSleepTolerance;
    m_AngularSleepTolerance = kDefaultAngularSleepTolerance;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    b2_polygonRadius = kDefaultMinPenetrationForPenalty;
    UpdateBox2DProperties();
    // Emptied first, because growing an array fills only the words it adds: without this, a full
    // matrix would keep its old bits.
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, kAllLayersBits);
}

// Const for this object, yet it changes state shared by the whole process. All variables are
// rewritten on each call, so a caller need not know which value changed.
void Physics2DSettings::UpdateBox2DProperties() const
{
    b2_polygonRadius = m_MinPenetrationForPenalty;
    b2_velocityThreshold = m_VelocityThreshold;
    b2_maxLinearCorrection = m_MaxLinearCorrection;
    // Box2D works in radians: the default of 8 degrees arrives as about 0.14, and the default
    // rotation speed of 360 as about 6.28.
    b2_maxAngularCorrection = m_MaxAngularCorrection * kDeg2Rad;
    b2SetMaxTranslation(m_MaxTranslationSpeed);
    b2SetMaxRotation(m_MaxRotationSpeed * kDeg2Rad);
    b2_baumgarte = m_BaumgarteScale;
    b2_toiBaugarte = m_BaumgarteTimeOfImpactScale;
    b2_timeToSleep = m_TimeToSleep;
    b2_linearSleepTolerance = m_LinearSleepTolerance;
    b2_angularSleepTolerance = m_AngularSleepTolerance * kDeg2Rad;
}

void Physics2DSettings::UpdateBox2DGravity() const
{
    if (!IsPhysicsWorld2DAvailable())
        return;
    b2World* world = GetPhysicsWorld2D();
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // The world already has its zero gravity by now. Nothing would pull a sleeping body, so none
    // is woken.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // Box2D does not move a sleeping body, so it would hang in place under the new gravity
        // until something else woke it. Static and kinematic bodies and those with a gravity scale
        // of 0 do not react to gravity and may sleep on.
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
    }
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    // A vector with a NaN or infinite component is dropped whole, and the previous gravity stays
    // in force.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y))
        return;
    // Must come before the update, which writes to the world and may wake bodies that running jobs
    // could be using.
    SyncJobsBeforeWorldWrite2D();
    m_Gravity = gravity;
    UpdateBox2DGravity();
}

void Physics2DSettings::SetVelocityIterations(int iterations)
{
    // Only stored: the iteration counts are not among the variables UpdateBox2DProperties writes,
    // so there is nothing to push.
    m_VelocityIterations = AtLeastOneIteration(iterations);
}

void Physics2DSettings::SetPositionIterations(int iterations)
{
    m_PositionIterations = AtLeastOneIteration(iterations);
}

// Every tuning setter: a finite value is clamped, stored and pushed into
// the solver; a non-finite one changes nothing.
#define NORVO_PHYSICS2D_TUNING_SETTER(Name, Member, Highest)              \
    void Physics2DSettings::Set##Name(float value)                        \
    {                                                                     \
        if (!std::isfinite(value))                                        \
            return;                                                       \
        Member = ClampSetting2D(value, kSettingsMinimum, Highest, Member); \
        UpdateBox2DProperties();                                          \
    }

// The last argument is the upper limit, which differs only for MinPenetrationForPenalty: setting
// that to 5 stores 1. The member passed as the fallback is never chosen, as non-finite input has
// returned by then. Setter and member names differ for BaumgarteTOIScale, which writes
// m_BaumgarteTimeOfImpactScale.
NORVO_PHYSICS2D_TUNING_SETTER(VelocityThreshold, m_VelocityThreshold, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(MaxLinearCorrection, m_MaxLinearCorrection, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(MaxAngularCorrection, m_MaxAngularCorrection, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(MaxTranslationSpeed, m_MaxTranslationSpeed, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(MaxRotationSpeed, m_MaxRotationSpeed, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(MinPenetrationForPenalty, m_MinPenetrationForPenalty, 1.0f)
NORVO_PHYSICS2D_TUNING_SETTER(BaumgarteScale, m_BaumgarteScale, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(BaumgarteTOIScale, m_BaumgarteTimeOfImpactScale, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(TimeToSleep, m_TimeToSleep, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(LinearSleepTolerance, m_LinearSleepTolerance, kSettingsMaximum)
NORVO_PHYSICS2D_TUNING_SETTER(AngularSleepTolerance, m_AngularSleepTolerance, kSettingsMaximum)

#undef NORVO_PHYSICS2D_TUNING_SETTER

void Physics2DSettings::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    // Checked before the shifts and the indexing below: shifting a 32-bit value by 32 or by a
    // negative count is undefined, and the index would leave the matrix.
    if (!IsLayerIndex2D(layer1) || !IsLayerIndex2D(layer2))
    {
        ErrorString(Format("Failed IgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        return;
    }
    // For layers 3 and 5, bit2 is 32 and bit1 is 8: word 3 changes at bit 5 and word 5 at bit 3.
    // Both words are changed so that the pair reads the same from either side. With equal layers,
    // both lines touch the same bit, which does no harm. The unsigned 1 keeps the shift by 31 well
    // defined.
    const uint32_t bit2 = 1u << layer2;
    const uint32_t bit1 = 1u << layer1;
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~bit2;
        m_LayerCollisionMatrix[layer2] &= ~bit1;
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= bit2;
        m_LayerCollisionMatrix[layer2] |= bit1;
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (!IsLayerIndex2D(layer1) || !IsLayerIndex2D(layer2))
    {
        ErrorString(Format("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        // False also means that the layers do collide, so a caller cannot tell a refused index
        // from a normal answer except by the logged error.
        return false;
    }
    // A set bit means collision, hence the inverted test. Reading the word of layer1 alone is
    // enough for pairs set through IgnoreLayerCollision, which updates both words.
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

// For code that runs while the settings object exists; where it may be absent, the pointer variant
// below can be tested for null.
Physics2DSettings& GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings&>(GetManagerFromContext(ManagerContext::kPhysics2DSettings));
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return static_cast<Physics2DSettings*>(GetManagerPtrFromContext(ManagerContext::kPhysics2DSettings));
}
