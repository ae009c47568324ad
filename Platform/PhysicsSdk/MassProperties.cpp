/*
 * Works out a dynamic body's mass, centre of mass and principal inertia from its shapes. The two
 * public functions check their own argument and meet in physicsDistributeMass, where a density of
 * 0 means that the mass is given. That function walks the shapes twice, because the inertia of the
 * second walk is taken about the centre found in the first. The body is written only after the
 * checks, so refused values leave it as it was.
 */
#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    namespace
    {
        // Totals of the first walk. weightedCentre adds position times volume, so dividing it by
        // volume gives the centre.
        struct PhysicsMassSum
        {
            float volume = 0.0f;
            btVector3 weightedCentre{0, 0, 0};
            // Kept beside the volume to tell a body without solid shapes from one whose solid
            // shapes add up to no volume.
            int solidShapes = 0;
        };

        // With includeNonSimulation set, triggers count too; otherwise a shape needs
        // kShapeSimulation and must not be a trigger.
        bool physicsCountsForMass(const detail::ShapeImpl& shape, bool includeNonSimulation)
        {
            if (shape.isTrigger() && !includeNonSimulation)
                return false;
            return includeNonSimulation || (shape.getFlags() & kShapeSimulation);
        }

        // density <= 0: the total mass is given instead.
        bool physicsDistributeMass(RigidBody& body, float mass, float density, const Vec3* massLocalPosition, bool includeNonSimulation)
        {
            if (body.getType() != ActorType::RigidDynamic)
                return false;
            // The callers' comparisons stop NaN, but infinity passes them and is caught here.
            if ((massLocalPosition && !detail::finite(*massLocalPosition)) || !detail::finite(mass) || !detail::finite(density))
            {
                PHYSICSSDK_REPORT(kErrorInvalidParameter, "mass update: the values must be finite");
                return false;
            }
            detail::ActorCore& core = detail::coreOf(body);
            const btAlignedObjectArray<detail::ShapeImpl*>& shapes = core.shapes();

            PhysicsMassSum sum;
            for (int i = 0; i < shapes.size(); ++i)
            {
                float volume;
                Vec3 unit;
                if (!physicsCountsForMass(*shapes[i], includeNonSimulation) ||
                    !detail::geometryMassProperties(shapes[i]->getGeometry().any(), volume, unit))
                    continue;
                sum.volume += volume;
                // Unit cubes at x = -1 and x = 3 sum to 2; over a volume of 2 the centre lies at x
                // = 1.
                sum.weightedCentre += detail::toBt(shapes[i]->getLocalPose().p) * volume;
                ++sum.solidShapes;
            }
            // The negated comparison also sends a NaN volume down this path, before anything is
            // divided by it.
            if (!sum.solidShapes || !(sum.volume > 0.0f))
            {
                // Nothing solid: the mass as given, a neutral distribution.
                if (density > 0.0f)
                    mass = 0.0f;
                body.setMass(mass);
                body.setCMassLocalPose(Pose(Vec3(0, 0, 0), body.getCMassLocalPose().q));
                body.setMassSpaceInertiaTensor(Vec3(1, 1, 1));
                return sum.solidShapes == 0;
            }
            if (density > 0.0f)
                mass = density * sum.volume;
            // Mass is shared out by volume: 2 over two unit cubes gives 1 per unit, so 1 for each
            // cube.
            float perVolume = mass / sum.volume;
            btVector3 centre = massLocalPosition ? detail::toBt(*massLocalPosition) : sum.weightedCentre / sum.volume;

            // Inertia about the centre in the actor's frame, summed over shapes.
            btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
            for (int i = 0; i < shapes.size(); ++i)
            {
                float volume;
                Vec3 unit;
                // Must skip the same shapes as the first walk, or the shares would not add up to
                // the mass.
                if (!physicsCountsForMass(*shapes[i], includeNonSimulation) ||
                    !detail::geometryMassProperties(shapes[i]->getGeometry().any(), volume, unit))
                    continue;
                float m = perVolume * volume;
                const Pose& local = shapes[i]->getLocalPose();
                btMatrix3x3 r(detail::toBt(local.q));
                // R * diagonal * R^T turns the shape's own inertia, scaled by its mass, into the
                // actor's axes.
                btMatrix3x3 own = r.scaled(btVector3(unit.x * m, unit.y * m, unit.z * m)) * r.transpose();
                btVector3 d = detail::toBt(local.p) - centre;
                float dd = d.dot(d);
                // Parallel axis theorem, per unit of mass: for d = (1, 0, 0) the diagonal is 0, 1,
                // 1, so an offset along X adds nothing about X.
                btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                                  -d.y() * d.x(), dd - d.y() * d.y(), -d.y() * d.z(),
                                  -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z());
                for (int row = 0; row < 3; ++row)
                    tensor[row] += own[row] + shift[row] * m;
            }
            btMatrix3x3 axes;
            axes.setIdentity();
            // Leaves the principal moments on the tensor's diagonal and the rotation to their axes
            // in axes, which becomes the mass frame's orientation.
            tensor.diagonalize(axes, 1e-6f, 32);
            btQuaternion rotation;
            axes.getRotation(rotation);
            rotation.normalize();
            body.setMass(mass);
            body.setCMassLocalPose(Pose(detail::fromBt(centre), detail::fromBt(rotation)));
            // A moment that rounding has pushed below zero is written as 0.
            body.setMassSpaceInertiaTensor(Vec3(std::max(0.0f, (float)tensor[0][0]), std::max(0.0f, (float)tensor[1][1]),
                                                std::max(0.0f, (float)tensor[2][2])));
            return true;
        }
    }

    bool setMassAndUpdateInertia(RigidBody& body, float mass, const Vec3* massLocalPosition, bool includeNonSimulationShapes)
    {
        // Negated so that NaN is refused as well; a mass of 0 passes.
        if (!(mass >= 0.0f))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "setMassAndUpdateInertia: the mass must be finite and non-negative");
            return false;
        }
        return physicsDistributeMass(body, mass, 0.0f, massLocalPosition, includeNonSimulationShapes);
    }

    bool updateMassAndInertia(RigidBody& body, float density, const Vec3* massLocalPosition, bool includeNonSimulationShapes)
    {
        // 0 has to be refused here, since physicsDistributeMass would read it as "the mass is
        // given".
        if (!(density > 0.0f))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "updateMassAndInertia: the density must be positive");
            return false;
        }
        return physicsDistributeMass(body, 0.0f, density, massLocalPosition, includeNonSimulationShapes);
    }
}
