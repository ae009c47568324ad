// The renderer's state, its setters (which only record pending sync steps)
// and its attachment to canvases; the sync steps themselves are in
// CanvasRendererSync.cpp.
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/BatchGeneration.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const char* const kMaterialIndexError = "Failed setting material. Index is out of bounds.";

    // The receiver arrives as a void pointer and goes back through Object first, so that the
    // second cast can apply any base class offset. The int read here is the change mask, which is
    // why the handler is registered with kMessageParamInt.
    void OnRendererTransformChanged(void* receiver, int, MessageData& data)
    {
        static_cast<UI::CanvasRenderer*>(static_cast<Object*>(receiver))->TransformChanged(data.GetData<int>());
    }

    void OnRendererGroupChanged(void* receiver, int, MessageData&)
    {
        static_cast<UI::CanvasRenderer*>(static_cast<Object*>(receiver))->OnCanvasGroupChanged();
    }

    void OnRendererHierarchyChanged(void* receiver, int, MessageData&)
    {
        static_cast<UI::CanvasRenderer*>(static_cast<Object*>(receiver))->CanvasHierarchyChanged();
    }
}

namespace UI
{
    // Starts white, without a canvas and with no sync step pending; the first setter that marks
    // something reports it to the manager.
    CanvasRenderer::CanvasRenderer(MemLabelId label, ObjectCreationMode mode)
        : Norvo::Component(label, mode), m_Color(1.0F, 1.0F, 1.0F, 1.0F), m_MeshData(nullptr),
          m_SubMeshes(kMemDynamicArray), m_Materials(kMemDynamicArray), m_PopMaterials(kMemDynamicArray),
          m_TextureIsAlpha8(false), m_SyncFlags(0), m_ShouldCull(false), m_RectClipping(false),
          m_HasPopInstruction(false), m_Canvas(nullptr), m_PotentialVertexCount(0), m_PotentialIndexCount(0),
          m_IgnoreNextTransformChange(false)
    {
    }

    // Does nothing after MainThreadCleanup, whose Clear has already dropped the mesh data.
    CanvasRenderer::~CanvasRenderer()
    {
        ReleaseMeshData();
    }

    void CanvasRenderer::RegisterClass()
    {
        RegisterObjectClass<CanvasRenderer>(kClassSealed);
    }

    void CanvasRenderer::RegisterMessageCallbacks()
    {
        Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnRendererTransformChanged, kMessageParamInt);
        Norvo::GameObject::RegisterMessageHandler(kClassID, kCanvasGroupChanged, &OnRendererGroupChanged, 0);
        Norvo::GameObject::RegisterMessageHandler(kClassID, kCanvasHierarchyChanged, &OnRendererHierarchyChanged, 0);
    }

    void CanvasRenderer::InitializeClass()
    {
        RegisterMessageCallbacks();
    }

    // Transfers the base component's state alone. Mesh, materials, texture and colour are run-time
    // state and must be set again after a load.
    template<class TransferFunction>
    void CanvasRenderer::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // Gives back the reference taken in SetMesh. Resetting the pointer makes a second call
    // harmless, as when Clear is followed by the destructor.
    void CanvasRenderer::ReleaseMeshData()
    {
        if (m_MeshData != nullptr)
            m_MeshData->Release();
        m_MeshData = nullptr;
    }

    // Bits add up until a sync takes them, and they are recorded even when there is no manager.
    // The renderer is filed under its current canvas, so OnParentingChanged,
    // CanvasHierarchyChanged and ForgetCanvas remove it from the set before they change m_Canvas.
    void CanvasRenderer::MarkDirty(uint16_t bits)
    {
        m_SyncFlags = uint16_t(m_SyncFlags | bits);
        if (CanvasManager* manager = GetCanvasManager())
            manager->AddDirtyRenderer(m_Canvas, this);
    }

    void CanvasRenderer::DirtySyncTypeFlag(uint16_t bits)
    {
        MarkDirty(uint16_t(bits | kSyncBreaksBatch));
    }

    // Adds no kSyncBreaksBatch of its own; the caller decides whether the bits contain it.
    void CanvasRenderer::DirtySyncTypeFlagPreservingBatch(uint16_t bits)
    {
        MarkDirty(bits);
    }

    // Takes a snapshot: bounds and sub-mesh ranges are copied here, so a mesh edited later has to
    // be set again. For that reason there is no early return for the same mesh. Null leaves the
    // renderer with no sub-meshes and freshly initialised bounds.
    void CanvasRenderer::SetMesh(Mesh* mesh)
    {
        ReleaseMeshData();
        m_SubMeshes.clear();
        m_LocalBounds.Init();
        if (mesh != nullptr)
        {
            m_MeshData = mesh->AcquireSharedMeshData();
            m_LocalBounds.FromAABB(mesh->GetLocalAABB());
            const uint32_t count = mesh->GetSubMeshCount();
            // This warning repeats on each call. The extra sub-meshes are still stored below;
            // UpdatePotentialMeshCounts applies the limit when it counts.
            if (count > kMaxUIInstructionSubMeshes)
                WarningString(Format("Mesh has more than the %d submeshes. Extra submeshes will be ignored.",
                                     int(kMaxUIInstructionSubMeshes)));
            for (uint32_t i = 0; i < count; ++i)
            {
                const SubMesh& subMesh = mesh->GetSubMesh(i);
                // Batching leaves such a sub-mesh out: the element says so once.
                if (subMesh.vertexCount > kMaxSubBatchVertices && i < kMaxUIInstructionSubMeshes &&
                    !m_WarnedOfOversizedSubMesh)
                {
                    // Stays set for later meshes too. The index test above keeps a sub-mesh beyond
                    // the limit, which is ignored anyway, from using up the single report.
                    m_WarnedOfOversizedSubMesh = true;
                    DebugStringToFile(
                        Format("Canvas element '%s' has a sub-mesh of %u vertices, more than the %d one canvas "
                               "draw holds; it is not drawn.",
                               GetName(), subMesh.vertexCount, int(kMaxSubBatchVertices))
                            .c_str(),
                        0, __FILE__, __LINE__, kLogModeWarning, GetObjectInstanceID(this));
                }
                m_SubMeshes.push_back(subMesh);
            }
        }
        MarkDirty(kSyncBreaksBatch | kSyncVertexPtr | kSyncBounds | kSyncWorldRect);
    }

    // Shared by the main and the pop list; being static, it needs the owner to mark the change.
    // Entries that fit the new count are kept and added ones start as null references. An
    // unchanged count marks nothing.
    void CanvasRenderer::SetListCount(dynamic_array<PPtr<Norvo::Material> >& list, int count, CanvasRenderer& owner)
    {
        // A negative count empties the list.
        const size_t wanted = count > 0 ? size_t(count) : 0;
        if (wanted == list.size())
            return;
        list.resize_initialized(wanted, PPtr<Norvo::Material>());
        owner.MarkDirty(kSyncBreaksBatch | kSyncMaterial);
    }

    void CanvasRenderer::SetMaterialCount(int count)
    {
        SetListCount(m_Materials, count, *this);
    }

    void CanvasRenderer::SetPopMaterialCount(int count)
    {
        SetListCount(m_PopMaterials, count, *this);
    }

    void CanvasRenderer::SetMaterialIn(dynamic_array<PPtr<Norvo::Material> >& list, Norvo::Material* material, int index)
    {
        // The cast lets one comparison reject negative indices as well: -1 becomes 4294967295.
        if (unsigned(index) >= list.size())
        {
            ErrorString(kMaterialIndexError);
            return;
        }
        // The old reference is resolved before it is overwritten. The entry is written in either
        // case, but a sync is requested only if the resolved material differs.
        Norvo::Material* current = list[size_t(index)];
        list[size_t(index)] = material;
        if (material != current)
            MarkDirty(kSyncBreaksBatch | kSyncMaterial);
    }

    void CanvasRenderer::SetMaterial(Norvo::Material* material, int index)
    {
        SetMaterialIn(m_Materials, material, index);
    }

    void CanvasRenderer::SetPopMaterial(Norvo::Material* material, int index)
    {
        SetMaterialIn(m_PopMaterials, material, index);
    }

    namespace
    {
        // Unlike the setters, a read outside the list is silent and yields null.
        Norvo::Material* MaterialAt(const dynamic_array<PPtr<Norvo::Material> >& list, int index)
        {
            if (unsigned(index) >= list.size())
                return nullptr;
            return list[size_t(index)];
        }
    }

    Norvo::Material* CanvasRenderer::GetMaterial(int index) const
    {
        return MaterialAt(m_Materials, index);
    }

    Norvo::Material* CanvasRenderer::GetPopMaterial(int index) const
    {
        return MaterialAt(m_PopMaterials, index);
    }

    // Keeps the texture's ID and not the texture itself. The alpha-only flag is compared along
    // with the ID, so a change in either one requests a material sync.
    void CanvasRenderer::SetTexture(Texture* texture)
    {
        const TextureID id = texture != nullptr ? texture->GetTextureID() : TextureID();
        // The order matters: null is ruled out first, then the class, and only then is the cast to
        // Texture2D valid.
        const bool alpha8 = texture != nullptr && texture->IsDerivedFrom(Texture2D::kClassID) &&
                            static_cast<Texture2D*>(texture)->GetDataFormat() == kTexFormatAlpha8;
        if (id == m_Texture && alpha8 == m_TextureIsAlpha8)
            return;
        m_Texture = id;
        m_TextureIsAlpha8 = alpha8;
        MarkDirty(kSyncBreaksBatch | kSyncMaterial);
    }

    void CanvasRenderer::SetColor(const ColorRGBAf& color)
    {
        if (color.r != m_Color.r || color.g != m_Color.g || color.b != m_Color.b || color.a != m_Color.a)
            m_Color = color;
        MarkDirty(kSyncBreaksBatch | kSyncColor);
    }

    // Culling also changes the canvas's totals, since UpdatePotentialMeshCounts counts a culled
    // renderer as zero.
    void CanvasRenderer::SetShouldCull(bool cull)
    {
        if (cull == m_ShouldCull)
            return;
        m_ShouldCull = cull;
        MarkDirty(kSyncBreaksBatch | kSyncCulling);
    }

    void CanvasRenderer::EnableRectClipping(const Rectf& rect)
    {
        // The rectangle counts as unchanged only while clipping is on. DisableRectClipping leaves
        // the old one in m_ClipRect, and enabling the same rectangle again must still request a
        // sync.
        if (m_RectClipping && rect == m_ClipRect)
            return;
        m_RectClipping = true;
        m_ClipRect = rect;
        MarkDirty(kSyncBreaksBatch | kSyncClipRect);
    }

    void CanvasRenderer::DisableRectClipping()
    {
        if (!m_RectClipping)
            return;
        m_RectClipping = false;
        MarkDirty(kSyncBreaksBatch | kSyncClipRect);
    }

    // A pop instruction changes the order of the canvas's instructions and not the content of one,
    // so the canvas is flagged and no sync step is recorded. Without a canvas the value is just
    // stored; OnParentingChanged and AwakeFromLoad flag the order once they find one.
    void CanvasRenderer::SetHasPopInstruction(bool value)
    {
        if (value == m_HasPopInstruction)
            return;
        m_HasPopInstruction = value;
        if (m_Canvas != nullptr)
            m_Canvas->GetCanvasData().SetFlag(kOrderDirty);
    }

    // Resets mesh, colour, main materials and texture. Pop materials, the clip rectangle, the cull
    // flag and the pop setting stay as they are.
    void CanvasRenderer::Clear()
    {
        SetMesh(nullptr);
        const ColorRGBAf white(1.0F, 1.0F, 1.0F, 1.0F);
        // SetColor marks a sync even for an equal colour, so a renderer that is already white is
        // kept away from it.
        if (m_Color.r != 1.0F || m_Color.g != 1.0F || m_Color.b != 1.0F || m_Color.a != 1.0F)
            SetColor(white);
        SetMaterialCount(0);
        if (m_Texture.IsValid() || m_TextureIsAlpha8)
        {
            m_Texture = TextureID();
            m_TextureIsAlpha8 = false;
            MarkDirty(kSyncBreaksBatch | kSyncMaterial);
        }
        MarkDirty(kSyncBreaksBatch | kSyncWhileInactive);
    }

    // Ties one of the two handles to the canvas's data. A null canvas changes nothing, so it
    // cannot be used to detach.
    void CanvasRenderer::AttachToCanvas(Canvas* canvas, InstructionType type)
    {
        if (canvas == nullptr)
            return;
        m_Canvas = canvas;
        CanvasHandle& handle = type == kInstructionMain ? m_MainHandle : m_PopHandle;
        AddCanvasRendererToCanvas(&handle, canvas->GetCanvasData());
        // From zero, the next UpdatePotentialMeshCounts adds the full amount to the totals: 400
        // vertices add 400. This fits only if the canvas's totals no longer hold an earlier share
        // of this renderer.
        m_PotentialVertexCount = 0;
        m_PotentialIndexCount = 0;
        // All sync steps, including the batch break (0x800), except kSyncWhileInactive (0x400),
        // since a new instruction has nothing copied yet.
        MarkDirty(uint16_t(0xBFF));
    }

    // Tells which instructions are attached: 1 for main, 2 for pop, 3 for both. The pending steps
    // come from GetSyncFlags, despite the similar name.
    int CanvasRenderer::GetSyncFlag() const
    {
        return (m_MainHandle.IsAttached() ? kSyncMainInstruction : 0) | (m_PopHandle.IsAttached() ? kSyncPopInstruction : 0);
    }

    // Keeps the canvas's totals right by adding differences. A renderer with 4 vertices and a pop
    // instruction counts 8; once it is culled, the new count is 0 and -8 is added. The remembered
    // counts must therefore change together with the totals.
    void CanvasRenderer::UpdatePotentialMeshCounts()
    {
        if (m_Canvas == nullptr)
            return;
        int32_t vertices = 0;
        int32_t indices = 0;
        if (!m_ShouldCull)
        {
            const size_t count = std::min(m_SubMeshes.size(), size_t(kMaxUIInstructionSubMeshes));
            for (size_t i = 0; i < count; ++i)
            {
                vertices += int32_t(m_SubMeshes[i].vertexCount);
                indices += int32_t(m_SubMeshes[i].indexCount);
            }
        }
        // The same geometry is drawn a second time by the pop instruction.
        if (m_HasPopInstruction)
        {
            vertices *= 2;
            indices *= 2;
        }
        CanvasData& data = m_Canvas->GetCanvasData();
        if (vertices != m_PotentialVertexCount)
        {
            data.vertexTotal += vertices - m_PotentialVertexCount;
            m_PotentialVertexCount = vertices;
        }
        if (indices != m_PotentialIndexCount)
        {
            data.indexTotal += indices - m_PotentialIndexCount;
            m_PotentialIndexCount = indices;
        }
    }

    // Starts above the given canvas, so a caller that needs the canvas itself reordered sets its
    // flag separately. If C lies in an empty B, and B in A with instructions, a call for C marks B
    // and A and stops. A null canvas marks nothing.
    void MarkParentCanvasDirtyAsNeeded(Canvas* canvas)
    {
        for (Canvas* parent = canvas != nullptr ? canvas->GetParentCanvas() : nullptr; parent != nullptr;
             parent = parent->GetParentCanvas())
        {
            parent->GetCanvasData().SetFlag(kOrderDirty);
            if (!parent->GetCanvasData().instructions.empty())
                break;
        }
    }

    // Looks the canvas up again after a move in the hierarchy. The renderer leaves the dirty set
    // while m_Canvas still names the old canvas; its pending bits stay in m_SyncFlags.
    void CanvasRenderer::OnParentingChanged()
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveDirtyRenderer(m_Canvas, this);
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        m_Canvas = gameObject != nullptr ? FindAncestorCanvas(*gameObject) : nullptr;
        if (m_Canvas != nullptr)
        {
            CanvasData& data = m_Canvas->GetCanvasData();
            data.SetFlag(kOrderDirty);
            // The instruction may still belong to the previous canvas, which then has to reorder
            // as well as the new one.
            if (m_MainHandle.IsAttached() && m_MainHandle.data != &data)
                m_MainHandle.data->SetFlag(kOrderDirty);
            MarkParentCanvasDirtyAsNeeded(m_Canvas);
        }
        else if (m_MainHandle.IsAttached())
        {
            // No canvas above any more, but the old one still holds the instruction and must
            // reorder.
            m_MainHandle.data->SetFlag(kOrderDirty);
        }
    }

    void CanvasRenderer::OnCanvasGroupChanged()
    {
        MarkDirty(kSyncBreaksBatch | kSyncInheritedAlpha);
    }

    void CanvasRenderer::CanvasHierarchyChanged()
    {
        // Has to run before m_Canvas is cleared, because the walk to the parents starts from it.
        MarkParentCanvasDirtyAsNeeded(m_Canvas);
        // Out of the old canvas's dirty set, so no set keeps a renderer that
        // no canvas knows.
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveDirtyRenderer(m_Canvas, this);
        m_Canvas = nullptr;
    }

    void CanvasRenderer::ForgetCanvas(const Canvas* canvas)
    {
        // A renderer that has already moved to another canvas keeps it, along with its place in
        // that canvas's dirty set.
        if (m_Canvas != canvas)
            return;
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveDirtyRenderer(m_Canvas, this);
        m_Canvas = nullptr;
    }

    // Finds the canvas and flags its order, but attaches no handle itself. It stops early without
    // an active game object, with the lowest mode bit set, or when the main instruction is already
    // attached.
    void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActive() || (int(mode) & 1) != 0 || m_MainHandle.IsAttached())
            return;
        m_Canvas = FindAncestorCanvas(*gameObject);
        if (m_Canvas == nullptr)
            return;
        m_Canvas->GetCanvasData().SetFlag(kOrderDirty);
        MarkParentCanvasDirtyAsNeeded(m_Canvas);
    }

    void CanvasRenderer::CheckConsistency()
    {
        Super::CheckConsistency();
        // Goes through the handle and not m_Canvas, which can be null while an instruction is
        // still attached.
        if (m_MainHandle.IsAttached())
            m_MainHandle.data->SetFlag(kOrderDirty);
    }

    // Only waits; the instructions are removed in MainThreadCleanup. Each handle is checked by
    // itself because it carries its own canvas data.
    void CanvasRenderer::WillDestroyComponent()
    {
        Super::WillDestroyComponent();
        // As the canvas's: its instructions' readers finish before the
        // clean-up takes the object lock they need.
        for (CanvasHandle* handle : {&m_MainHandle, &m_PopHandle})
            if (handle->IsAttached())
                WaitForBatchGenerationReading(*handle->data);
    }

    void CanvasRenderer::MainThreadCleanup()
    {
        // Each instruction is removed from the data its handle names, which need not be that of
        // m_Canvas.
        if (m_MainHandle.IsAttached())
            RemoveCanvasRendererFromCanvas(&m_MainHandle, *m_MainHandle.data);
        if (m_PopHandle.IsAttached())
            RemoveCanvasRendererFromCanvas(&m_PopHandle, *m_PopHandle.data);
        Clear();
        // Must follow Clear, whose setters mark the renderer dirty and so put it back into the
        // manager's set. In the opposite order the set would keep a pointer to a destroyed
        // renderer.
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveDirtyRenderer(m_Canvas, this);
        Super::MainThreadCleanup();
    }

    // InitializeClass is passed as a hook because it is what registers the message handlers.
    void RegisterClass_CanvasRenderer()
    {
        RegisterInitializeClassCallback(CanvasRenderer::kClassID, &CanvasRenderer::RegisterClass,
                                        &CanvasRenderer::InitializeClass, nullptr, &CanvasRenderer::CleanupClass);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasRenderer)
