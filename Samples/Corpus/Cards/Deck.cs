using NorvoEngine;

// The deck lights up while the pointer is over it.
public class Deck : MonoBehaviour
{
    public static int overFrames;
    Renderer look;
    Color normal;

    void Awake()
    {
        look = GetComponent(typeof(Renderer)) as Renderer;
        normal = look.material.color;
    }

    void OnMouseEnter()
    {
        Card.heard.Add("Deck enter");
        look.material.color = new Color(0.9f, 0.6f, 0.2f, 1);
        Table.Say("The deck lit up");
    }

    void OnMouseOver() { overFrames++; }

    void OnMouseExit()
    {
        Card.heard.Add("Deck exit");
        look.material.color = normal;
        Table.Say("The deck went dark");
    }
}
