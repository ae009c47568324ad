#pragma once
// The lens-flare asset: one texture cut into images by a layout rule, and
// the elements drawn along the line from the flare through the view centre.
// The flare manager draws it for lens-flare components and lights.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Texture;

class Flare : public NamedObject
{
    DECLARE_OBJECT_CLASS(Flare, NamedObject, 121)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct FlareElement
    {
        DECLARE_SERIALIZE_NO_PPTR(FlareElement)
        uint32_t m_ImageIndex = 0;
        // 0 at the flare, 1 at the view centre, beyond 1 past it.
        float m_Position = 0;
        float m_Size = 0;
        ColorRGBAf m_Color;
        bool m_UseLightColor = false;
        bool m_Rotate = false;
        bool m_Zoom = false;
        bool m_Fade = false;
    };

    // The part of the texture an image covers; a vertex takes u = s, v = 1 - t.
    struct ImageRect
    {
        float s0, s1, t0, t1;
    };

    Flare(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;

    // Image index of the layout, inset by the half texel (hx, hy) so that
    // bilinear filtering stays inside the image. Indices past a layout's
    // last image leave 0..1 unclamped.
    static ImageRect GetImageRect(int layout, uint32_t imageIndex, float hx, float hy);

    const dynamic_array<FlareElement>& GetElements() const { return m_Elements; }
    void SetElements(const dynamic_array<FlareElement>& elements) { m_Elements = elements; }
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

private:
    dynamic_array<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    bool m_UseFog = true;
};

void RegisterClass_Flare();
