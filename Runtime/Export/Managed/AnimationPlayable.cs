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

        public bool SetInputs(Playable[] sources)
        {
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
