using System;

namespace NorvoEngine
{
    // The depth textures a camera makes for its shaders.
    [Flags]
    public enum DepthTextureMode
    {
        None = 0,
        Depth = 1,
        DepthNormals = 2,
        MotionVectors = 4,
    }
}
