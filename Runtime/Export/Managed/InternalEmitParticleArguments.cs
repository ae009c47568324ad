using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // What ParticleEmitter.Emit with explicit values passes to the engine.
    [StructLayout(LayoutKind.Sequential)]
    struct InternalEmitParticleArguments
    {
        public Vector3 pos;
        public Vector3 velocity;
        public float size;
        public float energy;
        public Color color;
        public float rotation;
        public float angularVelocity;
    }
}
