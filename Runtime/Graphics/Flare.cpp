/*
 * Defines the flare asset's stored form and its default state, and works out which part of the
 * texture an image index covers. The two Transfer templates serve reading, writing and type-tree
 * generation alike, so the order of their calls is the order of the stored bytes. GetImageRect is
 * static and reads nothing from an asset; the caller passes the layout and the half-texel insets.
 */
#include "Runtime/Graphics/Flare.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
    // The type-tree flag of the asset's editable fields.
    const TransferMetaFlags kFlareFieldMetaFlags = TransferMetaFlags(2048);
}

template<class TransferFunction>
void Flare::FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", kFlareFieldMetaFlags);
    transfer.Transfer(m_Position, "m_Position", kFlareFieldMetaFlags);
    transfer.Transfer(m_Size, "m_Size", kFlareFieldMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kFlareFieldMetaFlags);
    // These four flags take one byte each and follow 28 bytes of index, position, size and colour.
    // Together they fill a word, so elements stay 32 bytes apart without an Align call.
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", kFlareFieldMetaFlags);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", kFlareFieldMetaFlags);
    transfer.Transfer(m_Elements, "m_Elements", kFlareFieldMetaFlags);
    transfer.Transfer(m_UseFog, "m_UseFog");
}

IMPLEMENT_OBJECT_SERIALIZE(Flare)

Flare::Flare(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Elements(kMemRenderer) {}

void Flare::Reset()
{
    Super::Reset();
    // Members not set below keep their initialisers: image 0, position 0 and no rotation.
    FlareElement element;
    element.m_Size = 0.5F;
    element.m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F);
    element.m_UseLightColor = true;
    element.m_Zoom = true;
    element.m_Fade = true;
    // Clearing first leaves exactly one element however often Reset runs.
    m_Elements.clear();
    m_Elements.push_back(element);
    m_TextureLayout = 0;
    m_UseFog = true;
}

Texture* Flare::GetTexture() const { return m_FlareTexture; }

void Flare::SetTexture(Texture* texture) { m_FlareTexture = texture; }

Flare::ImageRect Flare::GetImageRect(int layout, uint32_t imageIndex, float hx, float hy)
{
    // Cells are counted in 64 bits: any stored layout and index is valid
    // arithmetic, however far outside the texture it lands.
    const int64_t i = imageIndex;
    if (layout == 0)
    {
        if (i == 0)
            return ImageRect{hx, 1.0F - hx, hy, 0.5F - hy};
        // The small images fill the other half in rows of two. Image 4 gives j = 3, so column 1,
        // row 1: s 0.5 to 1 and t 0.75 to 1 before the insets.
        const int64_t j = i - 1;
        const float c = float(j & 1), r = float(j >> 1);
        return ImageRect{0.5F * c + hx, 0.5F * (c + 1.0F) - hx, 0.5F + 0.25F * r + hy, 0.5F + 0.25F * (r + 1.0F) - hy};
    }
    if (layout == 1)
    {
        if (i == 0)
            return ImageRect{0.0F, 1.0F - hx, 0.0F, 0.5F - hy};
        if (i == 1)
            return ImageRect{0.0F, 0.5F - hx, 0.5F, 0.75F - hy};
        if (i == 2)
            return ImageRect{0.0F, 0.5F - hx, 0.75F, 1.0F - hy};
        // Image 6 gives j = 3, so column 1, row 1: s 0.75 to 1 and t 0.625 to 0.75 before the
        // insets.
        const int64_t j = i - 3;
        const float c = float(j & 1), r = float(j >> 1);
        return ImageRect{0.5F + 0.25F * c + hx, 0.5F + 0.25F * (c + 1.0F) - hx, 0.5F + 0.125F * r + hy,
                         0.5F + 0.125F * (r + 1.0F) - hy};
    }
    // A k by k grid, k = layout - 1 (never 0 here, as layout 1 is taken).
    const int64_t k = int64_t(layout) - 1;
    const double w = 1.0 / double(k);
    // Layout 5 has k = 4, so image 6 lies in column 2, row 1: s 0.5 to 0.75 and t 0.25 to 0.5.
    const double c = double(i % k), r = double(i / k);
    return ImageRect{float(c * w) + hx, float((c + 1.0) * w) - hx, float(r * w) + hy, float((r + 1.0) * w) - hy};
}

void Flare::RegisterClass() { RegisterObjectClass<Flare>(kClassConcrete); }

NORVO_DEFINE_CLASS_REGISTRATION(Flare)
