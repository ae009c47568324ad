using System.Runtime.CompilerServices;
using NorvoEngine.Experimental.Director;

namespace NorvoEngine
{
    // The controller-driven animation component; its other members come with
    // controller evaluation.
    public class Animator : DirectorPlayer
    {
        // The clips the layer's current state plays, with their weights.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorClipInfo[] GetCurrentAnimatorClipInfo(int layerIndex);

        // The same for the state the layer is moving to; empty outside a transition.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorClipInfo[] GetNextAnimatorClipInfo(int layerIndex);
    }

    // What an animator reports about one state; members come with controller
    // evaluation.
    public struct AnimatorStateInfo
    {
    }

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
