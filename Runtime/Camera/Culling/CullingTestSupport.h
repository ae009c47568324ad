/*
 * Replaces the renderer and the occlusion module with versions whose answers a test chooses and
 * whose calls it can count. TestUmbra installs itself as the global module while it lives, and its
 * opaque tome and visibility pointers are really TestTome and TestVisibility objects. A test fills
 * visibleStatic, the query jobs split it between their visibilities, and the merge step joins
 * those into one list without duplicates. BoxPlanes and SetBoxPlanes supply a simple cube as the
 * frustum.
 */
#pragma once
// For tests: a renderer whose bounds, layer and transform the test sets and
// which records what the renderer scene tells it, and an occlusion module
// stand-in over a tome the test describes.
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Interfaces/IUmbra.h"
#include <algorithm>
#include <atomic>
#include <vector>

namespace cullingtest
{
    class TestRenderer : public BaseRenderer
    {
    public:
        explicit TestRenderer(const AABB& bounds = AABB(Vector3f::zero, Vector3f(1, 1, 1)), int layerIn = 0)
            : BaseRenderer(kRendererMesh), worldBounds(bounds), layer(layerIn) {}

        void Render(int, const ChannelAssigns&) override {}
        int GetLayer() const override { return layer; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Norvo::Material> GetMaterial(int) const override { return PPtr<Norvo::Material>(); }
        // The matrix only moves by the centre of the world box and the local box is centred on the
        // origin, so transforming the local box gives the world box back.
        void UpdateTransformInfo() override
        {
            m_TransformInfo.worldMatrix = Matrix4x4f::identity;
            m_TransformInfo.worldMatrix.SetTranslate(worldBounds.GetCenter());
            m_TransformInfo.localAABB = AABB(Vector3f::zero, worldBounds.GetExtent());
            m_TransformInfo.worldAABB = worldBounds;
            m_TransformInfo.transformType = kTransformNoScale;
        }
        void RendererBecameVisible() override { ++becameVisible; }
        void RendererBecameInvisible() override { ++becameInvisible; }
        int GetSceneHandle() const override { return handle; }
        // Records each handle in order, so a test can check the sequence of changes as well as the
        // last value.
        void NotifySceneHandleChange(int newHandle) override
        {
            handle = newHandle;
            handleChanges.push_back(newHandle);
        }
        void SetWorldBounds(const AABB& bounds)
        {
            worldBounds = bounds;
            // Without this the base class would go on using transform info computed from the old
            // bounds.
            SetTransformInfoDirty();
        }
        // Sets the index without marking anything dirty, as the called method's name says, so
        // nothing else is refreshed.
        void SetStaticLightmapIndex(int index) { SetLightmapIndexIntNoDirty(index, kStaticLightmap); }

        AABB worldBounds;
        int layer;
        int handle = -1;
        int becameVisible = 0;
        int becameInvisible = 0;
        std::vector<int> handleChanges;
    };

    // A tome is any pointer to a TestTome; visibilities hold an object list
    // over the caller's buffer or their own.
    struct TestTome
    {
        // An object's position here is its index in the tome, and the value is the user ID handed
        // out for it.
        std::vector<int> objectUserIDs;
    };

    struct TestVisibility
    {
        int* objects = nullptr;
        // The number of valid entries in objects. A query resets it and the merge raises it for
        // the first visibility.
        int size = 0;
        int capacity = 0;
        bool ownsBuffer = false;
    };

    class TestUmbra : public IUmbra
    {
    public:
        // The constructor remembers the module installed before and the destructor puts it back.
        // Instances that overlap must therefore be destroyed in reverse order, or a pointer to a
        // dead one would be reinstalled.
        TestUmbra() : m_Previous(GetIUmbra()) { SetIUmbra(this); }
        ~TestUmbra() { SetIUmbra(m_Previous); }

        // Tomes pass through as disguised pointers with no copy, so the TestTome must outlive each
        // use of the returned pointer. Of() may only be given pointers that came from here.
        static const Umbra::Tome* AsTome(const TestTome& tome) { return reinterpret_cast<const Umbra::Tome*>(&tome); }
        static const TestTome& Of(const Umbra::Tome* tome) { return *reinterpret_cast<const TestTome*>(tome); }
        static TestVisibility& Of(Umbra::Visibility* v) { return *reinterpret_cast<TestVisibility*>(v); }

        // What culling never calls.
        const Umbra::Tome* LoadUmbraTome(const unsigned char*, unsigned long) override { return nullptr; }
        void CleanupUmbraTomeData(const Umbra::Tome*) override {}
        size_t GetTomeSize(const Umbra::Tome*) override { return 0; }
        Umbra::ShadowCullerExt* CreateShadowCuller() override { return nullptr; }
        void OcclusionCullLocalLights(LocalLightCullJobData&, BlockRange&) override {}
        int CullShadowCastersWithUmbraThreaded(ShadowCullingJobData&, BlockRange&, int) override { return 0; }
        int BuildMaskShadowCuller(Umbra::ShadowCullerExt*, const Umbra::Visibility*, const SceneCullingParameters&,
                                  const Vector3f*, const Vector3f*, int) override
        {
            return 0;
        }
        void CullBoundingSpheresUmbra(const Vector4f*, const Umbra::OcclusionBuffer*, unsigned long, unsigned long,
                                      unsigned char*, unsigned char, bool) override
        {
        }

        int GetUmbraObjectCount(const Umbra::Tome* tome) override { return int(Of(tome).objectUserIDs.size()); }
        int GetObjectUserID(const Umbra::Tome* tome, int index) override { return Of(tome).objectUserIDs[size_t(index)]; }
        void DeleteShadowCuller(Umbra::ShadowCullerExt*) override {}
        // The output buffer is the visibility itself under another type. Nothing in this class
        // reads through it, so it only has to be non-null and distinct.
        Umbra::OcclusionBuffer* GetUmbraVisibilityOutputBuffer(Umbra::Visibility* v) override
        {
            return reinterpret_cast<Umbra::OcclusionBuffer*>(v);
        }
        // Uses the caller's buffer if there is one, which must hold as many ints as the tome has
        // objects, since a query writes without checking capacity.
        Umbra::Visibility* AllocateVisibility(const Umbra::Tome* tome, int* buffer, MemLabelId) override
        {
            TestVisibility* v = new TestVisibility;
            v->capacity = GetUmbraObjectCount(tome);
            v->ownsBuffer = buffer == nullptr;
            v->objects = buffer != nullptr ? buffer : new int[size_t(std::max(v->capacity, 1))];
            ++allocated;
            return reinterpret_cast<Umbra::Visibility*>(v);
        }
        void FreeVisibility(Umbra::Visibility* visibility, bool freeObjects, MemLabelId) override
        {
            TestVisibility* v = &Of(visibility);
            // Must be false for a visibility over a caller's buffer, because delete[] is only
            // valid for the array made in AllocateVisibility.
            if (freeObjects)
                delete[] v->objects;
            delete v;
            ++freed;
        }
        void SetOcclusionPortalEnabled(const Umbra::Tome*, void*, unsigned int, bool) override {}
        void* SetupPortals() override { return nullptr; }
        // Appends to the list what later visibilities saw and it does not hold yet, in order of
        // first appearance. The list's indices must already contain the first visibility's
        // objects, as only the size is taken over here. For {1, 2} and {2, 4} the result is {1, 2,
        // 4}.
        void RemoveDuplicatesFromMultipleIndexLists(CullingOutput& output, const Umbra::Tome*,
                                                    Umbra::Visibility** visibilities, int count) override
        {
            ++merges;
            IndexList& list = output.visible[kStaticRenderers];
            TestVisibility& first = Of(visibilities[0]);
            list.size = first.size;
            for (int i = 1; i < count; ++i)
                for (int k = 0; k < Of(visibilities[i]).size; ++k)
                {
                    const int index = Of(visibilities[i]).objects[k];
                    if (std::find(list.indices, list.indices + list.size, index) == list.indices + list.size)
                        list.indices[list.size++] = index;
                }
            first.size = list.size;
        }
        // Job i sees its contiguous share of visibleStatic.
        bool QueryPortalVisibility(Umbra::Visibility* visibility, const SceneCullingParameters&, unsigned int, int job,
                                   int jobs) override
        {
            TestVisibility& v = Of(visibility);
            const int n = int(visibleStatic.size());
            // Multiplying before dividing makes the shares meet without gap or overlap: with 5
            // objects and 2 jobs, job 0 gets 0 to 1 and job 1 gets 2 to 4.
            const int begin = n * job / jobs, end = n * (job + 1) / jobs;
            v.size = 0;
            for (int i = begin; i < end; ++i)
                v.objects[v.size++] = visibleStatic[size_t(i)];
            queryJobs.fetch_add(1);
            jobCount.store(jobs);
            // True only for the job the test singles out. The default of -1 matches no job.
            return job == failingJob;
        }
        // Hides the boxes whose centre x is negative.
        void CullDynamicObjectsUmbra(const AABB* boxes, const Umbra::OcclusionBuffer*, IndexList& list) override
        {
            dynamicCulls.fetch_add(1);
            // Compacts in place. The write position never passes the read position, so no unread
            // index is lost and the order stays.
            int kept = 0;
            for (int i = 0; i < list.size; ++i)
                if (boxes[list.indices[i]].GetCenter().x >= 0.0f)
                    list.indices[kept++] = list.indices[i];
            list.size = kept;
        }

        std::vector<int> visibleStatic;
        int failingJob = -1;
        // Atomic because query and dynamic culling jobs may update these counters at the same
        // time. The plain counters need their callers to be on one thread at a time.
        std::atomic<int> jobCount{0};
        int allocated = 0;
        int freed = 0;
        int merges = 0;
        std::atomic<int> queryJobs{0};
        std::atomic<int> dynamicCulls{0};

    private:
        IUmbra* m_Previous;
    };

    // Six planes of the box [-size, size] on every axis, normals inward.
    inline void BoxPlanes(Plane planes[6], float size)
    {
        // A point is inside when normal dot point plus distance is not negative. With size 10 this
        // plane gives x + 10 >= 0, so x >= -10, and the next gives x <= 10.
        planes[0] = Plane(1, 0, 0, size);
        planes[1] = Plane(-1, 0, 0, size);
        planes[2] = Plane(0, 1, 0, size);
        planes[3] = Plane(0, -1, 0, size);
        planes[4] = Plane(0, 0, 1, size);
        planes[5] = Plane(0, 0, -1, size);
    }
    inline void SetBoxPlanes(CullingParameters& parameters, float size)
    {
        Plane planes[6];
        BoxPlanes(planes, size);
        SetCullingPlanes(parameters, planes, 6);
    }
}
