using System.Text;
using NorvoEngine;

// A character of the scene: its name tag and its speech line are 3-D
// texts over its head; a marker made at run time shows whose turn it is.
public class Speaker : MonoBehaviour
{
    // Characters of a speech line's row before it breaks: a text mesh
    // does not wrap by itself.
    const int RowLength = 28;

    TextMesh nameTag;
    TextMesh speech;
    TextMesh marker;

    public TextMesh NameTag { get { return nameTag; } }
    public TextMesh Speech { get { return speech; } }
    public TextMesh Marker { get { return marker; } }

    void Awake()
    {
        foreach (TextMesh text in GetComponentsInChildren<TextMesh>())
        {
            if (text.name == "Name Tag")
                nameTag = text;
            else if (text.name == "Speech")
                speech = text;
        }
        GameObject turn = new GameObject("Turn Marker");
        turn.transform.parent = transform;
        turn.transform.localPosition = new Vector3(0, 1.85f, -0.45f);
        turn.AddComponent<MeshRenderer>();
        marker = turn.AddComponent<TextMesh>();
        marker.text = "v";
        marker.fontSize = 32;
        marker.characterSize = 0.04f;
        marker.anchor = TextAnchor.MiddleCenter;
        marker.color = new Color(1, 0.45f, 0.3f, 1);
        turn.SetActive(false);
    }

    public void Say(string text)
    {
        speech.text = Wrap(text, RowLength);
        marker.gameObject.SetActive(true);
    }

    public void Listen()
    {
        speech.text = "";
        marker.gameObject.SetActive(false);
    }

    // Breaks the text into rows at the spaces.
    public static string Wrap(string text, int rowLength)
    {
        StringBuilder rows = new StringBuilder();
        int row = 0;
        foreach (string word in text.Split(' '))
        {
            if (row > 0 && row + 1 + word.Length > rowLength)
            {
                rows.Append('\n');
                row = 0;
            }
            else if (row > 0)
            {
                rows.Append(' ');
                row++;
            }
            rows.Append(word);
            row += word.Length;
        }
        return rows.ToString();
    }
}
