using System;

namespace NorvoEngine
{
    // Marks an image filter that turns high dynamic range into low.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute
    {
    }
}
