#include "Runtime/TextRendering/GUIText.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/TextRendering/BuiltinTextFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TextUtil.h"
#include <cmath>

namespace TextRenderingPrivate
{
    namespace
    {
        const TransferMetaFlags kGUITextLayoutMetaFlags = TransferMetaFlags(0x800);
        // Position, colour and the first texture coordinate.
        const uint32_t kGUITextChannels = 13;

        // The elements' own cache of the built-in font.
        int sDefaultGUIFontID = 0;
        // Set once the built-in font was found with a usable material; later
        // needs take its material as it is.
        bool sDefaultGUIFontChecked = false;

        ProfilerInformation gRenderGUIText("GUIText.Render", kGroupGUI);

        float RoundToPixel(float value) { return std::floor(value + 0.5F); }

        Vector3f ElementPosition(const GUIText& text)
        {
            const Norvo::GameObject* gameObject = text.GetGameObjectPtr();
            const Transform* transform =
                gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
            return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        }

        Vector3f ElementScale(const GUIText& text)
        {
            const Norvo::GameObject* gameObject = text.GetGameObjectPtr();
            const Transform* transform =
                gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
            return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
        }

        Vector2f LayoutOffset(const TextMeshGenerator& generator)
        {
            return generator.GetTextOffset(Rectf(0.0F, 0.0F, -generator.GetTextWidth(), 2.0F * generator.GetTextHeight()));
        }
    }

    GUIText::GUIText(MemLabelId label, ObjectCreationMode mode)
        : GUIElement(label, mode), m_RichText(true), m_FontSize(0), m_FontStyle(0), m_Color(255, 255, 255, 255)
    {
    }

    GUIText::~GUIText() = default;

    void GUIText::RegisterClass() { RegisterObjectClass<GUIText>(kClassConcrete); }

    void RegisterClass_GUIText()
    {
        RegisterInitializeClassCallback(GUIText::kClassID, &GUIText::RegisterClass, nullptr, nullptr, nullptr);
    }

    void GUIText::Reset()
    {
        m_Anchor = 0;
        m_Alignment = 0;
        m_LineSpacing = 1.0F;
        m_TabSize = 4.0F;
        m_PixelCorrect = true;
        m_PixelOffset = Vector2f(0.0F, 0.0F);
    }

    template<class TransferFunction>
    void GUIText::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_Text, "m_Text", kGUITextLayoutMetaFlags);
        transfer.Align();
        transfer.Transfer(m_Anchor, "m_Anchor", kGUITextLayoutMetaFlags);
        transfer.Transfer(m_Alignment, "m_Alignment", kGUITextLayoutMetaFlags);
        transfer.Transfer(m_PixelOffset, "m_PixelOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
        transfer.Transfer(m_RichText, "m_RichText");
    }

    IMPLEMENT_OBJECT_SERIALIZE(GUIText)

    Font* GUIText::GetFont() const
    {
        if (m_Font.GetInstanceID() != 0)
        {
            if (Font* font = m_Font)
                return font;
        }
        return GetBuiltinTextFont(sDefaultGUIFontID);
    }

    void GUIText::SetMaterial(Norvo::Material* material)
    {
        m_Material.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    }

    std::pair<Font*, Norvo::Material*> GUIText::GetFontAndMaterial()
    {
        Font* font = m_Font.GetInstanceID() != 0 ? static_cast<Font*>(m_Font) : nullptr;
        Norvo::Material* material = m_Material.GetInstanceID() != 0 ? static_cast<Norvo::Material*>(m_Material) : nullptr;
        if (font != nullptr && material == nullptr && font->m_DefaultMaterial.GetInstanceID() != 0)
            material = font->m_DefaultMaterial;
        if (font != nullptr && material != nullptr)
            return std::make_pair(font, material);

        const bool known = sDefaultGUIFontID != 0 && InstanceIDToObject(sDefaultGUIFontID) != nullptr;
        Font* defaultFont = GetBuiltinTextFont(sDefaultGUIFontID);
        if (defaultFont == nullptr)
        {
            DebugStringToFile("Couldn't load default font!", 0, __FILE__, __LINE__, kLogModeLog);
            return std::make_pair(nullptr, nullptr);
        }
        if (!known)
            sDefaultGUIFontChecked = false;
        Norvo::Material* defaultMaterial =
            defaultFont->m_DefaultMaterial.GetInstanceID() != 0 ? static_cast<Norvo::Material*>(defaultFont->m_DefaultMaterial) : nullptr;
        if (!sDefaultGUIFontChecked)
        {
            // Checked once per font found; later needs take what there is.
            sDefaultGUIFontChecked = true;
            if (defaultMaterial == nullptr)
            {
                DebugStringToFile("Couldn't load default font material!", 0, __FILE__, __LINE__, kLogModeLog);
                return std::make_pair(nullptr, nullptr);
            }
        }
        if (font == nullptr)
            font = defaultFont;
        if (material == nullptr)
            material = defaultMaterial;
        return std::make_pair(font, material);
    }

    TextMeshGenerator* GUIText::RequestLayout(Font& font) const
    {
        UTF16String text(m_Text.c_str());
        return TextMeshGenerator::Get(text.text, text.length, &font, m_Anchor, m_Alignment, 0.0F, m_TabSize, m_LineSpacing,
                                      m_RichText, m_PixelCorrect, m_Color, 1.0F, m_FontSize, m_FontStyle);
    }

    void GUIText::ComputeViewMatrix(const Rectf& cameraRect, const TextMeshGenerator& generator, const Font& font,
                                    Matrix4x4f& view) const
    {
        Vector2f offset = LayoutOffset(generator);
        const float width = generator.GetTextWidth();
        // The generator places lines about x 0 by their alignment.
        if (m_Alignment == 1)
            offset.x += m_PixelCorrect ? RoundToPixel(width * 0.5F) : width * 0.5F;
        else if (m_Alignment == 2)
            offset.x += width;

        const Vector3f p = ElementPosition(*this);
        if (m_PixelCorrect)
        {
            const float tx = RoundToPixel(p.x * cameraRect.width + m_PixelOffset.x);
            const float ty = RoundToPixel(p.y * cameraRect.height + m_PixelOffset.y);
            Matrix4x4f flip, shift;
            view.SetTranslate(Vector3f(tx, ty, 0.0F));
            flip.SetScale(Vector3f(1.0F, -1.0F, 1.0F));
            shift.SetTranslate(Vector3f(offset.x, -offset.y, 0.0F));
            view = view * flip * shift;
        }
        else
        {
            const Vector3f k = ElementScale(*this);
            const float sx = 0.05F * font.m_PixelScale * k.x, sy = -0.05F * font.m_PixelScale * k.y;
            view.SetTranslate(Vector3f(p.x + sx * offset.x, p.y - sy * offset.y, 0.0F));
            view.Scale(Vector3f(sx, sy, 1.0F));
        }
    }

    void GUIText::RenderGUIElement(const Rectf& cameraRect)
    {
        if (m_Text.empty())
            return;
        PROFILER_AUTO_OBJECT(gRenderGUIText, this);
        const std::pair<Font*, Norvo::Material*> fontAndMaterial = GetFontAndMaterial();
        if (fontAndMaterial.first == nullptr || fontAndMaterial.second == nullptr)
            return;
        Font& font = *fontAndMaterial.first;
        Norvo::Material& material = *fontAndMaterial.second;
        TextMeshGenerator* generator = RequestLayout(font);
        if (generator == nullptr || generator->GetMesh() == nullptr || generator->GetMesh()->GetTotalIndexCount() == 0)
            return;

        GfxDevice& device = *GetGfxDevice();
        DeviceMVPMatricesState savedMatrices(device);
        if (m_PixelCorrect)
        {
            LoadPixelMatrix(Rectf(0.0F, 0.0F, cameraRect.width, cameraRect.height), device, true, false);
        }
        else
        {
            Matrix4x4f projection;
            projection.SetOrtho(0.0F, 1.0F, 0.0F, 1.0F, -1.0F, 100.0F);
            device.SetProjectionMatrix(projection);
        }
        Matrix4x4f view;
        ComputeViewMatrix(cameraRect, *generator, font, view);
        device.SetViewMatrix(view);

        Mesh& mesh = *generator->GetMesh();
        const int passCount = material.GetPassCount();
        for (int pass = 0; pass < passCount; ++pass)
        {
            const ChannelAssigns* channels = material.SetPassSlow(pass, *g_SharedPassContext, 0, true);
            if (channels != nullptr)
                DrawUtil::DrawTextMeshRaw(*channels, mesh, kGUITextChannels);
        }
    }

    Rectf GUIText::GetScreenRect(const Rectf&)
    {
        if (m_Text.empty())
            return Rectf(0.0F, 0.0F, 0.0F, 0.0F);
        Font* font = GetFontAndMaterial().first;
        if (font == nullptr)
            return Rectf(0.0F, 0.0F, 0.0F, 0.0F);
        TextMeshGenerator* generator = RequestLayout(*font);
        if (generator == nullptr)
            return Rectf(0.0F, 0.0F, 0.0F, 0.0F);
        const Vector2f offset = LayoutOffset(*generator);
        const float width = generator->GetTextWidth(), height = generator->GetTextHeight();
        const ScreenManager* screen = GetScreenManagerPtr();
        const float sw = screen != nullptr ? float(screen->GetWidth()) : 0.0F;
        const float sh = screen != nullptr ? float(screen->GetHeight()) : 0.0F;
        const Vector3f p = ElementPosition(*this);
        Rectf rect;
        if (m_PixelCorrect)
        {
            rect = Rectf(offset.x + RoundToPixel(sw * p.x + m_PixelOffset.x), offset.y + RoundToPixel(sh * p.y + m_PixelOffset.y),
                         width, -height);
        }
        else
        {
            const Vector3f k = ElementScale(*this);
            const float sx = 0.05F * font->m_PixelScale * k.x, sy = -0.05F * font->m_PixelScale * k.y;
            rect = Rectf((p.x + sx * offset.x) * sw, (p.y - sy * offset.y) * sh, width * sx * sw, height * sy * sh);
        }
        // The height is never negative; y is the bottom edge.
        if (rect.height < 0.0F)
        {
            rect.y += rect.height;
            rect.height = -rect.height;
        }
        return rect;
    }
}
