// The per-frame skinning pass (UpdateAllSkinnedMeshes, then waiting for every
// renderer's deformation job) over 64 renderers of 10,000 vertices each with
// position, normal and tangent, for 1, 2 and 4 bones per vertex. The pass is
// the same each time; only its bone step changes between the hand-written
// SSE2 kernels, the scalar SkinMesh and a plain loop written here. Prints per
// bone count:
//   bench skinning-pass-<n>-bones-sse2: <scalar / SSE2>
//   bench skinning-pass-<n>-bones-scalar: <loop / scalar>
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/SceneBenchStartup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinningSSE2.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    const int kRenderers = 64;
    const uint32_t kVertices = 10000;
    const int kBones = 32;
    // One run is two passes over 64 * 10,000 = 640,000 vertices.
    const int kFramesPerRun = 2;
    const int kRounds = 10;
    // Bytes per vertex: 12 for the position, 12 for the normal and 16 for the four-component
    // tangent.
    const int kStride = 40;

    // Falls back to the scalar SkinMesh when the stride differs or the kernel returns false, so
    // the vertices are skinned either way.
    void SkinWithSSE2(SkinMeshInfo& info)
    {
        // Every benchmark mesh has the one layout the kernels take.
        if (info.sourceStride != kStride || !SkinMeshOptimizedSSE2(info))
            SkinMesh(info);
    }

    // The plain reference: blend the bones' matrices by weight, then move the
    // position as a point and normal and tangent as directions.
    void SkinWithLoop(SkinMeshInfo& info)
    {
        // The count also decides how influences is laid out: bare bone indices for 1,
        // BoneInfluence2 records for 2, BoneInfluence records otherwise. Reading it as the wrong
        // type would give meaningless indices.
        const int bones = info.weightsPerVertex;
        for (int v = 0; v < info.vertexCount; ++v)
        {
            float blended[16] = {};
            for (int b = 0; b < bones; ++b)
            {
                int index;
                // Stays at 1 for a single bone, whose record carries no weight.
                float weight = 1.0f;
                if (bones == 1)
                    index = static_cast<const int*>(info.influences)[v];
                else if (bones == 2)
                {
                    const BoneInfluence2& record = static_cast<const BoneInfluence2*>(info.influences)[v];
                    index = record.boneIndex[b];
                    weight = record.weight[b];
                }
                else
                {
                    const BoneInfluence& record = static_cast<const BoneInfluence*>(info.influences)[v];
                    index = record.boneIndex[b];
                    weight = record.weight[b];
                }
                // All 16 elements are summed, so weights that add up to 1 leave the bottom row of
                // affine matrices at 0, 0, 0, 1.
                const float* matrix = info.boneMatrices[index].GetPtr();
                for (int i = 0; i < 16; ++i)
                    blended[i] += weight * matrix[i];
            }
            // Strides count bytes, so the offset is added before the cast to float. The floats of
            // a vertex are position 0 to 2, normal 3 to 5, tangent 6 to 8 and tangent sign 9.
            const float* in = reinterpret_cast<const float*>(info.sourceVertices + size_t(v) * size_t(info.sourceStride));
            float* out = reinterpret_cast<float*>(info.destVertices + size_t(v) * size_t(info.destStride));
            // Column-major: element (row, column) at column * 4 + row.
            for (int row = 0; row < 3; ++row)
            {
                // Elements 12 to 14 hold the translation, which is added to the position alone.
                // With an unrotated bone raised by 0.5, position (1, 2, 3) becomes (1, 2.5, 3) and
                // the normal is unchanged. Normals and tangents are not normalized again.
                out[row] = blended[row] * in[0] + blended[4 + row] * in[1] + blended[8 + row] * in[2] + blended[12 + row];
                out[3 + row] = blended[row] * in[3] + blended[4 + row] * in[4] + blended[8 + row] * in[5];
                out[6 + row] = blended[row] * in[6] + blended[4 + row] * in[7] + blended[8 + row] * in[8];
            }
            // The fourth tangent component is a handedness sign, not a direction, so it is copied
            // untransformed.
            out[9] = in[9];
        }
    }

    Mesh* NewSkinnedMesh(Rand& rand)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        std::vector<Vector3f> positions(kVertices), normals(kVertices);
        std::vector<Vector4f> tangents(kVertices);
        std::vector<BoneInfluence> weights(kVertices);
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            positions[v] = Vector3f(rand.GetFloat() * 2 - 1, rand.GetFloat() * 2, rand.GetFloat() * 2 - 1);
            normals[v] = NormalizeSafe(Vector3f(rand.GetFloat() - 0.5f, rand.GetFloat() - 0.5f, rand.GetFloat() - 0.5f),
                                       Vector3f(0, 1, 0));
            // Perpendicular to the normal by construction: (0.6, 0.8, 0) gives (0.8, -0.6, 0), and
            // the dot product is 0.48 - 0.48 = 0.
            tangents[v] = Vector4f(normals[v].y, -normals[v].x, 0, 1);
            // Four neighbouring bones, wrapping at the end: first = 30 gives 30, 31, 0, 1. They
            // are distinct, and their weights fall in order and add up to 1.
            const int first = int(rand.Get() % kBones);
            weights[v] = BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f},
                                       {first, (first + 1) % kBones, (first + 2) % kBones, (first + 3) % kBones}};
        }
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetNormals(normals.data(), kVertices);
        mesh->SetTangents(tangents.data(), kVertices);
        std::vector<uint32_t> indices;
        // Stops while a whole triangle still fits: the last one starts at 9996, which makes 3,333
        // triangles and leaves vertex 9999 out of the index list. It still has a position and
        // weights.
        for (uint32_t v = 0; v + 2 < kVertices; v += 3)
            indices.insert(indices.end(), {v, v + 1, v + 2});
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        // Identity bind poses add no transform of their own to the bones' matrices.
        std::vector<Matrix4x4f> bindPoses(kBones, Matrix4x4f::identity);
        mesh->SetBindposes(bindPoses.data(), kBones);
        mesh->SetBoneWeights(weights.data(), kVertices);
        return mesh;
    }

    struct Scene
    {
        // Plain pointers to components of the game objects created below; the scene does not
        // destroy them.
        std::vector<SkinnedMeshRenderer*> renderers;

        explicit Scene(Rand& rand)
        {
            // One set of bones drives all the renderers, while each renderer gets its own random
            // mesh.
            SkinnedMeshRenderer::BoneArray bones(kMemTempAlloc);
            for (int b = 0; b < kBones; ++b)
            {
                Transform& bone = *CreateGameObject("Bone" + std::to_string(b), "Transform", nullptr).GetTransformPtr();
                bone.SetPosition(Vector3f(0, float(b) * 0.1f, 0));
                // Half angles, as a quaternion takes them: bone 31 uses 1.55 and is turned 3.1
                // radians about y. Sine and cosine of the same angle keep the quaternion at unit
                // length.
                bone.SetRotation(Quaternionf(0, std::sin(b * 0.05f), 0, std::cos(b * 0.05f)));
                bones.push_back(PPtr<Transform>(&bone));
            }
            for (int r = 0; r < kRenderers; ++r)
            {
                Norvo::GameObject& body = CreateGameObject("Body" + std::to_string(r), "Transform", "SkinnedMeshRenderer", nullptr);
                SkinnedMeshRenderer& renderer =
                    *static_cast<SkinnedMeshRenderer*>(body.QueryComponentImplementation(SkinnedMeshRenderer::kClassID));
                renderer.Setup(NewSkinnedMesh(rand), bones);
                // Puts the renderer among the visible ones, whose number main checks before it
                // measures anything.
                renderer.RendererBecameVisible();
                renderers.push_back(&renderer);
            }
        }

        // The meshes keep their four influences; the quality setting is what changes between
        // measurements.
        void SetBonesPerVertex(int bones)
        {
            for (SkinnedMeshRenderer* renderer : renderers)
                renderer->SetQuality(bones);
        }

        // The first renderer's deformed vertices after one pass with kernel.
        std::vector<float> DeformedBy(SkinMeshFunc kernel)
        {
            // Declared first, so the kernel stays installed until the function returns, after the
            // jobs have been waited for.
            ScopedHook skinWith(gSkinMeshHook, kernel);
            SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
            // The wait must come before the buffer is read, as a job may still be writing vertices
            // until then.
            for (SkinnedMeshRenderer* renderer : renderers)
                renderer->EndCurrentSkinningInstance();
            GfxBuffer* buffer = renderers[0]->GetSkinnedVertexBuffer();
            // A missing or empty buffer ends as an empty vector, which main rejects by its size.
            const size_t size = buffer != nullptr ? buffer->GetBufferSize() : 0;
            const float* data = size != 0 ? static_cast<const float*>(GetGfxDevice()->BeginBufferWrite(buffer, 0, size)) : nullptr;
            return data != nullptr ? std::vector<float>(data, data + size / sizeof(float)) : std::vector<float>();
        }

        void RunFrames()
        {
            for (int frame = 0; frame < kFramesPerRun; ++frame)
            {
                SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
                for (SkinnedMeshRenderer* renderer : renderers)
                    renderer->EndCurrentSkinningInstance();
            }
        }
    };

    bool Agree(const std::vector<float>& expected, const std::vector<float>& actual)
    {
        if (expected.size() != actual.size())
            return false;
        // The tolerance is absolute near zero and relative for large values: 0.0001 around 0,
        // about 0.0101 around 100. The test is written as a negated "within", so a NaN counts as a
        // difference.
        for (size_t i = 0; i < expected.size(); ++i)
            if (!(std::fabs(expected[i] - actual[i]) <= 1e-4f * (1.0f + std::fabs(expected[i]))))
                return false;
        return true;
    }

    BenchCandidate PassWith(Scene& scene, SkinMeshFunc kernel)
    {
        BenchCandidate candidate;
        // The scene is captured by reference and must outlive the candidate. The hook is set
        // inside the run because the candidates take turns, and each has to install its own
        // kernel.
        candidate.run = [&scene, kernel] {
            ScopedHook skinWith(gSkinMeshHook, kernel);
            scene.RunFrames();
        };
        return candidate;
    }
}

int main()
{
    StartScenesForBench();
    // Renderers read the quality and player settings too.
    for (ManagerContext::Slot slot : {ManagerContext::kPlayerSettings, ManagerContext::kQualitySettings})
        CreateGameManagerInContext(slot);
    // Declared before the scene, so the device is there when the renderers are set up and is
    // destroyed after it.
    GfxDeviceRecording device;
    device.SetCountOnly(true);
    ScopedGfxDeviceForTests deviceScope(&device, &device);

    // A fixed seed, so repeated runs skin the same meshes.
    Rand rand(79);
    Scene scene(rand);
    // With fewer renderers in the list, a pass would do less work than the printed result stands
    // for.
    if (SkinnedMeshRenderer::GetVisibleSkinnedMeshRendererCount() != kRenderers)
    {
        PrintBenchFailure("skinning-pass", "renderers not in the active list");
        return 1;
    }
    for (int bones : {1, 2, 4})
    {
        scene.SetBonesPerVertex(bones);
        // All three must do the same work before their times mean anything.
        const std::vector<float> expected = scene.DeformedBy(&SkinWithLoop);
        // The size must be 10,000 * 40 / 4 = 100,000 floats. Without that test, two empty results
        // would agree and pass.
        for (SkinMeshFunc kernel : {&SkinWithSSE2, &SkinMesh})
            if (expected.size() != size_t(kVertices) * kStride / sizeof(float) || !Agree(expected, scene.DeformedBy(kernel)))
            {
                PrintBenchFailure("skinning-pass", "kernels disagree with %d bones", bones);
                return 1;
            }
        // New candidates for each bone count, so timings of different counts are not mixed.
        BenchCandidate sse2 = PassWith(scene, &SkinWithSSE2);
        BenchCandidate scalar = PassWith(scene, &SkinMesh);
        BenchCandidate loop = PassWith(scene, &SkinWithLoop);
        // One interleaved series: scalar appears in both lines but gets no
        // more rounds than the other two.
        MeasureRounds(kRounds, {&sse2, &scalar, &loop});
        const std::string name = "skinning-pass-" + std::to_string(bones) + "-bones-";
        ReportRounds((name + "sse2").c_str(), sse2, "scalar", scalar);
        ReportRounds((name + "scalar").c_str(), scalar, "loop", loop);
    }
    return 0;
}
