// The pending sync steps of a canvas renderer, run once per frame for the
// renderers of a canvas's dirty set, and its transform-change handling.
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gSyncTransformMarker("CanvasRenderer.SyncTransform", kGroupGUI);
    ProfilerInformation gSyncWorldRectMarker("CanvasRenderer.SyncWorldRect", kGroupGUI);
    ProfilerInformation gSyncClipRectMarker("CanvasRenderer.SyncClipRect", kGroupGUI);
    ProfilerInformation gTransformChangedMarker("CanvasRenderer.OnTransformChanged", kGroupGUI);

    // These three go together because a move changes the matrix, and the world bounds are computed
    // from that matrix; the canvas tests see the three combined as 0x13.
    const uint16_t kTransformFromCanvas = UI::CanvasRenderer::kSyncWorldRect | UI::CanvasRenderer::kSyncTransform |
                                          UI::CanvasRenderer::kSyncClipRect;
    const int kScaleChangeBits = 0xB;

    // A null canvas and a world-space canvas both count as not pixel perfect, whatever the
    // canvas's own setting says.
    bool IsPixelPerfect(const UI::Canvas* canvas)
    {
        return canvas != nullptr && canvas->GetRenderMode() != UI::Canvas::WorldSpace && canvas->GetPixelPerfect();
    }

    // For writing: the jobs reading the instruction are done first.
    UI::UIInstruction* InstructionOf(const UI::CanvasHandle& handle)
    {
        // A negative index turns into a huge size_t, so the one comparison rejects indexes off
        // either end of the list.
        if (!handle.IsAttached() || size_t(handle.instructionIndex) >= handle.data->instructions.size())
            return nullptr;
        UI::WaitForBatchGenerationReading(*handle.data);
        // This points into the canvas's instruction array, so use it at once and do not keep it
        // across a rebuild.
        return &handle.data->instructions[size_t(handle.instructionIndex)];
    }
}

namespace UI
{
    void CanvasRenderer::SyncDirtyElements()
    {
        if (!m_MainHandle.IsAttached() || m_SyncFlags == 0)
            return;
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        const bool active = gameObject != nullptr && gameObject->IsActive();
        // Returning here leaves m_SyncFlags as they are, so work requested while inactive stays
        // pending until a later sync is let through.
        if (!active && (m_SyncFlags & kSyncWhileInactive) == 0)
            return;

        // This value picks the main instruction, the pop instruction or both; m_SyncFlags
        // separately says which fields to write.
        const int which = GetSyncFlag();
        // One answer serves the whole run: a single pending request that breaks batches outweighs
        // any number of batch-preserving moves.
        const bool keepBatch = (m_SyncFlags & kSyncBreaksBatch) == 0;
        // The nested alpha is worked out once for both instructions. The 1.0F stand-by is not
        // written anywhere, because the alpha step tests the same flag.
        const float inheritedAlpha =
            (m_SyncFlags & kSyncInheritedAlpha) != 0
                ? CalculateNestedAlpha(gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr,
                                       m_Canvas != nullptr ? m_Canvas->GetTransform() : nullptr, 1.0F)
                : 1.0F;
        if ((which & kSyncMainInstruction) != 0)
            SyncInstruction(m_MainHandle, m_Materials, m_SyncFlags, keepBatch, inheritedAlpha);
        if ((which & kSyncPopInstruction) != 0)
            SyncInstruction(m_PopHandle, m_PopMaterials, m_SyncFlags, keepBatch, inheritedAlpha);
        m_SyncFlags = 0;
    }

    // Writes the flagged fields of one instruction. The order of the steps matters: the world rect
    // step reads the bounds and transform that earlier steps may just have written.
    void CanvasRenderer::SyncInstruction(const CanvasHandle& handle, const dynamic_array<PPtr<Norvo::Material> >& materials,
                                         uint16_t flags, bool keepBatch, float inheritedAlpha)
    {
        UIInstruction* instruction = InstructionOf(handle);
        if (instruction == nullptr)
            return;
        CanvasData& data = *handle.data;
        const auto batchesDirty = [&data](bool needed) {
            if (needed)
                data.SetFlag(kBatchesDirty);
        };
        const size_t subMeshCount = std::min(m_SubMeshes.size(), size_t(kMaxUIInstructionSubMeshes));
        // Drawing needs both a sub-mesh and a material, within the fixed limit: 2 sub-meshes with
        // 1 material draw 1, and 10 with 10 draw 8.
        const int32_t drawCount = int32_t(std::min(subMeshCount, materials.size()));

        if ((flags & kSyncDepth) != 0)
        {
            instruction->depth = handle.instructionIndex;
            batchesDirty(true);
        }
        if ((flags & kSyncTransform) != 0)
        {
            PROFILER_AUTO(gSyncTransformMarker);
            Norvo::GameObject* gameObject = GetGameObjectPtr();
            Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
            const Matrix4x4f local = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f().SetIdentity();
            // The product takes the mesh from its own space to the canvas root's space. Without a
            // transform, the renderer is treated as sitting at the world origin.
            MultiplyMatrices3x4(m_MainHandle.data->rootWorldToLocal, local, instruction->transform);
            batchesDirty(!keepBatch);
        }
        if ((flags & kSyncCulling) != 0)
        {
            // Culled meshes do not count towards the canvas's vertex and index totals, so the
            // counts are refreshed when culling changes as well as when the mesh does.
            UpdatePotentialMeshCounts();
            instruction->cull = m_ShouldCull;
            batchesDirty(true);
        }
        if ((flags & kSyncVertexPtr) != 0)
        {
            UpdatePotentialMeshCounts();
            instruction->SetMeshData(m_MeshData);
            // Slots past subMeshCount keep their old content; drawCount cannot exceed
            // subMeshCount, so it does not reach them.
            for (size_t i = 0; i < subMeshCount; ++i)
                instruction->subMeshs[i] = m_SubMeshes[i];
            // The material step sets this too, since either list can change length without the
            // other.
            instruction->drawCount = drawCount;
            batchesDirty(true);
        }
        if ((flags & kSyncBounds) != 0)
        {
            instruction->localBounds = m_LocalBounds;
            batchesDirty(true);
        }
        if ((flags & kSyncWorldRect) != 0)
        {
            PROFILER_AUTO(gSyncWorldRectMarker);
            MinMaxAABB world;
            TransformAABBSlow(instruction->localBounds, instruction->transform, world);
            instruction->worldBounds = world;
            // The packed box is derived from the same bounds, so both forms have to be updated
            // together.
            const VectorizedBox box = MakeVectorizedBox(world);
            instruction->minNegMax = box.minNegMax;
            instruction->maxNegMin = box.maxNegMin;
            // Flat means lying in the root's z = 0 plane, not merely thin: z from 0 to 0.0005 is
            // flat, but a quad with both ends at z = 5 is not.
            instruction->isFlat = std::fabs(world.m_Min.z) <= 0.001F && std::fabs(world.m_Max.z) <= 0.001F;
            batchesDirty(!keepBatch);
        }
        if ((flags & kSyncClipRect) != 0)
        {
            PROFILER_AUTO(gSyncClipRectMarker);
            instruction->rectClipping = m_RectClipping;
            instruction->clipRect = m_ClipRect;
            batchesDirty(!keepBatch);
        }
        if ((flags & kSyncColor) != 0)
        {
            instruction->color = m_Color;
            batchesDirty(true);
        }
        if ((flags & kSyncInheritedAlpha) != 0)
        {
            instruction->inheritedAlpha = inheritedAlpha;
            batchesDirty(true);
        }
        if ((flags & kSyncMaterial) != 0)
        {
            const size_t count = std::min(materials.size(), size_t(kMaxUIInstructionSubMeshes));
            // All slots are written, with empty references after the last material, so a shortened
            // list leaves no old material behind.
            for (size_t i = 0; i < kMaxUIInstructionSubMeshes; ++i)
                instruction->materials[i] = i < count ? materials[i] : PPtr<Norvo::Material>();
            instruction->drawCount = drawCount;
            instruction->texture = m_Texture;
            instruction->textureIsAlpha8 = m_TextureIsAlpha8;
            batchesDirty(true);
        }
    }

    void CanvasRenderer::TransformChanged(int mask)
    {
        PROFILER_AUTO(gTransformChangedMarker);
        if (m_IgnoreNextTransformChange)
        {
            // Cleared before the mask is tested, so the exemption covers one notification even
            // when the code falls through to the normal handling, as it does on a pixel-perfect
            // canvas.
            m_IgnoreNextTransformChange = false;
            // The canvas moved this renderer: refresh the placement, keep the batches.
            if ((mask & kAncestorChanged) != 0 && !IsPixelPerfect(m_Canvas))
            {
                DirtySyncTypeFlagPreservingBatch(kTransformFromCanvas);
                return;
            }
        }
        bool handled = false;
        if ((mask & kParentingChanged) != 0)
        {
            OnParentingChanged();
            handled = true;
        }
        if ((mask & kSiblingOrderChanged) != 0 && m_MainHandle.IsAttached())
        {
            // A reorder only asks for the instruction list to be rebuilt. It counts as handled, so
            // no placement sync is requested for it.
            m_MainHandle.data->SetFlag(kOrderDirty);
            handled = true;
        }
        // This branch leaves handled alone, so a scale change sends the message and still requests
        // the placement sync below.
        if ((mask & kScaleChangeBits) != 0 && IsPixelPerfect(m_Canvas))
        {
            MessageData data;
            if (Norvo::GameObject* gameObject = GetGameObjectPtr())
                gameObject->SendMessageAny(kOnRectTransformDimensionsChange, data);
        }
        if (!handled)
            DirtySyncTypeFlag(kTransformFromCanvas);
    }
}
