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

    // Mesh and height-field objects (Cooking.h makes the bytes they come from).
    // A mesh lives on while shapes use it; `release` drops the caller's hold.
    class TriangleMesh
    {
    public:
        virtual void release() = 0;
        virtual uint32_t getNbVertices() const = 0;
        virtual const Vec3* getVertices() const = 0;
        virtual uint32_t getNbTriangles() const = 0;
        // Three vertex indices per triangle.
        virtual const uint32_t* getTriangles() const = 0;
        // The cooked triangle's index in the mesh it was cooked from.
        virtual const uint32_t* getTrianglesRemap() const = 0;

    protected:
        virtual ~TriangleMesh() = default;
    };

    class ConvexMesh
    {
    public:
        virtual void release() = 0;
        // The hull's vertices, at most 256.
        virtual uint32_t getNbVertices() const = 0;
        virtual const Vec3* getVertices() const = 0;

    protected:
        virtual ~ConvexMesh() = default;
    };

    class HeightField
    {
    public:
        virtual void release() = 0;
        virtual uint32_t getNbRows() const = 0;
        virtual uint32_t getNbColumns() const = 0;
        // The 16-bit sample at (row, column), unscaled.
        virtual int16_t getHeight(uint32_t row, uint32_t column) const = 0;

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

        // Meshes from the bytes `cookTriangleMesh` / `cookConvexMesh` wrote
        // (Cooking.h). Bytes of another format or kind, or of the wrong size:
        // null, without an error (the caller cooks the mesh again).
        virtual TriangleMesh* createTriangleMesh(const void* cooked, size_t size) = 0;
        virtual ConvexMesh* createConvexMesh(const void* cooked, size_t size) = 0;
        // From a `HeightFieldDesc` (Cooking.h); null, with an error, when it is invalid.
        virtual HeightField* createHeightField(const void* description) = 0;

    protected:
        virtual ~Sdk() = default;
    };
}
