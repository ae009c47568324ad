/*
 * Moves upright capsule characters through a physics scene by sweeping their shape and sliding
 * along what it meets, instead of simulating forces. A manager creates each character as a
 * kinematic actor with one capsule shape, keeps a list of them and destroys those left when it is
 * released itself. A move splits the displacement into a lift, a sideways slide and a drop, each
 * built on one sweep helper that stops short of obstacles by the contact offset. The character
 * passes itself as the filter callback of its queries, and these read the caller's filters through
 * a pointer that is set only while a move runs. When the drop ends on a support it cannot stand
 * on, the move may be run again without the lift. The actor's pose is written once, after the
 * final position is known.
 */
#include "Platform/PhysicsSdk/CharacterControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    // The step offset may not exceed the whole capsule, since height covers only the part between
    // the two round caps: radius 0.4 and height 1.0 allow a step of up to 1.8. The up direction is
    // not tested here; createController checks it before normalising.
    bool CapsuleControllerDesc::isValid() const
    {
        // Negated comparisons so that NaNs fail as well.
        if (!(scaleCoeff >= 0.0f) || !(volumeGrowth >= 1.0f) || !(density >= 0.0f) || !(slopeLimit >= 0.0f))
            return false;
        if (!(stepOffset >= 0.0f) || !(contactOffset > 0.0f) || material == nullptr)
            return false;
        if (!(radius > 0.0f) || !(height > 0.0f) || !(stepOffset <= height + 2.0f * radius))
            return false;
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
            return false;
        return true;
    }
}

namespace physicssdk::detail
{
    namespace
    {
        // Caps the sweeps of one sideways pass. Motion still left after the eighth contact is
        // dropped, so a tight corner cannot hold the loop.
        const int kCharacterSlideIterations = 8;
        const float kCharacterMoveEpsilon = 1e-6f;
        // Surfaces this far past the contact offset still count as touched, so
        // that a character resting at its offset finds its ground again.
        const float kCharacterContactSlack = 1e-3f;
        // How far past a step's edge, and from how high, the foot's support is
        // looked at: the edge's top face lies there, a steep slope's does not.
        const float kCharacterEdgeProbeInset = 0.01f;
        const float kCharacterEdgeProbeRise = 0.05f;

        class CharacterManagerImpl;

        // Shortest arc taking the capsule's local X axis onto `up`.
        btQuaternion characterAxisRotation(const btVector3& up)
        {
            btVector3 x(1, 0, 0);
            btScalar d = x.dot(up);
            // Near the opposite direction both the cross product and 1 + d approach zero, leaving
            // nothing to normalise, so a half turn about Z is returned directly.
            if (d < -0.999999f)
                return btQuaternion(btVector3(0, 0, 1), SIMD_PI);
            btVector3 c = x.cross(up);
            btQuaternion q(c.x(), c.y(), c.z(), 1.0f + d);
            return q.normalized();
        }

        // Lives on the heap and ends through release(), which deletes it; the manager's list holds
        // a plain pointer. m_Position is the capsule's centre, not its foot, and m_Up is kept at
        // unit length because every height here is a dot product with it.
        class CharacterControllerImpl final : public Controller, public LayerObject, private QueryFilterCallback
        {
        public:
            CharacterControllerImpl(CharacterManagerImpl& manager, const CapsuleControllerDesc& desc, RigidDynamic& actor, Shape& shape);

            void release() override;
            uint32_t move(const Vec3& disp, float minDist, float elapsedTime, const ControllerFilters& filters) override;
            ExtendedVec3 getPosition() const override { return m_Position; }
            bool setPosition(const ExtendedVec3& position) override;
            RigidDynamic* getActor() const override { return m_Actor; }
            void setStepOffset(float offset) override { m_StepOffset = offset; }
            float getStepOffset() const override { return m_StepOffset; }
            // Zero, negative and NaN values are ignored, so the offset stays above zero as
            // isValid() demands at creation.
            void setContactOffset(float offset) override
            {
                if (offset > 0.0f)
                    m_ContactOffset = offset;
            }
            float getContactOffset() const override { return m_ContactOffset; }
            // The limit is a cosine, compared with the surface normal's dot product with up: 0.7
            // admits slopes of up to about 45 degrees, and a larger value admits fewer.
            void setSlopeLimit(float slopeLimit) override { m_SlopeLimit = std::max(0.0f, slopeLimit); }
            float getSlopeLimit() const override { return m_SlopeLimit; }
            void setRadius(float radius) override;
            float getRadius() const override { return m_Radius; }
            void setHeight(float height) override;
            float getHeight() const override { return m_Height; }
            void invalidateCache() override {}

        private:
            enum class Pass
            {
                Up,
                Side,
                Down
            };

            QueryHitType preFilter(const FilterData& queryData, const Shape* shape, const RigidActor* actor, uint32_t& hitFlags) override;
            QueryHitType postFilter(const FilterData& queryData, const QueryHit& hit) override;

            btVector3 position() const { return btVector3(float(m_Position.x), float(m_Position.y), float(m_Position.z)); }
            // Moves along `dir` by up to `distance`, keeping the contact offset off
            // whatever it meets. True with `hit` when something was met.
            bool sweepStep(btVector3& at, const btVector3& dir, float distance, SweepHit& hit);
            // The query filter data of the move under way.
            QueryFilterData moveFilterData() const;
            // Whether a support the foot met is one to stand on: a walkable
            // surface, or the edge of a step no higher than the step offset
            // above `footHeight` whose own top is walkable.
            bool standsOn(const SweepHit& hit, float footHeight, bool stepped);
            void report(const SweepHit& hit, const btVector3& dir, float length);
            void sidePass(btVector3& at, const btVector3& side, float footHeight, uint32_t& flags);
            void writeGeometry();
            void placeActor();

            CharacterManagerImpl& m_Manager;
            RigidDynamic* m_Actor;
            Shape* m_Shape;
            ControllerHitReport* m_Report;
            btVector3 m_Up;
            ExtendedVec3 m_Position;
            float m_Radius, m_Height;
            float m_SlopeLimit, m_StepOffset, m_ContactOffset;
            // Borrowed from the caller of move() and null at other times. preFilter, postFilter
            // and moveFilterData dereference it unchecked, so a sweep or raycast that uses them
            // must run inside a move.
            const ControllerFilters* m_ActiveFilters = nullptr;
        };

        class CharacterManagerImpl final : public ControllerManager, public LayerObject
        {
        public:
            CharacterManagerImpl(Sdk& sdk, Scene& scene) : m_Sdk(sdk), m_Scene(scene) {}

            // Each controller's release() takes itself out of m_Controllers through forget(),
            // which is what lets this loop end. The controllers go first because they hold a
            // reference to this manager and use it while being released.
            void release() override
            {
                while (!m_Controllers.empty())
                    m_Controllers.back()->release();
                delete this;
            }
            Scene& getScene() const override { return m_Scene; }
            Controller* createController(const CapsuleControllerDesc& desc) override;
            uint32_t getNbControllers() const override { return uint32_t(m_Controllers.size()); }
            // Linear search, run for the candidate shapes that reach it in preFilter and for each
            // reported hit, so its cost grows with the number of characters. Null means that the
            // actor is not one of this manager's characters.
            Controller* findController(const RigidActor* actor) const override
            {
                for (CharacterControllerImpl* c : m_Controllers)
                    if (c->getActor() == actor)
                        return c;
                return nullptr;
            }
            void forget(CharacterControllerImpl* controller)
            {
                m_Controllers.erase(std::remove(m_Controllers.begin(), m_Controllers.end(), controller), m_Controllers.end());
            }

        private:
            Sdk& m_Sdk;
            Scene& m_Scene;
            std::vector<CharacterControllerImpl*> m_Controllers;
        };

        // Returns null on a bad description or a failed creation. The actor joins the scene only
        // once its shape exists, so a failure before that has nothing to remove from the scene.
        Controller* CharacterManagerImpl::createController(const CapsuleControllerDesc& desc)
        {
            if (!desc.isValid())
                return nullptr;
            btVector3 up = toBt(desc.upDirection);
            // The first test rejects vectors no longer than 1e-6 as well as NaN, the second
            // infinite ones; normalising any of these would give no usable direction.
            if (!(up.length2() > 1e-12f) || !std::isfinite(up.length2()))
                return nullptr;
            up.normalize();
            Pose pose(Vec3(float(desc.position.x), float(desc.position.y), float(desc.position.z)), Quat());
            RigidDynamic* actor = m_Sdk.createRigidDynamic(pose);
            if (actor == nullptr)
                return nullptr;
            actor->setRigidBodyFlag(kRigidBodyKinematic, true);
            Shape* shape = actor->createShape(CapsuleGeometry(desc.radius, desc.height * 0.5f), *desc.material);
            if (shape == nullptr)
            {
                // The actor is not yet owned by any controller, so it has to be released here or
                // it would leak.
                actor->release();
                return nullptr;
            }
            // The capsule lies along its local X axis. Standing it up in the shape's local pose
            // lets the actor itself keep an identity rotation, which placeActor relies on.
            shape->setLocalPose(Pose(Vec3(), fromBt(characterAxisRotation(up))));
            shape->setContactOffset(desc.contactOffset);
            m_Scene.addActor(*actor);
            CharacterControllerImpl* controller = new CharacterControllerImpl(*this, desc, *actor, *shape);
            m_Controllers.push_back(controller);
            return controller;
        }

        CharacterControllerImpl::CharacterControllerImpl(CharacterManagerImpl& manager, const CapsuleControllerDesc& desc, RigidDynamic& actor,
                                                         Shape& shape)
            : m_Manager(manager),
              m_Actor(&actor),
              m_Shape(&shape),
              m_Report(desc.reportCallback),
              m_Up(toBt(desc.upDirection).normalized()),
              m_Position(desc.position),
              m_Radius(desc.radius),
              m_Height(desc.height),
              m_SlopeLimit(desc.slopeLimit),
              m_StepOffset(desc.stepOffset),
              m_ContactOffset(desc.contactOffset)
        {
            userData = desc.userData;
        }

        // Leaves the manager's list before anything is destroyed, so findController cannot meet a
        // dying controller. The object is gone when this returns, and pointers to it are then
        // invalid.
        void CharacterControllerImpl::release()
        {
            m_Manager.forget(this);
            m_Actor->release();
            delete this;
        }

        // Teleports without any sweep: obstacles on the way or at the target are not considered. A
        // non-finite coordinate leaves the old position in place.
        bool CharacterControllerImpl::setPosition(const ExtendedVec3& position)
        {
            if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
                return false;
            m_Position = position;
            placeActor();
            return true;
        }

        // The centre stays where it is, so the foot moves: growing the radius from 0.4 to 0.5
        // lowers it by 0.1. A caller that wants the foot to stay put must also shift the position.
        void CharacterControllerImpl::setRadius(float radius)
        {
            if (!(radius > 0.0f) || !std::isfinite(radius))
                return;
            m_Radius = radius;
            writeGeometry();
        }

        // Half of the change goes to each end of the capsule: going from 1.0 to 2.0 lowers the
        // foot by 0.5 while the centre stays put.
        void CharacterControllerImpl::setHeight(float height)
        {
            if (!(height > 0.0f) || !std::isfinite(height))
                return;
            m_Height = height;
            writeGeometry();
        }

        void CharacterControllerImpl::writeGeometry() { m_Shape->setGeometry(CapsuleGeometry(m_Radius, m_Height * 0.5f)); }

        void CharacterControllerImpl::placeActor()
        {
            m_Actor->setGlobalPose(Pose(fromBt(position()), Quat()), true);
        }

        QueryHitType CharacterControllerImpl::preFilter(const FilterData& queryData, const Shape* shape, const RigidActor* actor,
                                                        uint32_t& hitFlags)
        {
            // The capsule starts every sweep overlapping its own actor, which would otherwise
            // block it at once.
            if (actor == m_Actor || shape == nullptr)
                return QueryHitType::None;
            // Triggers never stop a character.
            if ((shape->getFlags() & kShapeTrigger) != 0)
                return QueryHitType::None;
            const ControllerFilters& filters = *m_ActiveFilters;
            // A pair that the character callback accepts is not yet a blocker: it still goes
            // through the caller's general filter below, if there is one. Without a character
            // callback, other characters are handled like any other shape.
            if (Controller* other = m_Manager.findController(actor))
            {
                if (filters.cctFilterCallback != nullptr && !filters.cctFilterCallback->filter(*this, *other))
                    return QueryHitType::None;
            }
            if ((filters.filterFlags & kQueryPreFilter) != 0 && filters.filterCallback != nullptr)
                return filters.filterCallback->preFilter(queryData, shape, actor, hitFlags);
            return QueryHitType::Block;
        }

        QueryHitType CharacterControllerImpl::postFilter(const FilterData& queryData, const QueryHit& hit)
        {
            const ControllerFilters& filters = *m_ActiveFilters;
            if ((filters.filterFlags & kQueryPostFilter) != 0 && filters.filterCallback != nullptr)
                return filters.filterCallback->postFilter(queryData, hit);
            return QueryHitType::Block;
        }

        QueryFilterData CharacterControllerImpl::moveFilterData() const
        {
            const ControllerFilters& filters = *m_ActiveFilters;
            // The pre-filter flag is set whatever the caller asked for, because preFilter must run
            // to drop the character's own actor and triggers. preFilter itself checks the caller's
            // flag before calling the caller's callback.
            uint32_t flags = (filters.filterFlags & (kQueryStatic | kQueryDynamic | kQueryPostFilter)) |
                             kQueryPreFilter;
            return QueryFilterData(filters.filterData != nullptr ? *filters.filterData : FilterData(), flags);
        }

        // Expects a unit `dir`. The sweep looks further than the move goes, by the contact offset
        // plus the slack, so a true result does not mean the move was cut short. With offset 0.1
        // and distance 0.5 it looks 0.601 ahead: a hit at 0.4 allows 0.3 of travel, one at 0.6005
        // the full 0.5. A distance of zero still looks for contact, while a negative or NaN one
        // does nothing.
        bool CharacterControllerImpl::sweepStep(btVector3& at, const btVector3& dir, float distance, SweepHit& hit)
        {
            if (!(distance >= 0.0f))
                return false;
            const QueryFilterData data = moveFilterData();
            SweepBuffer buffer;
            Pose pose(fromBt(at), fromBt(characterAxisRotation(m_Up)));
            m_Manager.getScene().sweep(CapsuleGeometry(m_Radius, m_Height * 0.5f), pose, fromBt(dir),
                                       distance + m_ContactOffset + kCharacterContactSlack, buffer, kHitDefault, data, this);
            if (!buffer.hasBlock)
            {
                at += dir * distance;
                return false;
            }
            hit = buffer.block;
            // Clamping at zero means that a surface already nearer than the offset stops the move
            // but never pushes the character back.
            at += dir * std::min(distance, std::max(0.0f, hit.distance - m_ContactOffset));
            return true;
        }

        bool CharacterControllerImpl::standsOn(const SweepHit& hit, float footHeight, bool stepped)
        {
            const btVector3 normal = toBt(hit.normal);
            // Height of the contact above the ground the move started on, not above the foot's
            // present position.
            const float height = toBt(hit.position).dot(m_Up) - footHeight;
            // Lifted by the step offset, the foot may come down on what no
            // step reaches: the edge of a higher step, met within the skin.
            if (stepped && height > m_StepOffset + kCharacterContactSlack)
                return false;
            // Enough for flat ground and gentle slopes; only contacts steeper than this need the
            // edge probe.
            if (normal.dot(m_Up) >= m_SlopeLimit)
                return true;
            if (!stepped)
                return false;
            // The round foot meets a step's edge at a tilt the step's top
            // does not have: the surface just past the edge tells an edge
            // from a slope too steep to walk.
            btVector3 inward = -(normal - m_Up * normal.dot(m_Up));
            // A vertical normal has no horizontal part, so there is no direction in which to look
            // past an edge.
            if (!(inward.length2() > 1e-12f))
                return false;
            inward.normalize();
            const btVector3 from = toBt(hit.position) + inward * kCharacterEdgeProbeInset +
                                   m_Up * kCharacterEdgeProbeRise;
            RaycastBuffer buffer;
            // The ray starts 0.05 above the contact and is 0.1 long, so it ends 0.05 below it. If
            // it meets nothing there, the support is refused.
            if (!m_Manager.getScene().raycast(fromBt(from), fromBt(-m_Up), 2.0f * kCharacterEdgeProbeRise, buffer,
                                              kHitDefault, moveFilterData(), this) ||
                !buffer.hasBlock)
                return false;
            return toBt(buffer.block.normal).dot(m_Up) >= m_SlopeLimit;
        }

        // Runs the user's callback in the middle of a move, while m_Position still holds the
        // start. A hit on another character goes to onControllerHit alone. `length` is the
        // distance the sweep was asked for, not the distance covered.
        void CharacterControllerImpl::report(const SweepHit& hit, const btVector3& dir, float length)
        {
            if (m_Report == nullptr)
                return;
            if (Controller* other = m_Manager.findController(hit.actor))
            {
                ControllersHit h;
                h.controller = this;
                h.other = other;
                h.worldPos = ExtendedVec3(hit.position.x, hit.position.y, hit.position.z);
                h.worldNormal = hit.normal;
                h.dir = fromBt(dir);
                h.length = length;
                m_Report->onControllerHit(h);
                return;
            }
            ControllerShapeHit h;
            h.controller = this;
            h.shape = hit.shape;
            h.actor = hit.actor;
            h.worldPos = ExtendedVec3(hit.position.x, hit.position.y, hit.position.z);
            h.worldNormal = hit.normal;
            h.dir = fromBt(dir);
            h.length = length;
            m_Report->onShapeHit(h);
        }

        // Sweeps, removes the part of the remaining motion that runs into the surface, and repeats
        // with the rest. `at` is advanced in place and `flags` is only added to.
        void CharacterControllerImpl::sidePass(btVector3& at, const btVector3& side, float footHeight, uint32_t& flags)
        {
            btVector3 remaining = side;
            for (int i = 0; i < kCharacterSlideIterations; ++i)
            {
                float length = remaining.length();
                if (!(length > kCharacterMoveEpsilon))
                    return;
                btVector3 dir = remaining / length;
                SweepHit hit;
                btVector3 before = at;
                if (!sweepStep(at, dir, length, hit))
                    return;
                report(hit, dir, length);
                // Takes off only what was really travelled, so the blocked rest is what slides on.
                remaining -= at - before;
                btVector3 normal = toBt(hit.normal);
                // A walkable surface low enough to step onto slides in 3D; anything
                // else is a wall: only its horizontal part pushes back.
                float contactHeight = toBt(hit.position).dot(m_Up) - footHeight;
                // Both tests must hold. A gentle surface above the step offset is still a wall, or
                // the character could slide up onto ledges it may not step on.
                bool walkable = normal.dot(m_Up) >= m_SlopeLimit && contactHeight <= m_StepOffset;
                if (!walkable)
                {
                    flags |= kControllerCollisionSides;
                    normal -= m_Up * normal.dot(m_Up);
                    // Nothing horizontal is left, as with a flat underside, so there is no wall
                    // direction to slide along and the pass ends.
                    if (!(normal.length2() > 1e-12f))
                        return;
                    normal.normalize();
                }
                // On a walkable ramp this turns sideways motion upwards: with up as Y, remaining
                // (1, 0, 0) against normal (-0.6, 0.8, 0) becomes (0.64, 0.48, 0). For a wall the
                // normal is horizontal by now, and the statement after it strips any climb left
                // over from an earlier ramp.
                remaining -= normal * remaining.dot(normal);
                if (!walkable)
                    remaining -= m_Up * remaining.dot(m_Up);
                // In a corner the successive slides can turn the motion against the direction
                // asked for. Stopping here keeps the character from bouncing back and forth
                // between two walls.
                if (remaining.dot(side) <= 0.0f)
                    return;
            }
        }

        // Returns the sides touched as collision flags. A displacement shorter than `minDist`,
        // zero or non-finite leaves the character alone and returns 0, without sweeps or reports.
        uint32_t CharacterControllerImpl::move(const Vec3& rawDisp, float minDist, float, const ControllerFilters& filters)
        {
            btVector3 disp = toBt(rawDisp);
            if (!std::isfinite(disp.x()) || !std::isfinite(disp.y()) || !std::isfinite(disp.z()))
                disp.setZero();
            if (!(disp.length() >= minDist) || disp.length2() == 0.0f)
                return 0;
            m_ActiveFilters = &filters;
            const btVector3 start = position();
            // Positive means up. The lift and the drop handle this part, so the sideways pass
            // starts with purely horizontal motion.
            const float vertical = disp.dot(m_Up);
            const btVector3 side = disp - m_Up * vertical;
            const bool movesSideways = side.length2() > kCharacterMoveEpsilon * kCharacterMoveEpsilon;
            // The ground under a resting character lies a contact offset below its foot.
            const float footHeight = start.dot(m_Up) - (m_Height * 0.5f + m_Radius) - m_ContactOffset;

            // One complete lift, slide and drop from the start position. It resets all its
            // outputs, so a second run owes nothing to the first.
            auto attempt = [&](float stepOffset, btVector3& at, uint32_t& flags, bool& unsupported) {
                flags = 0;
                unsupported = false;
                at = start;
                SweepHit hit;
                float rise = std::max(0.0f, vertical);
                float upDistance = rise + stepOffset;
                float climbed = 0.0f;
                if (upDistance > 0.0f)
                {
                    btVector3 before = at;
                    if (sweepStep(at, m_Up, upDistance, hit))
                    {
                        report(hit, m_Up, upDistance);
                        // Only a rise the caller asked for counts as hitting something above; a
                        // ceiling that merely limits the step lift does not.
                        if (rise > 0.0f)
                            flags |= kControllerCollisionUp;
                    }
                    // Measured, because a low ceiling can cut the lift short and the drop must
                    // undo only what was gained.
                    climbed = (at - before).dot(m_Up);
                }
                if (movesSideways)
                    sidePass(at, side, footHeight, flags);
                // Always swept, if only over the contact offset: ground under a
                // sideways move still counts as below.
                float downDistance = std::max(0.0f, climbed - rise) + std::max(0.0f, -vertical);
                if (sweepStep(at, -m_Up, downDistance, hit))
                {
                    report(hit, -m_Up, downDistance);
                    flags |= kControllerCollisionDown;
                    unsupported = !standsOn(hit, footHeight, stepOffset > 0.0f);
                }
            };

            btVector3 at;
            uint32_t flags = 0;
            bool unsupported = false;
            // Lifted so that the foot sweeps at the step offset above that ground.
            attempt(movesSideways ? std::max(0.0f, m_StepOffset - m_ContactOffset) : 0.0f, at, flags, unsupported);
            // Stepping up must not carry the character onto a support too steep
            // to walk, nor onto a step above its offset: such a support is a
            // wall, so walk again without the step.
            if (unsupported && movesSideways && m_StepOffset > 0.0f && (at - start).dot(m_Up) > kCharacterMoveEpsilon)
            {
                attempt(0.0f, at, flags, unsupported);
                // The second attempt cleared the flags, and the refused support counts as a wall
                // even if that attempt touched none.
                flags |= kControllerCollisionSides;
            }
            // Cleared once the last query is done, because the caller's filters need not outlive
            // this call.
            m_ActiveFilters = nullptr;
            m_Position = ExtendedVec3(at.x(), at.y(), at.z());
            placeActor();
            return flags;
        }
    }
}

namespace physicssdk
{
    // The caller owns the manager and ends it with release(). The SDK and the scene are held by
    // reference, so both must outlive it.
    ControllerManager* ControllerManager::create(Sdk& sdk, Scene& scene) { return new detail::CharacterManagerImpl(sdk, scene); }
}
