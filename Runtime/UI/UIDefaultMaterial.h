#pragma once
// The material canvas renderers draw with when they name none: made once on
// the "UI/Default" shader and kept for the rest of the run.
namespace Norvo
{
    class Material;
}

namespace UI
{
    enum { kDefaultUIMaterialHideFlags = 61 };

    // Made again only when the first one was destroyed.
    Norvo::Material* GetDefaultUIMaterial();
}
