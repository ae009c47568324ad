using System;
using NorvoEngine;

// A button over its panel: lit while the pointer is over it, lit harder
// while pressed, and clicked when the pointer is let go over it after a
// press over it, hit-tested against its rectangle. A canvas group above it
// that is not interactable turns it off.
public class UIButton : MonoBehaviour
{
    public Color hoverColour = Color.white;
    public Color pressedColour = Color.white;

    public event Action<UIButton> Clicked;
    public int Clicks { get; private set; }
    public int Refused { get; private set; }
    Panel panel;
    Color normal;
    bool pressedOver;

    void Awake()
    {
        panel = GetComponent<Panel>();
        normal = panel.colour;
    }

    public bool Interactable
    {
        get
        {
            CanvasGroup group = GetComponentInParent<CanvasGroup>();
            return group == null || !group.enabled || group.interactable;
        }
    }

    public bool Over(Vector2 screenPoint)
    {
        return RectTransformUtility.RectangleContainsScreenPoint(panel.Box, screenPoint);
    }

    void Update()
    {
        bool over = Over(Input.mousePosition);
        if (Input.GetMouseButtonDown(0))
            pressedOver = over;
        if (Input.GetMouseButtonUp(0))
        {
            if (pressedOver && over)
                Press();
            pressedOver = false;
        }
        Color shown = pressedOver && Input.GetMouseButton(0) ? pressedColour : over ? hoverColour : normal;
        if (!Interactable)
            shown = normal;
        if (shown != panel.colour)
            panel.SetColour(shown);
    }

    // A click, by the pointer or by a script.
    public void Press()
    {
        if (!Interactable)
        {
            Refused++;
            Debug.Log(name + " is not interactable");
            return;
        }
        Clicks++;
        if (Clicked != null)
            Clicked(this);
    }
}
