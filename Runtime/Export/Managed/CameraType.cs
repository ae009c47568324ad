using System;

namespace NorvoEngine
{
    // What a camera is for: a game's, or the editor's views.
    [Flags]
    public enum CameraType
    {
        Game = 1,
        SceneView = 2,
        Preview = 4,
    }
}
