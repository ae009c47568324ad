/*
 * Holds one collision shape of an actor: its geometry, the Bullet shape built from it, its
 * materials, filter data, flags and offsets. The setters check their input first and leave the
 * shape as it was when they refuse it. Accepted changes are stored and then, where others depend
 * on them, passed to the actor or its scene, if it is in one. Filter data and flags share one such
 * path, filteringChanged().
 */
#include <algorithm>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // Starts at 1, so the first shape gets 1 and 0 is not handed out.
        std::atomic<uint64_t> g_PhysicsNextShapeId{1};
    }

    // Relaxed order is enough: the ids only have to differ, and no other data is published through
    // the counter.
    uint64_t nextShapeId() { return g_PhysicsNextShapeId.fetch_add(1, std::memory_order_relaxed); }

    // Takes ownership of `shape`, which the destructor deletes, and holds one reference on the
    // material for as long as it is in the list.
    ShapeImpl::ShapeImpl(ActorCore& actor, const Geometry& geometry, btCollisionShape* shape, MaterialImpl& material,
                         uint32_t flags)
        : m_Id(nextShapeId()), m_Actor(&actor), m_Flags(flags), m_Geometry(geometry), m_BulletShape(shape)
    {
        m_BulletShape->setUserPointer(this);
        material.addReference();
        m_Materials.push_back(&material);
        m_FirstMaterial = &material;
    }

    ShapeImpl::~ShapeImpl()
    {
        releaseMaterials();
        delete m_BulletShape;
    }

    void ShapeImpl::filteringChanged()
    {
        // The epoch moves even when the actor is in no scene; only the scene's own notice depends
        // on there being one.
        ++m_FilterEpoch;
        if (SceneImpl* scene = m_Actor->scene())
            scene->verdictsChanged();
    }

    // Moves the epoch although neither the filter data nor the flags have changed, which their
    // setters would ignore.
    void ShapeImpl::resetFiltering()
    {
        filteringChanged();
    }

    // Drops one reference per list entry, so a material listed twice gives back two. The list is
    // empty afterwards, and setMaterials() must refill it at once.
    void ShapeImpl::releaseMaterials()
    {
        for (int i = 0; i < m_Materials.size(); ++i)
            m_Materials[i]->dropReference();
        m_Materials.clear();
        m_FirstMaterial = nullptr;
    }

    RigidActor* ShapeImpl::getActor() const { return &m_Actor->rigidOwner(); }

    // On a kind mismatch `out` is left untouched, here and in the sphere and capsule versions, so
    // check the result before reading it.
    bool ShapeImpl::getBoxGeometry(BoxGeometry& out) const
    {
        if (m_Geometry.getType() != GeometryType::Box)
            return false;
        out = m_Geometry.box();
        return true;
    }

    bool ShapeImpl::getSphereGeometry(SphereGeometry& out) const
    {
        if (m_Geometry.getType() != GeometryType::Sphere)
            return false;
        out = m_Geometry.sphere();
        return true;
    }

    bool ShapeImpl::getCapsuleGeometry(CapsuleGeometry& out) const
    {
        if (m_Geometry.getType() != GeometryType::Capsule)
            return false;
        out = m_Geometry.capsule();
        return true;
    }

    void ShapeImpl::setGeometry(const Geometry& geometry)
    {
        if (geometry.getType() != m_Geometry.getType())
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Shape::setGeometry: the geometry kind of a shape cannot change");
            return;
        }
        // Rebuilding takes the body out of the world and back, which drops
        // its pairs: a resting body given its own size would lose its
        // contacts at every write.
        if (isSameGeometry(geometry, m_Geometry))
            return;
        // Built before anything is changed, so that invalid geometry leaves the old shape in use.
        btCollisionShape* replacement = createBulletShape(geometry);
        if (!replacement)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Shape::setGeometry: invalid geometry");
            return;
        }
        // Only a warning: the change still goes through.
        if (m_Actor->scene() && !m_Actor->isDynamic())
            PHYSICSSDK_REPORT(kErrorPerfWarning, "Shape::setGeometry: changing a static actor's shape rebuilds its broad-phase entry");
        // The back pointer belongs to the Bullet shape, not to this object, so each replacement
        // needs it set again.
        replacement->setUserPointer(this);
        btCollisionShape* old = m_BulletShape;
        m_BulletShape = replacement;
        m_Geometry.storeAny(geometry);
        m_Actor->shapesChanged();
        // Deleted only after shapesChanged(), so the old shape is still alive while the actor
        // switches to the new one.
        delete old;
    }

    void ShapeImpl::setLocalPose(const Pose& pose)
    {
        if (!validPose(pose))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Shape::setLocalPose: the pose must be finite with a unit rotation");
            return;
        }
        // An equal pose returns early and spares the actor the update.
        if (pose == m_LocalPose)
            return;
        m_LocalPose = pose;
        m_Actor->shapeLocalPoseChanged();
    }

    void ShapeImpl::setSimulationFilterData(const FilterData& data)
    {
        if (data == m_SimulationFilter)
            return;
        m_SimulationFilter = data;
        filteringChanged();
    }

    void ShapeImpl::setMaterials(Material* const* materials, uint32_t count)
    {
        if (!materials || count == 0 || count > 0xFFFF)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Shape::setMaterials: at least one material is needed");
            return;
        }
        // The whole list is checked before any reference moves, so a null in the middle leaves the
        // old materials in place.
        for (uint32_t i = 0; i < count; ++i)
            if (!materials[i])
            {
                PHYSICSSDK_REPORT(kErrorInvalidParameter, "Shape::setMaterials: null material");
                return;
            }
        // Take the new references first: the list may hold the old ones.
        for (uint32_t i = 0; i < count; ++i)
            static_cast<MaterialImpl*>(materials[i])->addReference();
        // A material held only by this shape and listed again goes from 1 reference to 2 and back
        // to 1; dropping first would take it through 0.
        releaseMaterials();
        for (uint32_t i = 0; i < count; ++i)
            m_Materials.push_back(static_cast<MaterialImpl*>(materials[i]));
        m_FirstMaterial = m_Materials[0];
        materialsChanged();
    }

    uint32_t ShapeImpl::getMaterials(Material** out, uint32_t capacity) const
    {
        uint32_t n = std::min<uint32_t>(capacity, (uint32_t)m_Materials.size());
        for (uint32_t i = 0; i < n; ++i)
            out[i] = m_Materials[(int)i];
        return n;
    }

    // Goes through setFlags(), so turning on the trigger flag while the simulation flag is set is
    // refused: clear the simulation flag first.
    void ShapeImpl::setFlag(ShapeFlag flag, bool value) { setFlags(value ? (m_Flags | flag) : (m_Flags & ~(uint32_t)flag)); }

    void ShapeImpl::setFlags(uint32_t flags)
    {
        if ((flags & kShapeTrigger) && (flags & kShapeSimulation))
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Shape::setFlags: a shape cannot be both a trigger and a simulation shape");
            return;
        }
        if (flags == m_Flags)
            return;
        m_Flags = flags;
        filteringChanged();
    }

    void ShapeImpl::setContactOffset(float offset)
    {
        // The contact offset stays strictly above the rest offset. To go from rest 0 and contact
        // 0.02 to 0.03 and 0.05, set the contact offset first, or setRestOffset() refuses 0.03.
        if (!finite(offset) || offset < 0.0f || offset <= m_RestOffset)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Shape::setContactOffset: the offset must be finite, non-negative and above the rest offset");
            return;
        }
        m_ContactOffset = offset;
        // The touch reports judge each point against the pair's offsets.
        if (m_Actor->scene())
            m_Actor->scene()->contactsChanged();
        // The recount comes first in the condition, so it also runs for an actor outside a scene.
        // The scene hears of it only if the recount returns true.
        if (m_Actor->recountContactOffset() && m_Actor->scene())
            m_Actor->scene()->contactOffsetChanged(*m_Actor);
    }

    void ShapeImpl::setRestOffset(float offset)
    {
        // Negative offsets are allowed here, unlike for the contact offset.
        if (!finite(offset) || offset >= m_ContactOffset)
        {
            PHYSICSSDK_REPORT(kErrorInvalidParameter, "Shape::setRestOffset: the offset must be finite and below the contact offset");
            return;
        }
        m_RestOffset = offset;
    }

    Bounds3 ShapeImpl::getWorldBounds(float inflation) const
    {
        btTransform world = toBt(m_Actor->getGlobalPose()) * toBt(m_LocalPose);
        btVector3 lo, hi;
        m_BulletShape->getAabb(world, lo, hi);
        // `inflation` scales the half extents about the centre and is not a margin: 1 gives the
        // plain bounds, and 1.1 turns -1..1 into -1.1..1.1.
        btVector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f * inflation;
        Bounds3 b;
        b.minimum = fromBt(centre - half);
        b.maximum = fromBt(centre + half);
        return b;
    }
}
