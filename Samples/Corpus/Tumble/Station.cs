using System.Collections.Generic;
using NorvoEngine;

// The cart's station: a trigger that tells the game the cart has come in.
public class Station : MonoBehaviour
{
    readonly List<string> entered = new List<string>();

    public List<string> Entered { get { return entered; } }
    public System.Action<Rigidbody2D> Arrived { get; set; }

    void OnTriggerEnter2D(Collider2D other)
    {
        Rigidbody2D body = other.attachedRigidbody;
        entered.Add(body == null ? other.name : body.name);
        if (body != null && body.name == "Cart" && Arrived != null)
            Arrived(body);
    }
}
