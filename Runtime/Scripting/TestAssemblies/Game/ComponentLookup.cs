using System;
using System.Collections;
using System.Collections.Generic;
using NorvoEngine;

public interface ITagged
{
}

public class TaggedBehaviour : MonoBehaviour, ITagged
{
}

public class DerivedTaggedBehaviour : TaggedBehaviour
{
}

public class EnumerableBehaviour : MonoBehaviour, IEnumerable
{
    public IEnumerator GetEnumerator() { yield break; }
}

public static class ComponentLookupProbe
{
    public static List<Component> NewList(int capacity) { return new List<Component>(capacity); }

    // The search's exception, as "Type: message"; "" when none.
    public static string SearchWithNullType(NorvoEngine.Object gameObject)
    {
        try
        {
            Search(gameObject, null);
            return "";
        }
        catch (Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }
    }

    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern object Search(NorvoEngine.Object gameObject, Type type);
}
