using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // One clip an animator state plays and its share of the state's blend.
    public struct AnimatorClipInfo
    {
        // Written by the engine only.
#pragma warning disable 0649
        private int m_ClipInstanceID;
        private float m_Weight;
#pragma warning restore 0649

        public AnimationClip clip
        {
            get { return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : null; }
        }

        public float weight
        {
            get { return m_Weight; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern AnimationClip ClipInstanceToScriptingObject(int instanceID);
    }
}
