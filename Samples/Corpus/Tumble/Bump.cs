using System.Collections.Generic;
using NorvoEngine;

// Counts what runs into this body: the buffer at the track's end and the
// drone over the cart should hear nothing.
public class Bump : MonoBehaviour
{
    static readonly Dictionary<string, List<string>> heard = new Dictionary<string, List<string>>();

    public static List<string> Heard(string name)
    {
        List<string> list;
        return heard.TryGetValue(name, out list) ? list : new List<string>();
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        if (!heard.ContainsKey(name))
            heard[name] = new List<string>();
        heard[name].Add(collision.collider.name);
    }
}
