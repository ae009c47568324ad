/*
 * Steps wheeled vehicles by turning ray hits under each wheel into forces on the vehicle's actor.
 * Once per step the list writes pending vehicle tags into the filter words, casts one ray per
 * enabled wheel, then lets each vehicle simulate against its own stretch of the shared hit array.
 * A vehicle works out spring, tyre and spin for each wheel and hands its actor one summed force
 * and one summed torque. The list holds pointers to vehicles and result records without freeing
 * them, so both must outlive their entry. Indices are dense and shift on removal, which is why
 * tags are rewritten through a dirty list.
 */
#include "Platform/PhysicsSdk/Vehicle.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/BulletLayer.h"
#include "Platform/PhysicsSdk/Scene.h"
#include "Platform/PhysicsSdk/Shape.h"

namespace physicssdk
{
    namespace
    {
        Vec3 VehAdd(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
        Vec3 VehSub(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
        Vec3 VehScale(const Vec3& a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }
        float VehDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
        Vec3 VehCross(const Vec3& a, const Vec3& b)
        {
            return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        }
        // Expects a unit quaternion, since nothing is normalised here. A quarter turn about Y, q =
        // (0, 0.7071, 0, 0.7071), takes (0, 0, 1) to t = (1.4142, 0, 0) and then to (1, 0, 0).
        Vec3 VehRotate(const Quat& q, const Vec3& v)
        {
            const Vec3 u(q.x, q.y, q.z);
            const Vec3 t = VehScale(VehCross(u, v), 2.0f);
            return VehAdd(VehAdd(v, VehScale(t, q.w)), VehCross(u, t));
        }
        bool VehFinite(float v) { return std::isfinite(v); }
        // Applied to values from outside, such as torques and tyre forces, because one NaN stored
        // in a wheel's spin would carry into every later step.
        float VehFiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

        // Rodrigues: `v` turned by `angle` about the unit `axis`.
        Vec3 VehRotateAbout(const Vec3& v, const Vec3& axis, float angle)
        {
            const float c = std::cos(angle), s = std::sin(angle);
            return VehAdd(VehAdd(VehScale(v, c), VehScale(VehCross(axis, v), s)), VehScale(axis, VehDot(axis, v) * (1.0f - c)));
        }

        // Keeps the low half of the word, where other filter bits live, and replaces the high
        // half. Index 0 turns 0x00000010 into 0x00010010. Adding one leaves tag 0 to mean "no
        // vehicle", and the tag fits its 16 bits for indices up to 65534.
        uint32_t VehicleTaggedWord2(uint32_t word2, uint32_t index) { return (word2 & 0xFFFFu) | ((index + 1u) << 16); }
    }

    // ---- the vehicle ----

    VehicleNoDrive* VehicleNoDrive::allocate(uint32_t wheelCount)
    {
        if (wheelCount == 0 || wheelCount > kMaxVehicleWheels)
            return nullptr;
        // The memory comes from the layer's allocator and the object is built in place, so a
        // vehicle must be given back through free() and never with delete.
        void* block = detail::layerAllocate(sizeof(VehicleNoDrive));
        if (!block)
            return nullptr;
        auto* vehicle = new (block) VehicleNoDrive();
        vehicle->m_WheelCount = wheelCount;
        return vehicle;
    }

    // Ends the object's life, so the pointer is dead on return. Take the vehicle out of its list
    // first, because the list keeps the raw pointer and reads it on each update.
    void VehicleNoDrive::free()
    {
        this->~VehicleNoDrive();
        detail::layerDeallocate(this);
    }

    void VehicleNoDrive::enableWheel(uint32_t wheel)
    {
        if (wheel < m_WheelCount)
            m_Wheels[wheel].enabled = true;
    }

    // The rotation angle is kept, so the wheel stays at the angle it had. Torques and steering are
    // not restored by enabling the wheel again and have to be set anew.
    void VehicleNoDrive::disableWheel(uint32_t wheel)
    {
        if (wheel >= m_WheelCount)
            return;
        Slot& slot = m_Wheels[wheel];
        slot.enabled = false;
        slot.driveTorque = slot.brakeTorque = slot.steer = 0.0f;
        slot.rotationSpeed = 0.0f;
    }

    // An index past the last wheel counts as disabled, which lets getSuspensionRay use this as its
    // range check too.
    bool VehicleNoDrive::isWheelDisabled(uint32_t wheel) const { return wheel >= m_WheelCount || !m_Wheels[wheel].enabled; }

    // Like the other setters here, it ignores an index out of range, while the matching getter
    // reads slot 0 for one.
    void VehicleNoDrive::setDriveTorque(uint32_t wheel, float torque)
    {
        if (wheel < m_WheelCount)
            m_Wheels[wheel].driveTorque = VehFiniteOrZero(torque);
    }

    void VehicleNoDrive::setBrakeTorque(uint32_t wheel, float torque)
    {
        if (wheel < m_WheelCount)
            m_Wheels[wheel].brakeTorque = VehFiniteOrZero(torque);
    }

    void VehicleNoDrive::setSteerAngle(uint32_t wheel, float radians)
    {
        if (wheel < m_WheelCount)
            m_Wheels[wheel].steer = VehFiniteOrZero(radians);
    }

    void VehicleNoDrive::setWheelRotationSpeed(uint32_t wheel, float radiansPerSecond)
    {
        if (wheel < m_WheelCount)
            m_Wheels[wheel].rotationSpeed = VehFiniteOrZero(radiansPerSecond);
    }

    void VehicleNoDrive::setWheelRotationAngle(uint32_t wheel, float radians)
    {
        if (wheel < m_WheelCount)
            m_Wheels[wheel].rotationAngle = VehFiniteOrZero(radians);
    }

    bool VehicleNoDrive::setSubStepCount(float thresholdSpeed, uint32_t stepsBelow, uint32_t stepsAbove)
    {
        // Written as a negated comparison so that a NaN threshold is refused as well. Refusing
        // zero counts matters because simulate divides the step by the count returned from
        // getSubStepCount.
        if (!(thresholdSpeed > 0.0f) || stepsBelow == 0 || stepsAbove == 0)
            return false;
        // A bound keeps a script's huge count from stalling the step.
        constexpr uint32_t kMaxSubSteps = 255;
        m_SubStepThreshold = thresholdSpeed;
        m_StepsBelow = stepsBelow < kMaxSubSteps ? stepsBelow : kMaxSubSteps;
        m_StepsAbove = stepsAbove < kMaxSubSteps ? stepsAbove : kMaxSubSteps;
        return true;
    }

    // The sign is dropped, so reversing at 3 m/s picks the same count as driving forward at 3 m/s:
    // 5 sub-steps with the default threshold of 5.
    uint32_t VehicleNoDrive::getSubStepCount(float forwardSpeed) const
    {
        return std::fabs(forwardSpeed) < m_SubStepThreshold ? m_StepsBelow : m_StepsAbove;
    }

    // A refused value leaves the former one in place, so the divisor used for the slips in
    // simulate stays above zero.
    void VehicleNoDrive::setMinLongSlipDenominator(float speed)
    {
        if (speed > 0.0f && VehFinite(speed))
            m_MinLongSlipDenominator = speed;
    }

    // Wheels keep their enabled state, setup data and filter words; only the driving inputs and
    // the spin state are cleared.
    void VehicleNoDrive::setToRestState()
    {
        for (uint32_t i = 0; i < m_WheelCount; ++i)
        {
            Slot& slot = m_Wheels[i];
            slot.driveTorque = slot.brakeTorque = slot.steer = 0.0f;
            slot.rotationSpeed = slot.rotationAngle = 0.0f;
        }
    }

    bool VehicleNoDrive::getSuspensionRay(uint32_t wheel, Vec3& origin, Vec3& unitDir, float& length) const
    {
        if (!m_Actor || isWheelDisabled(wheel))
            return false;
        const VehicleWheelData& d = m_Wheels[wheel].data;
        const Pose pose = m_Actor->getGlobalPose();
        // Wheel offsets are relative to the centre of mass, not the actor's origin, so the mass
        // pose has to be added before any of them is used.
        const Vec3 com = VehAdd(pose.p, VehRotate(pose.q, m_Actor->getCMassLocalPose().p));
        unitDir = VehRotate(pose.q, d.suspTravelDirection);
        const Vec3 restCentre = VehAdd(com, VehRotate(pose.q, d.wheelCentreOffset));
        origin = VehSub(restCentre, VehScale(unitDir, d.maxCompression));
        // With the defaults the length is 0.3 + 0.1 + 0.5 = 0.9. The ray starts 0.3 above the rest
        // centre, so ground that just touches a wheel at rest is hit at 0.8, and ground at 0.9 is
        // the last a fully drooped wheel can reach.
        length = d.maxCompression + d.maxDroop + d.radius;
        return VehFinite(origin.x) && VehFinite(origin.y) && VehFinite(origin.z) && VehFinite(length) && length > 0.0f;
    }

    void VehicleNoDrive::simulate(float dt, const Vec3& gravity, const RaycastHit* const* hits, WheelQueryResult* results)
    {
        // On this return the result records are left as they were. The negated test also catches a
        // NaN step.
        if (!m_Actor || !(dt > 0.0f) || !VehFinite(dt))
            return;
        const Pose pose = m_Actor->getGlobalPose();
        const Vec3 com = VehAdd(pose.p, VehRotate(pose.q, m_Actor->getCMassLocalPose().p));
        const Vec3 linVel = m_Actor->getLinearVelocity();
        const Vec3 angVel = m_Actor->getAngularVelocity();
        // Forward is the actor's +Z axis. The speed along it picks the sub-step count, which is
        // then shared by all wheels of the vehicle for this step.
        const uint32_t subSteps = getSubStepCount(VehDot(linVel, VehRotate(pose.q, Vec3(0.0f, 0.0f, 1.0f))));
        const float h = dt / float(subSteps);

        // Pushes are summed here and applied once after the loop, so each wheel is worked out from
        // the same body velocity, whatever its place in the order.
        Vec3 totalForce, totalTorque;
        for (uint32_t i = 0; i < m_WheelCount; ++i)
        {
            Slot& slot = m_Wheels[i];
            WheelQueryResult& r = results[i];
            // The record is reset before the enabled test, so a disabled wheel reports being in
            // the air instead of keeping its last contact.
            r = WheelQueryResult();
            r.steerAngle = slot.steer;
            if (!slot.enabled)
                continue;
            const VehicleWheelData& d = slot.data;
            // Radius and inertia are both divisors below; the floor keeps a zero from the setup
            // data out of those divisions.
            const float radius = d.radius > 1e-5f ? d.radius : 1e-5f;
            const float moi = d.moi > 1e-5f ? d.moi : 1e-5f;
            const float travel = d.maxCompression + d.maxDroop;
            const RaycastHit* hit = hits ? hits[i] : nullptr;
            // The hit distance runs to the ground, so taking off the radius gives how far the
            // wheel centre has travelled from full compression. Beyond the whole travel the wheel
            // hangs free.
            const bool contact = hit && hit->distance - radius <= travel;
            r.suspJounce = -d.maxDroop;

            float longForce = 0.0f, latForce = 0.0f;
            Vec3 fwd, lat, normal;
            float springForce = 0.0f;
            float vLong = 0.0f, vLat = 0.0f;
            if (contact)
            {
                const Vec3 up = VehScale(VehRotate(pose.q, d.suspTravelDirection), -1.0f);
                float centreDist = hit->distance - radius;
                // Ground closer than one radius would put the centre above its upper stop.
                // Clamping caps the jounce at maxCompression, and with it the spring's part of the
                // force.
                if (centreDist < 0.0f)
                    centreDist = 0.0f;
                // Zero at rest, positive when compressed. With the defaults a hit at 0.6 gives a
                // centre distance of 0.1 and a jounce of 0.2, so the spring adds 35000 * 0.2 =
                // 7000; a hit at 0.9 gives -0.1, full droop.
                r.suspJounce = d.maxCompression - centreDist;
                const Vec3 pointVel = VehAdd(linVel, VehCross(angVel, VehSub(hit->position, com)));
                // Positive while the body sinks towards the ground, so the damper adds force in
                // compression and takes it away in rebound.
                const float compressionSpeed = -VehDot(pointVel, up);
                // The sprung mass's weight is carried at the rest position, so
                // every load settles there; the spring only answers the jounce.
                const float restForce = VehFiniteOrZero(d.sprungMass) * -VehDot(gravity, up);
                springForce = restForce + d.springStrength * r.suspJounce + d.springDamperRate * compressionSpeed;
                // The suspension can push the body up but never pull it down. The negated test
                // also turns a NaN force into zero.
                if (!(springForce > 0.0f))
                    springForce = 0.0f;

                normal = hit->normal;
                const Vec3 upActor = VehScale(d.suspTravelDirection, -1.0f);
                // Steering turns the wheel about the actor's own up axis before the world
                // rotation. With up along +Y, a positive angle swings forward from +Z towards +X.
                const Vec3 fwdActor = VehRotateAbout(Vec3(0.0f, 0.0f, 1.0f), upActor, slot.steer);
                fwd = VehRotate(pose.q, fwdActor);
                // Removing the part along the normal lays the direction in the ground plane, so
                // tyre forces act along the surface on a slope as well.
                fwd = VehSub(fwd, VehScale(normal, VehDot(fwd, normal)));
                const float fwdLength = std::sqrt(VehDot(fwd, fwd));
                // When the wheel points almost straight into the surface there is no usable
                // rolling direction. The vector then stays tiny, which hasTyre below reads as no
                // tyre force, while the suspension still pushes.
                if (fwdLength > 1e-6f)
                {
                    fwd = VehScale(fwd, 1.0f / fwdLength);
                    lat = VehCross(normal, fwd);
                    vLong = VehDot(pointVel, fwd);
                    vLat = VehDot(pointVel, lat);
                }
                r.isInAir = false;
                r.tireContactActor = hit->actor;
                r.tireContactShape = hit->shape;
                r.tireContactPoint = hit->position;
                r.tireContactNormal = normal;
                r.tireLongitudinalDir = fwd;
                r.tireLateralDir = lat;
                r.suspSpringForce = springForce;
            }

            // A normalised direction has a squared length of 1 and a rejected one is near 0, so
            // 0.5 tells them apart.
            const bool hasTyre = contact && VehDot(fwd, fwd) > 0.5f;
            // The floor keeps slips bounded near standstill. With the default of 4, a wheel
            // surface speed of 2 over ground moving at 1 gives a slip of 0.25 instead of 1.
            const float slipDenominator = std::fabs(vLong) > m_MinLongSlipDenominator ? std::fabs(vLong) : m_MinLongSlipDenominator;
            float longSlip = 0.0f, latSlip = 0.0f;
            // Only the wheel's spin advances between sub-steps; ground speed and spring load stay
            // fixed for the whole step. A wheel in the air runs the loop too, so drive, damping
            // and brakes still change its spin.
            for (uint32_t step = 0; step < subSteps; ++step)
            {
                float w = slot.rotationSpeed;
                float tyreTorque = 0.0f;
                if (hasTyre)
                {
                    longSlip = (w * radius - vLong) / slipDenominator;
                    latSlip = std::atan(vLat / slipDenominator);
                    TireForceOutput out;
                    if (m_TireForce)
                        out = m_TireForce(slot.shaderData, longSlip, latSlip, radius, springForce);
                    // Each sub-step weighs in by its share of the step, so the sum is an average
                    // force. With 5 sub-steps each counts for a fifth, and the body gets the same
                    // push for a steady tyre force whatever the count.
                    longForce += VehFiniteOrZero(out.longitudinalForce) * (h / dt);
                    latForce += VehFiniteOrZero(out.lateralForce) * (h / dt);
                    tyreTorque = VehFiniteOrZero(out.wheelTorque);
                }
                // The ground's pull on the wheel never overshoots rolling speed:
                // an explicit step would make a light wheel ring.
                float tyreDelta = tyreTorque * h / moi;
                if (hasTyre)
                {
                    const float rolling = vLong / radius;
                    // A negative product means the tyre would carry the spin past rolling speed.
                    // With w = 10, rolling speed 8 and a change of -3, the factors are 2 and -1,
                    // so the change is cut to -2 and the wheel lands on 8.
                    if ((w - rolling) * (w + tyreDelta - rolling) < 0.0f)
                        tyreDelta = rolling - w;
                }
                w += (slot.driveTorque - d.dampingRate * w) * h / moi + tyreDelta;
                const float brake = (slot.brakeTorque > 0.0f ? slot.brakeTorque : 0.0f) * h / moi;
                // Brakes come last so they act on the spin left by drive and tyre, and they can
                // stop a wheel but not reverse it. A brake step of 2 turns 5 into 3 and -5 into
                // -3; a spin of 1 becomes 0.
                w = std::fabs(w) <= brake ? 0.0f : w - std::copysign(brake, w);
                slot.rotationSpeed = VehFiniteOrZero(w);
                // Wraps the angle to within half a turn either way, so it keeps its precision on
                // long drives: 3.2 becomes about -3.083.
                slot.rotationAngle = std::remainder(slot.rotationAngle + slot.rotationSpeed * h, 6.28318530718f);
            }
            // These are the slips of the last sub-step, not an average like the forces.
            r.longitudinalSlip = longSlip;
            r.lateralSlip = latSlip;
            if (!contact)
                continue;

            const Vec3 up = VehScale(VehRotate(pose.q, d.suspTravelDirection), -1.0f);
            const Vec3 suspForce = VehScale(up, springForce);
            const Vec3 suspPoint = VehAdd(com, VehRotate(pose.q, d.suspForceAppPointOffset));
            totalForce = VehAdd(totalForce, suspForce);
            // The lever arm runs from the centre of mass to the set application point, not to the
            // ground contact, so moving that offset changes how much the body pitches and rolls.
            totalTorque = VehAdd(totalTorque, VehCross(VehSub(suspPoint, com), suspForce));
            if (hasTyre)
            {
                const Vec3 tyreForce = VehAdd(VehScale(fwd, longForce), VehScale(lat, latForce));
                const Vec3 tyrePoint = VehAdd(com, VehRotate(pose.q, d.tireForceAppPointOffset));
                totalForce = VehAdd(totalForce, tyreForce);
                totalTorque = VehAdd(totalTorque, VehCross(VehSub(tyrePoint, com), tyreForce));
            }
        }
        // A kinematic body is moved by its owner: its wheels read the ground but push nothing.
        if (m_Actor->getRigidBodyFlags() & kRigidBodyKinematic)
            return;
        // The squared length is non-finite if a component is, so one test drops a bad total as a
        // whole. A zero total makes no call on the actor.
        if (VehDot(totalForce, totalForce) > 0.0f && VehFinite(VehDot(totalForce, totalForce)))
            m_Actor->addForce(totalForce, ForceMode::Force, true);
        if (VehDot(totalTorque, totalTorque) > 0.0f && VehFinite(VehDot(totalTorque, totalTorque)))
            m_Actor->addTorque(totalTorque, ForceMode::Force, true);
    }

    // ---- the list ----

    // The built-in checks of a wheel's ray, then the engine's.
    class VehicleList::WheelRayFilter final : public QueryFilterCallback
    {
    public:
        explicit WheelRayFilter(QueryFilterCallback* extra) : m_Extra(extra) {}

        // Here `wheel` is the filter data of the ray, whose word2 carries the tag written by
        // update. The built-in refusals come first, so the engine's filter is not asked about
        // shapes they have already ruled out.
        QueryHitType preFilter(const FilterData& wheel, const Shape* shape, const RigidActor* actor, uint32_t& hitFlags) override
        {
            if (!shape)
                return QueryHitType::None;
            const FilterData other = shape->getQueryFilterData();
            const uint32_t tag = wheel.word2 >> 16;
            if (tag != 0 && tag == (other.word2 >> 16))
                return QueryHitType::None;  // the wheel's own vehicle
            if (wheel.word1 == 0 && wheel.word3 == 0)
                return QueryHitType::None;  // a disabled slot
            if (shape->getFlags() & kShapeTrigger)
                return QueryHitType::None;
            // This bit sits in the low half of word2, which tagging preserves, so either the wheel
            // or the shape can opt out with it.
            if ((wheel.word2 & 16u) || (other.word2 & 16u))
                return QueryHitType::None;
            // The engine's filter can only refuse. Any other answer it gives ends up as a block,
            // because update reads nothing but the blocking hit.
            if (m_Extra && m_Extra->preFilter(wheel, shape, actor, hitFlags) == QueryHitType::None)
                return QueryHitType::None;
            return QueryHitType::Block;
        }
        QueryHitType postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::Block; }

    private:
        QueryFilterCallback* m_Extra;
    };

    VehicleList::VehicleList(Scene& scene) : m_Scene(scene)
    {
        m_Hits = static_cast<RaycastHit*>(detail::layerAllocate(sizeof(RaycastHit) * m_RayCapacity));
        m_HitPointers = static_cast<const RaycastHit**>(detail::layerAllocate(sizeof(RaycastHit*) * m_RayCapacity));
    }

    VehicleList::~VehicleList()
    {
        detail::layerDeallocate(m_Hits);
        detail::layerDeallocate(m_HitPointers);
        detail::layerDeallocate(m_Entries);
        detail::layerDeallocate(m_Dirty);
    }

    // Doubles the room: 8, 16, 32 and so on. Both arrays grow together because each index is on
    // the dirty list at most once, so a list as long as the entries can't overflow.
    void VehicleList::growEntries()
    {
        const uint32_t capacity = m_Capacity ? m_Capacity * 2 : 8;
        auto* entries = static_cast<Entry*>(detail::layerAllocate(sizeof(Entry) * capacity));
        auto* dirty = static_cast<uint32_t*>(detail::layerAllocate(sizeof(uint32_t) * capacity));
        for (uint32_t i = 0; i < m_Count; ++i)
            entries[i] = m_Entries[i];
        // On the first growth there is no old array yet, and memcpy must not be given a null
        // source even for zero bytes.
        if (m_DirtyCount)
            std::memcpy(dirty, m_Dirty, sizeof(uint32_t) * m_DirtyCount);
        detail::layerDeallocate(m_Entries);
        detail::layerDeallocate(m_Dirty);
        m_Entries = entries;
        m_Dirty = dirty;
        m_Capacity = capacity;
    }

    uint32_t VehicleList::addVehicle(VehicleNoDrive& vehicle, WheelQueryResult* results)
    {
        if (m_Count == m_Capacity)
            growEntries();
        // The total stays a multiple of four, so each vehicle takes its wheels rounded up to four:
        // 6 wheels on top of 4 give (4 + 6 + 3) & ~3 = 12.
        m_WheelCount = (m_WheelCount + vehicle.getNbWheels() + 3u) & ~3u;
        const uint32_t index = m_Count++;
        m_Entries[index] = Entry{&vehicle, results, false};
        // Queues the new vehicle for tagging. The returned index holds only until a removal moves
        // the last vehicle into a gap.
        invalidateVehicle(index);
        return index;
    }

    VehicleNoDrive* VehicleList::removeVehicle(uint32_t index)
    {
        if (index >= m_Count)
            return nullptr;
        const uint32_t wheels = m_Entries[index].vehicle->getNbWheels();
        // Rounding down undoes exactly what adding did: 12 - 6 = 6 becomes 4, giving back the 8
        // that were taken.
        m_WheelCount = (m_WheelCount > wheels ? m_WheelCount - wheels : 0u) & ~3u;
        const uint32_t last = m_Count - 1;
        VehicleNoDrive* moved = nullptr;
        const bool lastWasDirty = m_Entries[last].dirty;
        if (index != last)
        {
            moved = m_Entries[last].vehicle;
            const bool gapDirty = m_Entries[index].dirty;
            m_Entries[index] = m_Entries[last];
            // The flag belongs to the index, not the vehicle. If the gap was already dirty it is
            // on the list, and keeping its flag stops the next call from listing it twice; if not,
            // that call adds it, since the moved vehicle needs a new tag.
            m_Entries[index].dirty = gapDirty;
            invalidateVehicle(index);
        }
        if (lastWasDirty)
        {
            // The last index leaves the dirty list with its entry.
            uint32_t kept = 0;
            for (uint32_t i = 0; i < m_DirtyCount; ++i)
                if (m_Dirty[i] != last)
                    m_Dirty[kept++] = m_Dirty[i];
            m_DirtyCount = kept;
        }
        m_Count = last;
        return moved;
    }

    void VehicleList::invalidateVehicle(uint32_t index)
    {
        if (index >= m_Count || m_Entries[index].dirty)
            return;
        m_Entries[index].dirty = true;
        m_Dirty[m_DirtyCount++] = index;
    }

    // Clears the stored pointers so that nobody follows them once the shape is gone. The other
    // fields keep their last values until the wheel is simulated again.
    void VehicleList::resetQueriesTouchingShape(const Shape& shape)
    {
        for (uint32_t v = 0; v < m_Count; ++v)
        {
            const Entry& entry = m_Entries[v];
            for (uint32_t w = 0; w < entry.vehicle->getNbWheels(); ++w)
            {
                WheelQueryResult& r = entry.results[w];
                if (r.tireContactShape == &shape)
                {
                    r.tireContactShape = nullptr;
                    r.tireContactActor = nullptr;
                    r.isInAir = true;
                }
            }
        }
    }

    void VehicleList::update(float dt)
    {
        // Only listed vehicles are retagged, so a shape added to an actor after this needs
        // invalidateVehicle before its own wheels will ignore it.
        for (uint32_t i = 0; i < m_DirtyCount; ++i)
        {
            const uint32_t index = m_Dirty[i];
            if (index >= m_Count || !m_Entries[index].dirty)
                continue;
            m_Entries[index].dirty = false;
            VehicleNoDrive& vehicle = *m_Entries[index].vehicle;
            if (RigidDynamic* actor = vehicle.getRigidDynamicActor())
            {
                Shape* shapes[8];
                const uint32_t total = actor->getNbShapes();
                // Shapes are fetched in batches of eight to fit the local array; an actor with 10
                // shapes takes two rounds, starting at 0 and 8.
                for (uint32_t start = 0; start < total; start += 8)
                {
                    const uint32_t got = actor->getShapes(shapes, 8, start);
                    for (uint32_t s = 0; s < got; ++s)
                    {
                        FilterData data = shapes[s]->getQueryFilterData();
                        data.word2 = VehicleTaggedWord2(data.word2, index);
                        shapes[s]->setQueryFilterData(data);
                    }
                    if (got == 0)
                        break;
                }
            }
            for (uint32_t w = 0; w < vehicle.getNbWheels(); ++w)
            {
                // The rays must carry the same tag as the shapes, because the filter compares the
                // two to skip the wheel's own vehicle.
                FilterData data = vehicle.getSceneQueryFilterData(w);
                data.word2 = VehicleTaggedWord2(data.word2, index);
                vehicle.setSceneQueryFilterData(w, data);
            }
        }
        m_DirtyCount = 0;

        uint32_t slots = 0;
        for (uint32_t v = 0; v < m_Count; ++v)
            slots += m_Entries[v].vehicle->getNbWheels();
        const uint32_t needed = m_WheelCount > slots ? m_WheelCount : slots;
        if (m_RayCapacity < needed)
        {
            // The old hits are not copied, as each step fills the arrays afresh. The extra 32
            // slots spare a new allocation for the next few vehicles: a need of 132 gives room for
            // 164.
            auto* hits = static_cast<RaycastHit*>(detail::layerAllocate(sizeof(RaycastHit) * (needed + 32)));
            auto* pointers = static_cast<const RaycastHit**>(detail::layerAllocate(sizeof(RaycastHit*) * (needed + 32)));
            // If either array can't be had, the old pair is kept and no vehicle is stepped this
            // time; the tags above are already written.
            if (!hits || !pointers)
            {
                detail::layerDeallocate(hits);
                detail::layerDeallocate(pointers);
                return;
            }
            detail::layerDeallocate(m_Hits);
            detail::layerDeallocate(m_HitPointers);
            m_Hits = hits;
            m_HitPointers = pointers;
            m_RayCapacity = needed + 32;
        }
        if (m_Count == 0)
            return;

        WheelRayFilter filter(m_ExtraFilter);
        // Runs over all wheel slots in list order, disabled ones included. The second loop must
        // advance by the same counts, or vehicles would read each other's hits: after a first
        // vehicle with 4 wheels, the second starts at 4.
        uint32_t k = 0;
        for (uint32_t v = 0; v < m_Count; ++v)
        {
            VehicleNoDrive& vehicle = *m_Entries[v].vehicle;
            for (uint32_t w = 0; w < vehicle.getNbWheels(); ++w, ++k)
            {
                // Cleared first so that a miss or a disabled wheel doesn't leave last step's hit
                // in the slot.
                m_HitPointers[k] = nullptr;
                Vec3 origin, dir;
                float length = 0.0f;
                if (!vehicle.getSuspensionRay(w, origin, dir, length))
                    continue;
                RaycastBuffer buffer;
                const QueryFilterData query(vehicle.getSceneQueryFilterData(w), kQueryStatic | kQueryDynamic | kQueryPreFilter);
                m_Scene.raycast(origin, dir, length, buffer, kHitDefault, query, &filter);
                if (buffer.hasBlock)
                {
                    // The buffer lives for one pass of the loop, so the hit is copied out before
                    // its address is kept for the second loop.
                    m_Hits[k] = buffer.block;
                    m_HitPointers[k] = &m_Hits[k];
                }
            }
        }
        const Vec3 gravity = m_Scene.getGravity();
        k = 0;
        for (uint32_t v = 0; v < m_Count; ++v)
        {
            VehicleNoDrive& vehicle = *m_Entries[v].vehicle;
            vehicle.simulate(dt, gravity, &m_HitPointers[k], m_Entries[v].results);
            k += vehicle.getNbWheels();
        }
    }
}
