using System;

namespace NorvoEngine
{
    // Marks an image filter that runs before transparent geometry.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute
    {
    }
}
