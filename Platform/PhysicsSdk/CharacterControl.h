#pragma once
// Capsule characters moved by displacement: collide-and-slide over scene
// sweeps. Bullet's own kinematic controller reports no per-hit contacts,
// collision sides, filters or contact offset, so the layer keeps its own.
// Each controller owns a kinematic capsule actor in its manager's scene,
// placed after every move.
#include "Platform/PhysicsSdk/Query.h"

namespace physicssdk
{
    class Controller;
    class Material;
    class RigidDynamic;
    class Scene;
    class Sdk;
    class Shape;

    // Positions in double so that far worlds keep their precision.
    struct ExtendedVec3
    {
        double x = 0.0, y = 0.0, z = 0.0;
        constexpr ExtendedVec3() = default;
        constexpr ExtendedVec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    };

    enum ControllerCollisionFlag : uint32_t
    {
        kControllerCollisionSides = 1,
        kControllerCollisionUp = 2,
        kControllerCollisionDown = 4
    };

    struct ControllerHit
    {
        Controller* controller = nullptr;  // the moving one
        ExtendedVec3 worldPos;             // contact point
        Vec3 worldNormal;
        Vec3 dir;  // unit direction of the pass that touched
        float length = 0.0f;
    };

    struct ControllerShapeHit : ControllerHit
    {
        Shape* shape = nullptr;
        RigidActor* actor = nullptr;
    };

    struct ControllersHit : ControllerHit
    {
        Controller* other = nullptr;
    };

    class ControllerHitReport
    {
    public:
        virtual void onShapeHit(const ControllerShapeHit& hit) = 0;
        virtual void onControllerHit(const ControllersHit& hit) = 0;

    protected:
        virtual ~ControllerHitReport() = default;
    };

    // False: the two controllers pass through each other.
    class ControllerFilterCallback
    {
    public:
        virtual bool filter(const Controller& a, const Controller& b) = 0;

    protected:
        virtual ~ControllerFilterCallback() = default;
    };

    struct ControllerFilters
    {
        const FilterData* filterData = nullptr;  // null: the default query data
        QueryFilterCallback* filterCallback = nullptr;
        uint32_t filterFlags = kQueryStatic | kQueryDynamic;
        ControllerFilterCallback* cctFilterCallback = nullptr;
    };

    struct CapsuleControllerDesc
    {
        ExtendedVec3 position;  // capsule centre
        Vec3 upDirection{0.0f, 1.0f, 0.0f};
        float slopeLimit = 0.707f;  // cosine of the steepest walkable slope
        float contactOffset = 0.1f;
        float stepOffset = 0.5f;
        float density = 10.0f;
        float scaleCoeff = 0.8f;
        float volumeGrowth = 1.5f;
        float invisibleWallHeight = 0.0f;
        float maxJumpHeight = 0.0f;
        int nonWalkableMode = 0;
        int climbingMode = 1;
        bool registerDeletionListener = true;
        ControllerHitReport* reportCallback = nullptr;
        Material* material = nullptr;
        void* userData = nullptr;
        float radius = 0.0f;
        float height = 0.0f;  // the cylinder between the cap centres

        bool isValid() const;
    };

    class Controller
    {
    public:
        virtual void release() = 0;
        // Collision flags of the move. A displacement shorter than `minDist`
        // moves nothing; a non-finite one counts as zero.
        virtual uint32_t move(const Vec3& disp, float minDist, float elapsedTime, const ControllerFilters& filters) = 0;
        virtual ExtendedVec3 getPosition() const = 0;
        virtual bool setPosition(const ExtendedVec3& position) = 0;
        virtual RigidDynamic* getActor() const = 0;
        virtual void setStepOffset(float offset) = 0;
        virtual float getStepOffset() const = 0;
        virtual void setContactOffset(float offset) = 0;
        virtual float getContactOffset() const = 0;
        virtual void setSlopeLimit(float slopeLimit) = 0;
        virtual float getSlopeLimit() const = 0;
        virtual void setRadius(float radius) = 0;
        virtual float getRadius() const = 0;
        virtual void setHeight(float height) = 0;
        virtual float getHeight() const = 0;
        // Nothing is cached between moves; kept for callers that ask.
        virtual void invalidateCache() = 0;
        void* userData = nullptr;

    protected:
        virtual ~Controller() = default;
    };

    class ControllerManager
    {
    public:
        static ControllerManager* create(Sdk& sdk, Scene& scene);
        // Releases every controller left.
        virtual void release() = 0;
        virtual Scene& getScene() const = 0;
        // Null for an invalid description.
        virtual Controller* createController(const CapsuleControllerDesc& desc) = 0;
        virtual uint32_t getNbControllers() const = 0;
        // The controller whose actor this is, or null.
        virtual Controller* findController(const RigidActor* actor) const = 0;

    protected:
        virtual ~ControllerManager() = default;
    };
}
