#pragma once
// The interface through which the engine core reaches text rendering.
// Null while the module is absent; callers skip it then.
namespace TextRendering
{
    class ITextRendering
    {
    public:
        virtual ~ITextRendering() = default;
        // Empties the text-mesh generator cache.
        virtual void TMGenFlush() = 0;
    };

    ITextRendering* GetITextRendering();
    void SetITextRendering(ITextRendering* instance);
}
