using NorvoEngine;
using static ProbeCall;

// A game's singleton: a second instance takes its game object with it at once.
public class SingletonKeeper : MonoBehaviour
{
    public static bool s_TakeGameObject;

    void Awake()
    {
        if (s_TakeGameObject)
            DestroyImmediate(gameObject);
    }
}

// Needs the singleton on its game object.
[RequireComponent(typeof(SingletonKeeper))]
public class NeedsSingletonKeeper : MonoBehaviour
{
}

// A component that, removed alone, removes itself once more from its OnDestroy.
public class RemovesItselfAgain : MonoBehaviour
{
    void OnDestroy()
    {
        LifecycleLog.Add("OnDestroy");
        DestroyImmediate(this);
    }
}

// A component that takes itself away as soon as it wakes.
public class DestroysItselfInAwake : MonoBehaviour
{
    void Awake()
    {
        DestroyImmediate(this);
    }
}

// Scenarios of components whose own scripts take away what is being built or destroyed.
public static class ComponentLifetimeProbe
{
    // A destroyed object's wrapper stays; its members then throw.
    static bool Gone(Object target)
    {
        if (target == null)
            return true;
        try
        {
            return target.name == null;
        }
        catch (System.NullReferenceException)
        {
            return true;
        }
    }

    static string State(GameObject host, Component added)
    {
        return (added == null ? "null" : Gone(added) ? "destroyed" : added.GetType().Name) + " " + (Gone(host) ? "gone" : "kept");
    }

    public static string AddNeedingSingletonThatLeaves()
    {
        return Try(() =>
        {
            SingletonKeeper.s_TakeGameObject = false;
            GameObject first = new GameObject("First");
            first.AddComponent(typeof(SingletonKeeper));
            SingletonKeeper.s_TakeGameObject = true;
            GameObject second = new GameObject("Second");
            Component added = second.AddComponent(typeof(NeedsSingletonKeeper));
            SingletonKeeper.s_TakeGameObject = false;
            string text = State(second, added);
            Object.DestroyImmediate(first);
            return text;
        });
    }

    public static string AddComponentThatDestroysItselfInAwake()
    {
        return Try(() =>
        {
            GameObject host = new GameObject("Host");
            Component added = host.AddComponent(typeof(DestroysItselfInAwake));
            string text = State(host, added) + " " + host.GetComponents(typeof(Component)).Length;
            Object.DestroyImmediate(host);
            return text;
        });
    }

    public static string AddRectTransformWhoseLayoutLeaves()
    {
        return Try(() =>
        {
            GameObject host = new GameObject("Panel");
            // Once: the destruction itself tells the handler again.
            RectTransform.ReapplyDrivenProperties leave = null;
            leave = driven =>
            {
                RectTransform.reapplyDrivenProperties -= leave;
                Object.DestroyImmediate(driven.gameObject);
            };
            RectTransform.reapplyDrivenProperties += leave;
            Component added;
            try
            {
                added = host.AddComponent(typeof(RectTransform));
            }
            finally
            {
                RectTransform.reapplyDrivenProperties -= leave;
            }
            return State(host, added);
        });
    }

    // The rectangle's layout handler takes its game object away while the
    // rectangle wakes, on a number of game objects in turn.
    public static string AddRectTransformsWhoseLayoutLeaves(int count)
    {
        return Try(() =>
        {
            int gone = 0;
            for (int i = 0; i < count; ++i)
            {
                // Once each: the destruction itself tells the handler again.
                RectTransform.ReapplyDrivenProperties leave = null;
                leave = driven =>
                {
                    RectTransform.reapplyDrivenProperties -= leave;
                    Object.DestroyImmediate(driven.gameObject);
                };
                RectTransform.reapplyDrivenProperties += leave;
                GameObject host = new GameObject("Panel");
                Component added;
                try
                {
                    added = host.AddComponent(typeof(RectTransform));
                }
                finally
                {
                    RectTransform.reapplyDrivenProperties -= leave;
                }
                if (added == null && Gone(host))
                    ++gone;
            }
            return gone + " of " + count + " gone";
        });
    }

    public static string RemoveComponentThatRemovesItselfAgain()
    {
        return Try(() =>
        {
            GameObject host = new GameObject("Host");
            Component added = host.AddComponent(typeof(RemovesItselfAgain));
            Object.DestroyImmediate(added);
            string text = (Gone(added) ? "removed" : "left") + " " + host.GetComponents(typeof(Component)).Length;
            Object.DestroyImmediate(host);
            return text;
        });
    }
}

// A stored asset that takes itself away when it is loaded; counts its awakes.
public class DestroysItselfWhenLoaded : ScriptableObject
{
    public static int awakes;

    void Awake()
    {
        ++awakes;
        DestroyImmediate(this, true);
    }
}
