using System.Runtime.CompilerServices;

namespace NorvoEngine.Experimental.Director
{
    // A playable that produces animation; the plain one passes on what its
    // inputs produce.
    public class AnimationPlayable : Playable
    {
        public AnimationPlayable() : base(false) { InstantiateEnginePlayable(); }

        // Derived classes make their own engine node.
        internal AnimationPlayable(bool makeEngineNode) : base(false)
        {
            if (makeEngineNode)
                InstantiateEnginePlayable();
        }

        // The input's port, or -1 when it could not be connected.
        public int AddInput(Playable source)
        {
            if (!Connect(source, this, -1, -1))
                return -1;
            return inputCount - 1;
        }

        // Clearing the inputs also drops this playable's own output port,
        // through which a player binds a root or another playable takes it
        // as an input: a playable with no inputs yet keeps its port.
        public bool SetInputs(Playable[] sources)
        {
            if (inputCount > 0)
                ClearInputs();
            if (sources == null)
                return true;
            bool connected = true;
            foreach (Playable source in sources)
                connected &= AddInput(source) >= 0;
            return connected;
        }

        public void RemoveAllInputs() { ClearInputs(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InstantiateEnginePlayable();
    }
}
