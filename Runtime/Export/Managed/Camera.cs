namespace NorvoEngine
{
    public sealed class Camera : Behaviour
    {
        public delegate void CameraCallback(Camera cam);

        public static CameraCallback onPreCull;
        public static CameraCallback onPreRender;
        public static CameraCallback onPostRender;

        // Raised by the engine around culling and rendering each camera.
        static void FireOnPreCull(Camera cam) { if (onPreCull != null) onPreCull(cam); }
        static void FireOnPreRender(Camera cam) { if (onPreRender != null) onPreRender(cam); }
        static void FireOnPostRender(Camera cam) { if (onPostRender != null) onPostRender(cam); }
    }
}
