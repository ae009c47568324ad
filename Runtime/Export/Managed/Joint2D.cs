using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // The base of the 2D joints: the connected body (null joins the world),
    // collision between the two bodies, break limits and the last reaction.
    public class Joint2D : Behaviour
    {
        public extern Rigidbody2D connectedBody { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool enableCollision { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float breakForce { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float breakTorque { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Vector2 reactionForce { get { return GetReactionForce(Time.fixedDeltaTime); } }
        public float reactionTorque { get { return GetReactionTorque(Time.fixedDeltaTime); } }

        public Vector2 GetReactionForce(float timeStep) { Vector2 v; Joint2D_CUSTOM_INTERNAL_GetReactionForce(this, timeStep, out v); return v; }
        public float GetReactionTorque(float timeStep) { return INTERNAL_CALL_GetReactionTorque(this, timeStep); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Joint2D_CUSTOM_INTERNAL_GetReactionForce(Joint2D self, float timeStep, out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float INTERNAL_CALL_GetReactionTorque(Joint2D self, float timeStep);
    }
}
