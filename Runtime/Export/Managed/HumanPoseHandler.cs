using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Reads and writes the muscle-space pose of a humanoid directly on the
    // transforms below a root. The first field holds the native handler;
    // Dispose frees it.
    [StructLayout(LayoutKind.Sequential)]
    public class HumanPoseHandler : IDisposable
    {
        internal IntPtr m_Ptr;

        public HumanPoseHandler(Avatar avatar, Transform root)
        {
            m_Ptr = IntPtr.Zero;
            if (root == null)
                throw new ArgumentNullException("HumanPoseHandler root Transform is null");
            if (avatar == null)
                throw new ArgumentNullException("HumanPoseHandler avatar is null");
            if (!avatar.isValid)
                throw new ArgumentException("HumanPoseHandler avatar is invalid");
            if (!avatar.isHuman)
                throw new ArgumentException("HumanPoseHandler avatar is not human");
            Internal_HumanPoseHandler(avatar, root);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_HumanPoseHandler(Avatar avatar, Transform root);

        public void GetHumanPose(ref HumanPose humanPose)
        {
            if (humanPose.muscles == null || humanPose.muscles.Length != HumanTrait.MuscleCount)
                humanPose.muscles = new float[HumanTrait.MuscleCount];
            if (!INTERNAL_CALL_Internal_GetHumanPose(this, ref humanPose.bodyPosition, ref humanPose.bodyRotation, humanPose.muscles))
                Debug.LogWarning("HumanPoseHandler is not initialized properly");
        }

        public void SetHumanPose(ref HumanPose humanPose)
        {
            if (humanPose.muscles == null)
                throw new ArgumentException("HumanPose muscles array is null");
            if (humanPose.muscles.Length != HumanTrait.MuscleCount)
                throw new ArgumentException("HumanPose muscles array must have " + HumanTrait.MuscleCount + " values");
            if (!INTERNAL_CALL_Internal_SetHumanPose(this, ref humanPose.bodyPosition, ref humanPose.bodyRotation, humanPose.muscles))
                Debug.LogWarning("HumanPoseHandler is not initialized properly");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_GetHumanPose(HumanPoseHandler self, ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_SetHumanPose(HumanPoseHandler self, ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles);
    }
}
