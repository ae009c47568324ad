#pragma once
// The physics services: one object stands for the foundation, the physics
// object, cooking, extensions and the vehicle services. It owns the material
// table and makes scenes and actors.
#include <cstddef>
#include <cstdint>

#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    class Material;
    class RigidDynamic;
    class RigidStatic;
    class Scene;
    struct SceneDesc;

    // Where the layer's memory (and the simulation library's) comes from.
    // Blocks are 16-byte aligned.
    class AllocatorCallback
    {
    public:
        virtual void* allocate(size_t size) = 0;
        virtual void deallocate(void* block) = 0;

    protected:
        virtual ~AllocatorCallback() = default;
    };

    class ErrorCallback
    {
    public:
        virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;

    protected:
        virtual ~ErrorCallback() = default;
    };

    struct TolerancesScale
    {
        float length = 1.0f;
        float mass = 1000.0f;
        float speed = 10.0f;
    };

    struct SdkDesc
    {
        uint32_t version = 0x03030100;
        AllocatorCallback* allocator = nullptr;  // null: the C heap, aligned
        ErrorCallback* errorCallback = nullptr;  // null: errors are dropped
        TolerancesScale scale;
    };

    // Mesh and height-field objects of the cooking services.
    class TriangleMesh
    {
    public:
        virtual void release() = 0;

    protected:
        virtual ~TriangleMesh() = default;
    };

    class ConvexMesh
    {
    public:
        virtual void release() = 0;

    protected:
        virtual ~ConvexMesh() = default;
    };

    class HeightField
    {
    public:
        virtual void release() = 0;

    protected:
        virtual ~HeightField() = default;
    };

    // The material table's size.
    inline constexpr uint32_t kMaxMaterials = 65535;

    class Sdk
    {
    public:
        // Null when the services cannot start (the error callback hears why).
        // One Sdk at a time.
        static Sdk* create(const SdkDesc& desc);
        // Makes the next creations fail, for tests of the engine's fallback.
        static void setCreationFailsForTests(bool fail);

        // Releases the services. Scenes, actors and materials must be released first.
        virtual void release() = 0;

        // Codes outside the mask are not reported.
        virtual void setErrorLevel(uint32_t mask) = 0;
        virtual uint32_t getErrorLevel() const = 0;
        virtual const TolerancesScale& getTolerancesScale() const = 0;

        virtual Scene* createScene(const SceneDesc& desc) = 0;
        virtual uint32_t getNbScenes() const = 0;

        virtual RigidDynamic* createRigidDynamic(const Pose& pose) = 0;
        virtual RigidStatic* createRigidStatic(const Pose& pose) = 0;

        // Null, with an error reported, when all 65535 slots are taken.
        virtual Material* createMaterial(float staticFriction, float dynamicFriction, float restitution) = 0;
        virtual uint32_t getNbMaterials() const = 0;
        // Live materials in slot order, skipping the first `startIndex` of them.
        virtual uint32_t getMaterials(Material** out, uint32_t capacity, uint32_t startIndex = 0) const = 0;

        // Cooking, height fields and vehicles come with the mesh and vehicle
        // services; until then these report an invalid operation and return null.
        virtual TriangleMesh* createTriangleMesh(const void* cooked, size_t size) = 0;
        virtual ConvexMesh* createConvexMesh(const void* cooked, size_t size) = 0;
        virtual HeightField* createHeightField(const void* description) = 0;

    protected:
        virtual ~Sdk() = default;
    };
}
