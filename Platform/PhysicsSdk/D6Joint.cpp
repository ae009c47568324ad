// The six-axis joint: our own constraint. Bullet's six-axis constraints limit
// each angle apart (a box of Euler angles) and have no slerp drive, so the
// rows are built here: locks, one radial row for the shared linear limit, the
// twist pair, an elliptical swing cone, and soft rows for the drives.
#include <cfloat>

#include "Platform/PhysicsSdk/FramedConstraint.h"

namespace physicssdk
{
    namespace detail
    {
        namespace
        {
            // How one axis behaves, as read from the stored motion number by
            // SixAxisSettings::freedom.
            enum class SixAxisFreedom
            {
                Locked,
                Limited,
                Free
            };

            // Everything the solver rows depend on. The joint owns one of these and its constraint
            // reads it by reference, so a setter takes effect when the rows are next built,
            // without making a new constraint.
            struct SixAxisSettings
            {
                // Axes 0 to 2 are linear, 3 is twist, 4 and 5 are swing about y and z. Zero is
                // locked, so a new joint holds all six.
                uint32_t motions[6] = {0, 0, 0, 0, 0, 0};
                JointLinearLimit linearLimit;
                JointAngularLimitPair twistLimit{-SIMD_HALF_PI, SIMD_HALF_PI};
                JointLimitCone swingLimit;
                // Indexed by D6Drive: the first three entries push along the linear axes, the
                // angular ones are looked up by name.
                D6JointDrive drives[6];
                btTransform drivePose = btTransform::getIdentity();
                btVector3 driveLinearVelocity{0, 0, 0};
                btVector3 driveAngularVelocity{0, 0, 0};
                // Set by prepareStep and handed to the row builder, so it has to be current before
                // the rows of a step are built.
                float stepDt = 0.0f;

                // Values outside the three motions act as free.
                SixAxisFreedom freedom(int axis) const
                {
                    return motions[axis] == 0 ? SixAxisFreedom::Locked : motions[axis] == 1 ? SixAxisFreedom::Limited : SixAxisFreedom::Free;
                }
                // A drive needs a spring or a damper and also some force to use; with a zero
                // forceLimit no row is made for it.
                bool driveActs(int index) const
                {
                    const D6JointDrive& d = drives[index];
                    return (d.stiffness > 0.0f || d.damping > 0.0f) && d.forceLimit > 0.0f;
                }
                // The slerp drive turns about three axes at once and would fight a locked one, so
                // it is used just when this is false.
                bool anyAngularLocked() const
                {
                    return freedom(3) == SixAxisFreedom::Locked || freedom(4) == SixAxisFreedom::Locked ||
                           freedom(5) == SixAxisFreedom::Locked;
                }
            };

            // The relative pose of frame 1 in frame 0, split into the joint's coordinates.
            struct SixAxisPose
            {
                btVector3 offset;  // frame 1's origin in frame 0's axes
                float twist = 0.0f;
                // The y and z parts of the swing's rotation vector, in radians. The length of the
                // pair is the whole swing angle.
                float swingY = 0.0f, swingZ = 0.0f;
            };

            // Splits a relative transform into the coordinates that limits and drives work on.
            // Rows, projection, angle getters and drive target go through here, so they agree on
            // what twist and swing mean.
            SixAxisPose sixAxisPoseOf(const btTransform& relative)
            {
                SixAxisPose pose;
                pose.offset = relative.getOrigin();
                btQuaternion swing, twist;
                splitSwingTwist(relative.getRotation(), swing, twist);
                pose.twist = twistAngleOf(twist);
                btVector3 s = rotationVectorOf(swing);
                pose.swingY = s.y();
                pose.swingZ = s.z();
                return pose;
            }

            // The way back from sixAxisPoseOf. The twist about x is applied first, then one swing
            // about an axis in the y-z plane. Swings of 0.3 and 0.4 become a single turn of 0.5
            // about (0, 0.6, 0.8).
            btQuaternion sixAxisRotationOf(float twist, float swingY, float swingZ)
            {
                btVector3 s(0, swingY, swingZ);
                float angle = s.length();
                // Without a swing there is no axis to normalise, so a tiny angle gives the
                // identity rather than a division by zero.
                btQuaternion swing = angle > 1e-9f ? btQuaternion(s / angle, angle) : btQuaternion(0, 0, 0, 1);
                return swing * btQuaternion(btVector3(1, 0, 0), twist);
            }

            // The largest swing angle the cone allows along direction (y, z) of unit length.
            float sixAxisConeLimit(float y, float z, float yAngle, float zAngle)
            {
                // Distance from the centre to an ellipse with half axes yAngle and zAngle. With
                // 0.5 and 1.0, direction (0.6, 0.8) gives a = 1.2, b = 0.8, n = 1.442 and a limit
                // of 0.693; straight along y it is 0.5. Both angles must be above zero, which
                // setSwingLimit insists on.
                float a = y / yAngle, b = z / zAngle;
                float n = std::sqrt(a * a + b * b);
                return n > 1e-12f ? 1.0f / n : FLT_MAX;
            }

            // Turns the settings and the two world frames into solver rows. It keeps a reference
            // to the joint's settings, so it must not be used after the joint is gone.
            class SixAxisConstraint final : public RowBuiltConstraint
            {
            public:
                SixAxisConstraint(btRigidBody& body0, btRigidBody& body1, const SixAxisSettings& settings)
                    : RowBuiltConstraint(body0, body1), m_Settings(settings)
                {}

            private:
                void lockRow(const JointRow& row, float error) { m_Rows.lock(row, error); }
                // below tells which side is allowed: true holds value under bound, false holds it
                // over bound. A two-sided limit therefore takes two calls.
                void limitRow(const JointRow& row, float value, float bound, bool below, const JointLimitParameters& p)
                {
                    m_Rows.limit(row, value, bound, below, p);
                }
                // Unpacks a drive for the row builder. The acceleration flag is passed on as a
                // plain bool.
                void driveRow(const JointRow& row, float error, float targetVelocity, const D6JointDrive& drive)
                {
                    m_Rows.drive(row, error, targetVelocity, drive.stiffness, drive.damping, drive.forceLimit,
                                 (drive.flags & kD6DriveAcceleration) != 0);
                }

                // Works from the bodies' present frames: linear rows first, then twist, swing, and
                // the drives last. projectRelative applies the same locks and limits to a pose, so
                // a change to a limit here needs its match there.
                void buildRows() override
                {
                    const SixAxisSettings& s = m_Settings;
                    m_Rows.begin(m_rbA, m_rbB, s.stepDt);
                    btTransform t0 = worldFrame0();
                    btTransform t1 = worldFrame1();
                    // Frame 1 as seen from frame 0. Locked axes aim for zero in these coordinates,
                    // so the joint is at rest when the frames coincide.
                    btTransform relative = t0.inverse() * t1;
                    SixAxisPose pose = sixAxisPoseOf(relative);
                    const btMatrix3x3& r0 = t0.getBasis();
                    btVector3 p0 = t0.getOrigin(), p1 = t1.getOrigin();

                    // Linear: locks and the radial limit over the limited axes.
                    btVector3 limited(0, 0, 0);
                    bool anyLimited = false;
                    // A locked axis gets a row of its own, while the limited ones are summed so
                    // that they share one distance. A free axis gets no row at this stage but may
                    // still be driven below.
                    for (int i = 0; i < 3; ++i)
                    {
                        btVector3 axis = r0.getColumn(i);
                        switch (s.freedom(i))
                        {
                        case SixAxisFreedom::Locked:
                            lockRow(linearJointRow(m_rbA, m_rbB, p0, p1, axis), pose.offset[i]);
                            break;
                        case SixAxisFreedom::Limited:
                            // Sums in world space the part of the offset that lies along limited
                            // axes. With x and y limited and offsets 0.3 and 0.4 the radius is
                            // 0.5, so the allowed region is round and not a box.
                            limited += axis * pose.offset[i];
                            anyLimited = true;
                            break;
                        case SixAxisFreedom::Free:
                            break;
                        }
                    }
                    if (anyLimited)
                    {
                        float radius = limited.length();
                        // At the centre the direction is open: take the motion's.
                        btVector3 n = radius > 1e-6f ? limited / radius : btVector3(0, 0, 0);
                        // The row pushes along the offset's direction, which cannot be normalised
                        // at the centre, so no row is made there.
                        if (radius > 1e-6f)
                            limitRow(linearJointRow(m_rbA, m_rbB, p0, p1, n), radius, s.linearLimit.value, true, s.linearLimit);
                    }

                    // Twist about frame 1's x axis.
                    btVector3 twistAxis = t1.getBasis().getColumn(0);
                    if (s.freedom(3) == SixAxisFreedom::Locked)
                        lockRow(angularJointRow(twistAxis), pose.twist);
                    else if (s.freedom(3) == SixAxisFreedom::Limited)
                    {
                        // Both ends get a row with the same spring and bounce settings; the bool
                        // marks the upper and the lower one.
                        limitRow(angularJointRow(twistAxis), pose.twist, s.twistLimit.upper, true, s.twistLimit);
                        limitRow(angularJointRow(twistAxis), pose.twist, s.twistLimit.lower, false, s.twistLimit);
                    }

                    // Swing of the x axis about frame 0's y and z.
                    SixAxisFreedom fy = s.freedom(4), fz = s.freedom(5);
                    btVector3 yAxis = r0.getColumn(1), zAxis = r0.getColumn(2);
                    if (fy == SixAxisFreedom::Locked)
                        lockRow(angularJointRow(yAxis), pose.swingY);
                    if (fz == SixAxisFreedom::Locked)
                        lockRow(angularJointRow(zAxis), pose.swingZ);
                    if (fy == SixAxisFreedom::Limited && fz == SixAxisFreedom::Limited)
                    {
                        // One row for the whole cone, about the axis of the present swing. Swings
                        // of 0.3 and 0.4 give angle 0.5 about 0.6 y + 0.8 z, held under the
                        // ellipse's limit in that direction.
                        float angle = std::sqrt(pose.swingY * pose.swingY + pose.swingZ * pose.swingZ);
                        // With almost no swing the direction is undefined and the division below
                        // would fail.
                        if (angle > 1e-6f)
                        {
                            float y = pose.swingY / angle, z = pose.swingZ / angle;
                            float most = sixAxisConeLimit(y, z, s.swingLimit.yAngle, s.swingLimit.zAngle);
                            limitRow(angularJointRow(yAxis * y + zAxis * z), angle, most, true, s.swingLimit);
                        }
                    }
                    else if (fy == SixAxisFreedom::Limited)
                    {
                        // The cone's y angle serves as a symmetric range, from -yAngle to yAngle.
                        limitRow(angularJointRow(yAxis), pose.swingY, s.swingLimit.yAngle, true, s.swingLimit);
                        limitRow(angularJointRow(yAxis), pose.swingY, -s.swingLimit.yAngle, false, s.swingLimit);
                    }
                    else if (fz == SixAxisFreedom::Limited)
                    {
                        limitRow(angularJointRow(zAxis), pose.swingZ, s.swingLimit.zAngle, true, s.swingLimit);
                        limitRow(angularJointRow(zAxis), pose.swingZ, -s.swingLimit.zAngle, false, s.swingLimit);
                    }

                    // The drives after every limit: one aimed past a bound pushes only as far as it.
                    for (int i = 0; i < 3; ++i)
                        if (s.freedom(i) != SixAxisFreedom::Locked && s.driveActs(i))
                            driveRow(linearJointRow(m_rbA, m_rbB, p0, p1, r0.getColumn(i)),
                                     s.drivePose.getOrigin()[i] - pose.offset[i], s.driveLinearVelocity[i],
                                     s.drives[i]);
                    // Angular drives: the slerp drive when it acts on three open axes, else twist and swing.
                    const btVector3& w = s.driveAngularVelocity;
                    // When this branch runs, the return at its end skips the twist and swing
                    // drives. With a locked angular axis the slerp drive is passed over and those
                    // two get their turn.
                    if (s.driveActs((int)D6Drive::Slerp) && !s.anyAngularLocked())
                    {
                        // The turn still to be made, target times inverse of present, as a
                        // rotation vector in frame 0's axes; that is why the rows below use frame
                        // 0's columns. With the frames aligned and a target of 0.5 about y the
                        // error is (0, 0.5, 0).
                        btVector3 error = rotationVectorOf(s.drivePose.getRotation() * relative.getRotation().inverse());
                        for (int i = 0; i < 3; ++i)
                            driveRow(angularJointRow(r0.getColumn(i)), error[i], w[i], s.drives[(int)D6Drive::Slerp]);
                        return;
                    }
                    // The target is split the same way as the present pose, so the differences
                    // below compare like with like.
                    SixAxisPose target = sixAxisPoseOf(s.drivePose);
                    if (s.freedom(3) != SixAxisFreedom::Locked && s.driveActs((int)D6Drive::Twist))
                    {
                        float error = target.twist - pose.twist;
                        // Takes the short way round. From -3.0 to a target of 3.0 the plain
                        // difference is 6.0, which becomes 6.0 - 6.283 = -0.283. One correction is
                        // enough while both twists lie within half a turn of zero.
                        error = error > SIMD_PI ? error - SIMD_2_PI : error < -SIMD_PI ? error + SIMD_2_PI : error;
                        driveRow(angularJointRow(twistAxis), error, w.x(), s.drives[(int)D6Drive::Twist]);
                    }
                    // One drive serves both swing axes, and each that is not locked gets its own
                    // row with the drive's full settings.
                    if (s.driveActs((int)D6Drive::Swing))
                    {
                        if (fy != SixAxisFreedom::Locked)
                            driveRow(angularJointRow(yAxis), target.swingY - pose.swingY, w.y(), s.drives[(int)D6Drive::Swing]);
                        if (fz != SixAxisFreedom::Locked)
                            driveRow(angularJointRow(zAxis), target.swingZ - pose.swingZ, w.z(), s.drives[(int)D6Drive::Swing]);
                    }
                }

                // Refers to the joint's own settings and is not a copy, which is how later setter
                // calls reach a constraint already built.
                const SixAxisSettings& m_Settings;
            };

            // Checks shared by the three kinds of limit. NaN fails the comparisons, and finite
            // turns away infinities; restitution needs no such call, being held between 0 and 1.
            // contactDistance may be negative but not infinite.
            bool sixAxisLimitValid(const JointLimitParameters& p)
            {
                return p.restitution >= 0.0f && p.restitution <= 1.0f && p.bounceThreshold >= 0.0f && p.stiffness >= 0.0f &&
                       p.damping >= 0.0f && finite(p.bounceThreshold) && finite(p.stiffness) && finite(p.damping) &&
                       finite(p.contactDistance);
            }

            // The joint as callers see it. Setters check the input, store it in m_Settings and
            // wake the actors, since sleeping bodies would not respond to the change. Refused
            // input is reported and leaves the old settings in place.
            class D6JointImpl final : public JointFacade<D6Joint>
            {
            public:
                D6JointImpl() : JointFacade(kJointD6) {}

                void setMotion(D6Axis axis, D6Motion motion) override
                {
                    // The unsigned cast makes a negative axis a large number, so one comparison
                    // covers both ends of the array.
                    if ((uint32_t)axis > 5)
                    {
                        PHYSICSSDK_REPORT(kErrorInvalidParameter, "D6Joint::setMotion: no such axis");
                        return;
                    }
                    // The motion is stored unchecked, and getMotion returns it as it was given
                    // even where freedom treats it as free.
                    m_Settings.motions[(uint32_t)axis] = (uint32_t)motion;
                    wakeActors();
                }
                D6Motion getMotion(D6Axis axis) const override
                {
                    return (uint32_t)axis <= 5 ? (D6Motion)m_Settings.motions[(uint32_t)axis] : D6Motion::Free;
                }
                // Worked out from the present world frames on each call, so the three angle
                // getters do not need a step to have run.
                float getTwist() const override { return currentPose().twist; }
                float getSwingYAngle() const override { return currentPose().swingY; }
                float getSwingZAngle() const override { return currentPose().swingZ; }
                void setLinearLimit(const JointLinearLimit& limit) override
                {
                    // Written as a negated comparison so that NaN is refused too. An infinite
                    // value passes, and then no distance exceeds it.
                    if (!sixAxisLimitValid(limit) || !(limit.value >= 0.0f))
                        return refuse("D6Joint::setLinearLimit");
                    m_Settings.linearLimit = limit;
                    wakeActors();
                }
                JointLinearLimit getLinearLimit() const override { return m_Settings.linearLimit; }
                void setTwistLimit(const JointAngularLimitPair& limit) override
                {
                    // Equal bounds are accepted and pin the twist to one angle. Each bound may go
                    // up to a full turn from zero.
                    if (!sixAxisLimitValid(limit) || !finite(limit.lower) || !finite(limit.upper) || limit.lower > limit.upper ||
                        limit.lower < -SIMD_2_PI || limit.upper > SIMD_2_PI)
                        return refuse("D6Joint::setTwistLimit");
                    m_Settings.twistLimit = limit;
                    wakeActors();
                }
                JointAngularLimitPair getTwistLimit() const override { return m_Settings.twistLimit; }
                void setSwingLimit(const JointLimitCone& limit) override
                {
                    // Zero is excluded because the cone limit divides by both angles. A half turn
                    // is excluded as well.
                    if (!sixAxisLimitValid(limit) || !(limit.yAngle > 0.0f && limit.yAngle < SIMD_PI) ||
                        !(limit.zAngle > 0.0f && limit.zAngle < SIMD_PI))
                        return refuse("D6Joint::setSwingLimit");
                    m_Settings.swingLimit = limit;
                    wakeActors();
                }
                JointLimitCone getSwingLimit() const override { return m_Settings.swingLimit; }
                void setDrive(D6Drive index, const D6JointDrive& drive) override
                {
                    // forceLimit is checked for sign and NaN but not for infinity, so a drive may
                    // be given unbounded force. Stiffness and damping must be finite.
                    if ((uint32_t)index > 5 || !(drive.stiffness >= 0.0f) || !(drive.damping >= 0.0f) || !(drive.forceLimit >= 0.0f) ||
                        !finite(drive.stiffness) || !finite(drive.damping))
                        return refuse("D6Joint::setDrive");
                    m_Settings.drives[(uint32_t)index] = drive;
                    wakeActors();
                }
                D6JointDrive getDrive(D6Drive index) const override
                {
                    return (uint32_t)index <= 5 ? m_Settings.drives[(uint32_t)index] : D6JointDrive();
                }
                void setDrivePosition(const Pose& pose) override
                {
                    if (!validPose(pose))
                        return refuse("D6Joint::setDrivePosition");
                    // Kept twice: the converted transform for building rows, and the caller's own
                    // pose so that getDrivePosition returns exactly what was set.
                    m_Settings.drivePose = toBt(pose);
                    m_DrivePose = pose;
                    wakeActors();
                }
                Pose getDrivePosition() const override { return m_DrivePose; }
                void setDriveVelocity(const Vec3& linear, const Vec3& angular) override
                {
                    if (!finite(linear) || !finite(angular))
                        return refuse("D6Joint::setDriveVelocity");
                    m_Settings.driveLinearVelocity = toBt(linear);
                    m_Settings.driveAngularVelocity = toBt(angular);
                    wakeActors();
                }
                void getDriveVelocity(Vec3& linear, Vec3& angular) const override
                {
                    linear = fromBt(m_Settings.driveLinearVelocity);
                    angular = fromBt(m_Settings.driveAngularVelocity);
                }

            protected:
                btTypedConstraint* buildConstraint(btRigidBody& body0, btRigidBody& body1) override
                {
                    // The constraint gets the joint's settings by reference but its frames by
                    // call, so changed settings arrive by themselves while changed frames need
                    // pushFrames.
                    auto* c = new SixAxisConstraint(body0, body1, m_Settings);
                    c->setFrames(bulletFrame(0), bulletFrame(1));
                    return c;
                }
                void pushFrames() override
                {
                    // The cast relies on the constraint being the one buildConstraint made, and
                    // one must exist when this is called.
                    static_cast<SixAxisConstraint*>(bulletConstraint())->setFrames(bulletFrame(0), bulletFrame(1));
                }
                void prepareStep(float dt) override { m_Settings.stepDt = dt; }
                bool holdsAxis(int axis) const override { return m_Settings.freedom(axis) == SixAxisFreedom::Locked; }
                // Computes the pose that meets the locks and hard limits, with their springs and
                // the drives left out. Coordinates already within bounds are kept as they are.
                bool projectRelative(const btTransform& relative, btTransform& corrected) const override
                {
                    const SixAxisSettings& s = m_Settings;
                    SixAxisPose pose = sixAxisPoseOf(relative);
                    btVector3 offset = pose.offset, limited(0, 0, 0);
                    for (int i = 0; i < 3; ++i)
                    {
                        if (s.freedom(i) == SixAxisFreedom::Locked)
                            offset[i] = 0.0f;
                        else if (s.freedom(i) == SixAxisFreedom::Limited)
                            limited[i] = offset[i];
                    }
                    float radius = limited.length();
                    // Shortens just the limited part of the offset. At 0.3 and 0.4 with a limit of
                    // 0.4 the factor is 1 - 0.4 / 0.5 = 0.2, leaving 0.24 and 0.32. Free axes are
                    // zero in limited and so stay put. The test for a radius above zero keeps the
                    // division valid.
                    if (radius > s.linearLimit.value && radius > 0.0f)
                        offset -= limited * (1.0f - s.linearLimit.value / radius);
                    float twist = pose.twist;
                    if (s.freedom(3) == SixAxisFreedom::Locked)
                        twist = 0.0f;
                    else if (s.freedom(3) == SixAxisFreedom::Limited)
                        twist = btClamped(twist, s.twistLimit.lower, s.twistLimit.upper);
                    float y = pose.swingY, z = pose.swingZ;
                    SixAxisFreedom fy = s.freedom(4), fz = s.freedom(5);
                    if (fy == SixAxisFreedom::Locked)
                        y = 0.0f;
                    if (fz == SixAxisFreedom::Locked)
                        z = 0.0f;
                    if (fy == SixAxisFreedom::Limited && fz == SixAxisFreedom::Limited)
                    {
                        float angle = std::sqrt(y * y + z * z);
                        // At zero swing the direction would be 0 / 0, so most is set to 0; the
                        // comparison below is then false and nothing is scaled.
                        float most = angle > 0.0f ? sixAxisConeLimit(y / angle, z / angle, s.swingLimit.yAngle, s.swingLimit.zAngle) : 0.0f;
                        // Both parts shrink by one ratio, so the swing keeps its direction. With
                        // half angles 0.5 and 1.0, a swing of (0.6, 0.8) has angle 1.0 and limit
                        // 0.693, and ends at (0.416, 0.555).
                        if (angle > most)
                            y *= most / angle, z *= most / angle;
                    }
                    else if (fy == SixAxisFreedom::Limited)
                        y = btClamped(y, -s.swingLimit.yAngle, s.swingLimit.yAngle);
                    else if (fz == SixAxisFreedom::Limited)
                        z = btClamped(z, -s.swingLimit.zAngle, s.swingLimit.zAngle);
                    // Puts the corrected coordinates back together in the order sixAxisPoseOf took
                    // them apart.
                    corrected = btTransform(sixAxisRotationOf(twist, y, z), offset);
                    return true;
                }

            private:
                // The same relative transform that buildRows uses, so the reported angles are the
                // ones the limits act on.
                SixAxisPose currentPose() const { return sixAxisPoseOf(worldFrame(0).inverse() * worldFrame(1)); }
                void refuse(const char* what) const { PHYSICSSDK_REPORT(kErrorInvalidParameter, "%s: invalid value", what); }

                // The constraint holds a reference to this member, so it must stay at its address
                // for as long as the constraint is in use.
                SixAxisSettings m_Settings;
                Pose m_DrivePose;
            };
        }
    }

    D6Joint* createD6Joint(Sdk&, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1)
    {
        // The check comes before the allocation, so a refused creation returns null with nothing
        // to clean up.
        if (!detail::JointCore::creationValid("createD6Joint", actor0, frame0, actor1, frame1))
            return nullptr;
        auto* joint = new detail::D6JointImpl();
        joint->attach(actor0, frame0, actor1, frame1);
        return joint;
    }
}
