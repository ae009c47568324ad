using NorvoEngine;

// What hears the walk's event on the puppet.
public class Stomper : MonoBehaviour
{
    void Stomp()
    {
        Show.Stomped();
    }
}
