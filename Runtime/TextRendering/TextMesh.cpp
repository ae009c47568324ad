/*
 * Keeps a hidden mesh in step with the properties of each text component. A changed property runs
 * from its setter into ApplyToMesh, which takes a cached layout from TextMeshGenerator, copies it
 * scaled and flipped into the component's own mesh and passes that mesh to the sibling renderer.
 * Loading an active object takes the same path after the renderer has been set up. InitializeClass
 * also installs a hook, through which fonts can have the loaded text meshes laid out again when
 * glyphs move in the atlas.
 */
#include "Runtime/TextRendering/TextMesh.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/TextRendering/BuiltinTextFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/TextUtil.h"

namespace TextRenderingPrivate
{
    namespace
    {
        // Hidden and never saved.
        const int kTextMeshHideFlags = 61;
        // The text meshes' own cache of the built-in font.
        int sDefaultFontID = 0;

        void OnTextMeshDidAddComponent(void* receiver, int, MessageData&)
        {
            // The receiver comes untyped, so it is first read as an Object and then checked; a
            // receiver of another class is ignored.
            if (TextMesh* text = dynamic_cast<TextMesh*>(static_cast<Object*>(receiver)))
                text->DidAddComponent();
        }

        // Null means either no game object or no mesh renderer on it; callers then skip the
        // hand-over.
        MeshRenderer* SiblingMeshRenderer(const Norvo::Component& component)
        {
            Norvo::GameObject* gameObject = component.GetGameObjectPtr();
            if (gameObject == nullptr)
                return nullptr;
            return dynamic_cast<MeshRenderer*>(gameObject->QueryComponentExactTypeImplementation(MeshRenderer::kClassID));
        }
    }

    // Offset, character size, anchor, alignment, line spacing and tab size are not set here: Reset
    // or Transfer must fill them before the first layout.
    TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode)
        : Norvo::Component(label, mode), m_FontSize(0), m_FontStyle(0), m_Color(255, 255, 255, 255), m_RichText(true),
          m_Mesh(nullptr)
    {
    }

    TextMesh::~TextMesh() = default;

    void TextMesh::InitializeClass()
    {
        Norvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnTextMeshDidAddComponent, Norvo::Component::kClassID);
        gTextMeshesReapplyHook.Install(&ApplyToAllTextMeshes);
    }

    void TextMesh::CleanupClass()
    {
        // Removes the pointer to ApplyToAllTextMeshes, so a later font rebuild cannot call into
        // the class after its cleanup.
        gTextMeshesReapplyHook.Install(nullptr);
    }

    void TextMesh::ApplyToAllTextMeshes()
    {
        // A layout below may rebuild the atlas again, which moves the glyphs
        // of the meshes laid out before it: the walk starts over, a bounded
        // number of times, as an atlas too small for all the frame's text
        // rebuilds on every pass.
        static int sDepth = 0;
        // Written by a nested call and read by the outer walk, hence static like the depth.
        static bool sRebuiltDuringWalk = false;
        // A layout in the walk can come back here through the hook. The nested call leaves a note
        // for the outer walk and returns, so walks never nest.
        if (sDepth > 0)
        {
            sRebuiltDuringWalk = true;
            return;
        }
        const int kMaxWalks = 4;
        ++sDepth;
        for (int walk = 0; walk < kMaxWalks; ++walk)
        {
            // Cleared for each pass, so that one quiet pass ends the loop. If pass 1 rebuilds the
            // atlas and pass 2 does not, the loop stops after 2 of its 4 passes.
            sRebuiltDuringWalk = false;
            dynamic_array<Object*> meshes(kMemTempAlloc);
            Object::FindObjectsOfType(kClassID, meshes);
            for (Object* object : meshes)
                static_cast<TextMesh*>(object)->ApplyToMesh();
            if (!sRebuiltDuringWalk)
                break;
        }
        --sDepth;
    }

    void TextMesh::RegisterClass() { RegisterObjectClass<TextMesh>(kClassConcrete); }

    void RegisterClass_TextMesh()
    {
        RegisterInitializeClassCallback(TextMesh::kClassID, &TextMesh::RegisterClass, &TextMesh::InitializeClass,
                                        nullptr, &TextMesh::CleanupClass);
    }

    void TextMesh::Reset()
    {
        m_OffsetZ = 0.0F;
        m_CharacterSize = 1.0F;
        m_Anchor = 0;
        m_Alignment = 0;
        m_LineSpacing = 1.0F;
        m_TabSize = 4.0F;
    }

    template<class TransferFunction>
    void TextMesh::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_Text, "m_Text");
        // The string can end at any byte, so the stream is aligned again before the floats.
        transfer.Align();
        transfer.Transfer(m_OffsetZ, "m_OffsetZ");
        transfer.Transfer(m_CharacterSize, "m_CharacterSize");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        // The anchor comes first in the stream.
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_RichText, "m_RichText");
        // Realigns after the one-byte flag, before the font reference. Changing the order of these
        // calls changes the stored layout.
        transfer.Align();
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Color, "m_Color");
    }

    IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

    void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        // An inactive object is left without a layout here; a setter called on it still builds
        // one.
        if (gameObject != nullptr && gameObject->IsActive())
        {
            // Both calls hand over the mesh, but this one alone fills an empty material slot.
            SetupMeshRenderer();
            ApplyToMesh();
        }
    }

    void TextMesh::MainThreadCleanup()
    {
        Mesh* mesh = m_Mesh;
        // The member is cleared before the mesh is destroyed, so nothing reached from the
        // destruction finds a dying mesh through it.
        m_Mesh = nullptr;
        if (mesh != nullptr)
            DestroySingleObject(mesh);
    }

    Font* TextMesh::GetFont() const
    {
        // An ID can be set while its font no longer exists; that case falls through to the
        // built-in font as well.
        if (m_Font.GetInstanceID() != 0)
        {
            if (Font* font = m_Font)
                return font;
        }
        return GetBuiltinTextFont(sDefaultFontID);
    }

    Mesh* TextMesh::GetMesh()
    {
        // Creation is tried again on each call while there is no mesh, and the result can still be
        // null; ApplyToMesh checks for that.
        if (m_Mesh == nullptr)
        {
            m_Mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemBaseObject);
            if (m_Mesh != nullptr)
                m_Mesh->SetHideFlags(kTextMeshHideFlags);
        }
        return m_Mesh;
    }

    void TextMesh::SetupMeshRenderer()
    {
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActive())
            return;
        MeshRenderer* renderer = SiblingMeshRenderer(*this);
        if (renderer == nullptr)
            return;
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
        if (renderer->GetMaterialCount() <= 0)
            return;
        // A material already in slot 0 is kept, so one chosen by the user stays. SetFont does not
        // come through here and leaves the material alone.
        if (static_cast<Norvo::Material*>(renderer->GetMaterial(0)) != nullptr)
            return;
        if (Font* font = GetFont())
            renderer->SetMaterial(font->m_DefaultMaterial, 0);
    }

    void TextMesh::ApplyToMesh()
    {
        Mesh* mesh = GetMesh();
        if (mesh == nullptr)
            return;
        Font* font = GetFont();
        // Without any font there is nothing to lay out: the mesh is emptied.
        TextMeshGenerator* generator = nullptr;
        if (font != nullptr)
        {
            UTF16String text(m_Text.c_str());
            // Character size and Z offset are not part of the request, so texts that differ in
            // these alone share one cached layout. The generator belongs to the cache and is used
            // only within this call, never stored.
            generator = TextMeshGenerator::Get(text.text, text.length, font, m_Anchor, m_Alignment, 0.0F, m_TabSize,
                                               m_LineSpacing, m_RichText, false, m_Color, 1.0F, m_FontSize, m_FontStyle);
        }
        // Counted before the branch, so emptying the mesh counts as a rebuild too.
        ++m_RebuildCount;
        if (generator == nullptr || generator->GetMesh() == nullptr)
        {
            mesh->Clear(true);
        }
        else
        {
            const float width = generator->GetTextWidth(), height = generator->GetTextHeight();
            // The rectangle turns the anchor into a shift of the text itself. For width 10 and
            // height 4, upper left gives (0, 0), middle centre (-5, 2) and lower right (-10, 4).
            Vector2f offset = generator->GetTextOffset(Rectf(0.0F, 0.0F, -width, 2.0F * height));
            // The generator places lines about x 0 by their alignment.
            if (m_Alignment == 1)
                offset.x += width * 0.5F;
            else if (m_Alignment == 2)
                offset.x += width;
            // Turns layout units into object units. The offset below is multiplied by it, while
            // m_OffsetZ is used as it stands.
            const float scale = m_CharacterSize * font->m_PixelScale;
            Matrix4x4f matrix;
            matrix.SetTranslate(Vector3f(offset.x * scale, offset.y * scale, m_OffsetZ));
            // Layout y grows down the lines and object y grows up, hence the negative scale.
            matrix.Scale(Vector3f(scale, -scale, scale));
            const Mesh& source = *generator->GetMesh();
            mesh->CopyTransformed(source, matrix);
            // The copy carries the source's bounds over untransformed.
            AABB bounds;
            TransformAABB(source.GetLocalAABB(), matrix, bounds);
            mesh->SetBounds(bounds);
        }
        // Repeated on each rebuild, so a renderer that SetupMeshRenderer skipped on an inactive
        // object still receives the mesh.
        if (MeshRenderer* renderer = SiblingMeshRenderer(*this))
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
    }

    void TextMesh::SetText(const std::string& text)
    {
        // Lengths are compared first and passed explicitly, so the comparison does not stop at a
        // zero byte.
        if (text.size() == m_Text.size() && text.compare(0, text.size(), m_Text.c_str(), m_Text.size()) == 0)
            return;
        m_Text.assign(text.data(), text.size());
        ApplyToMesh();
    }

    void TextMesh::SetFont(PPtr<Font> font)
    {
        // Comparing IDs avoids resolving either font.
        if (font.GetInstanceID() == m_Font.GetInstanceID())
            return;
        m_Font = font;
        ApplyToMesh();
    }

// Each setter stores the value as given and rebuilds at once, so changing three properties costs
// three layouts. Limits such as the largest font size are applied later in TextMeshGenerator::Get,
// and the getter still returns what was set.
#define NORVO_TEXTMESH_SETTER(Name, Type, field) \
    void TextMesh::Set##Name(Type value)         \
    {                                            \
        if (value == field)                      \
            return;                              \
        field = value;                           \
        ApplyToMesh();                           \
    }
    // Floats compare as floats: a NaN never equals and always rebuilds.
    NORVO_TEXTMESH_SETTER(FontSize, int, m_FontSize)
    NORVO_TEXTMESH_SETTER(FontStyle, int, m_FontStyle)
    NORVO_TEXTMESH_SETTER(Alignment, short, m_Alignment)
    NORVO_TEXTMESH_SETTER(Anchor, short, m_Anchor)
    NORVO_TEXTMESH_SETTER(RichText, bool, m_RichText)
    NORVO_TEXTMESH_SETTER(Color, ColorRGBA32, m_Color)
    NORVO_TEXTMESH_SETTER(OffsetZ, float, m_OffsetZ)
    NORVO_TEXTMESH_SETTER(CharacterSize, float, m_CharacterSize)
    NORVO_TEXTMESH_SETTER(LineSpacing, float, m_LineSpacing)
    NORVO_TEXTMESH_SETTER(TabSize, float, m_TabSize)
#undef NORVO_TEXTMESH_SETTER
}
