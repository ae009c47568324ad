using System.Collections;
using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // Enumerating a transform walks its children in order.
    public class Transform : Component, IEnumerable
    {
        public extern int childCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetChild(int index);

        public IEnumerator GetEnumerator() { return new Enumerator(this); }

        sealed class Enumerator : IEnumerator
        {
            readonly Transform m_Outer;
            int m_CurrentIndex = -1;

            internal Enumerator(Transform outer) { m_Outer = outer; }

            public object Current { get { return m_Outer.GetChild(m_CurrentIndex); } }

            public bool MoveNext()
            {
                int childCount = m_Outer.childCount;
                return ++m_CurrentIndex < childCount;
            }

            public void Reset() { m_CurrentIndex = -1; }
        }
    }
}
