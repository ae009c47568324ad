#pragma once
// The material canvas renderers draw with when they name none: made once on
// the "UI/Default" shader and kept until the UI module is cleaned up.
namespace Norvo
{
    class Material;
}

namespace UI
{
    enum { kDefaultUIMaterialHideFlags = 61 };

    // Made again only when the first one was destroyed.
    Norvo::Material* GetDefaultUIMaterial();
    // Destroys the material if it exists; the next request makes a new one.
    void DestroyDefaultUIMaterial();
}
