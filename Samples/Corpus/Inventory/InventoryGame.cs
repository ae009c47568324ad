using System;
using System.Collections.Generic;
using NorvoEngine;

// The hero's health and the steps of a look through the backpack: the log
// says what the player does next with the keys, the wheel and the pointer,
// and the window check's hand does it; in batch mode the game's own demo
// does each step through the same calls. Then it checks where everything
// stands.
public class InventoryGame : MonoBehaviour
{
    public ScrollList list;
    public UIButton hurt;
    public UIButton heal;
    public HealthBar healthBar;
    public Label healthText;
    public Toast toast;
    public VerticalLayout column;

    public const int Most = 100;
    public static event Action<int, int> HealthChanged;
    int health = Most;

    class Step
    {
        public string say;
        public Action demo;
        public Func<bool> done;
        public Action check;
    }

    readonly List<Step> steps = new List<Step>();
    int current = -1;
    float waitingSince;
    int doneAt = -1;
    int healedAt = -1;
    readonly List<float> widths = new List<float>();

    void Start()
    {
        Verdict.Begin("Inventory");
        hurt.Clicked += Hurt;
        heal.Clicked += Heal;
        SetHealth(Most);

        Ask("Press Page Down", () => list.PageDown(), () => list.Scroll == 290,
            () => Verdict.Equal("Page Down shows the next page's first item", 9, list.FirstShown));
        Ask("Scroll the list up a notch with the wheel", () => list.Wheel(1), () => list.Scroll == 218,
            () => Verdict.Equal("a notch up shows two rows before", 7, list.FirstShown));
        Ask("Scroll the list down two notches with the wheel", () => list.Wheel(-2), () => list.Scroll == 362,
            () => Verdict.Equal("two notches down show four rows on", 11, list.FirstShown));
        Ask("Drag the list down by 46 pixels", () => list.ScrollBy(-46), () => list.Scroll == 316,
            () => Verdict.Equal("the drag moved the items with the pointer", 9, list.FirstShown));
        Ask("Let go of the list", () => {}, () => !list.Held,
            () => Verdict.Equal("letting go of a drag selects nothing", 0, list.Selected));
        Ask("Click item 12", () => list.Select(list.ItemAt(new Vector2(320, 480 - 197))), () => list.Selected != 0,
            CheckSelection);
        Ask("Click Hurt", () => hurt.Press(), () => health == 75, null);
        Ask("Click Hurt again", () => hurt.Press(), () => health == 50, CheckWounded);
        Ask("Click Hurt once more", () => hurt.Press(), () => hurt.Refused == 1,
            () => Verdict.Equal("a wounded hero's Hurt button takes no click", 50, health));
        Ask("Click Heal", () => heal.Press(), () => health == 60,
            () => Verdict.Check("a switched off group leaves Hurt to take clicks again", hurt.Interactable, "not interactable"));
        toast.HalfFaded += Verdict.Screenshot;
    }

    void Ask(string say, Action demo, Func<bool> done, Action check)
    {
        steps.Add(new Step { say = say, demo = demo, done = done, check = check });
    }

    void SetHealth(int value)
    {
        health = Mathf.Clamp(value, 0, Most);
        healthText.Show(health + " / " + Most);
        if (HealthChanged != null)
            HealthChanged(health, Most);
        widths.Add(healthBar.Width);
    }

    void Hurt(UIButton button)
    {
        SetHealth(health - 25);
        Debug.Log("Hurt: " + health);
        // Too weak to fight on: the button goes grey and takes no click.
        if (health <= 50)
        {
            CanvasGroup group = button.GetComponent<CanvasGroup>();
            group.interactable = false;
            group.alpha = 0.5f;
        }
    }

    void Heal(UIButton button)
    {
        SetHealth(health + 10);
        Debug.Log("Healed: " + health);
        // Strong enough again: the group that greyed Hurt is switched off.
        if (health > 50)
            hurt.GetComponent<CanvasGroup>().enabled = false;
        toast.Show();
        healedAt = Time.frameCount;
    }

    void Next()
    {
        current++;
        waitingSince = Time.realtimeSinceStartup;
        if (current < steps.Count)
        {
            Debug.Log(steps[current].say);
            if (Application.isBatchmode)
                steps[current].demo();
        }
        else
        {
            Debug.Log("Inventory done");
            doneAt = Time.frameCount + 3;
        }
    }

    void Update()
    {
        if (current < 0)
        {
            if (Time.frameCount == 5)
                CheckLayout();
            if (Time.frameCount > 5)
                Next();
            return;
        }
        if (doneAt >= 0)
        {
            // The toast fades for a second after the heal; the screenshot
            // is taken half way.
            if (Time.frameCount >= doneAt && Time.frameCount >= healedAt + 40)
                Finish();
            return;
        }
        Step step = steps[current];
        if (step.done())
        {
            if (step.check != null)
                step.check();
            Next();
        }
        // The pointer and the keys are a person's: a wait on them is
        // bounded in real time.
        else if (Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the step \"" + step.say + "\"");
    }

    static string Place(RectTransform box)
    {
        Vector3[] corners = new Vector3[4];
        box.GetWorldCorners(corners);
        return corners[0].x + "," + corners[0].y + " " + (corners[2].x - corners[0].x) + "x" + (corners[2].y - corners[0].y);
    }

    void CheckLayout()
    {
        RectTransform own = column.GetComponent<RectTransform>();
        string placed = "";
        foreach (Transform child in own)
            placed += (placed == "" ? "" : "; ") + child.name + " " + Place((RectTransform)child);
        Verdict.Equal("the column stacks its panels from the top", "Header 20,390 600x70; List 20,90 600x290; Buttons 20,20 600x60",
                      placed);
        Verdict.Equal("the panels fill the column", own.rect.height, column.UsedHeight());
        Verdict.Equal("the list builds only the rows that can show at once", 10, list.RowsBuilt);
        Verdict.Equal("the rows are clipped to the list on the canvas", new Rect(-300, -150, 600, 290), list.Clip);
        Verdict.Equal("the first row shows the first item", "Item 1", list.LabelOf(1) == null ? "none" : list.LabelOf(1).text);
    }

    void CheckSelection()
    {
        Verdict.Equal("the click selected the item under the pointer", 12, list.Selected);
        Label label = list.LabelOf(12);
        Verdict.Equal("the selected item's row shows its name", "Item 12", label == null ? "none" : label.text);
        Verdict.Equal("item 12's row stands 80 pixels below the list's top", 80.0f, list.TopOf(12));
        Verdict.Check("the row's name is drawn in glyphs", label != null && label.GlyphCount >= "Item 12".Length,
                      label == null ? "none" : label.GlyphCount + " glyphs");
        Verdict.Equal("item 9's row, half scrolled away, is built", "Item 9", list.LabelOf(9) == null ? "none" : list.LabelOf(9).text);
        Verdict.Check("no row shows an item out of view", list.LabelOf(8) == null && list.LabelOf(19) == null, "item 8 or 19 shows");
    }

    void CheckWounded()
    {
        CanvasGroup group = hurt.GetComponent<CanvasGroup>();
        Verdict.Check("the wounded hero's Hurt button is greyed by its group", !group.interactable && group.alpha == 0.5f && !hurt.Interactable,
                      "interactable " + group.interactable + ", alpha " + group.alpha);
    }

    void Finish()
    {
        if (Verdict.Ended)
            return;
        Verdict.Equal("the health after two hurts and a heal", 60, health);
        Verdict.Equal("the health bar's widths as the health changed", "300,225,150,180", string.Join(",", widths.ConvertAll(w => w.ToString()).ToArray()));
        Verdict.Equal("the health's text", "60 / 100", healthText.text);
        // Ten rows at the start, then one for each item scrolled into view.
        Verdict.Equal("rows given an item as the list scrolled", 26, list.Rebinds);
        Verdict.Check("labels laid out for the rows shown, not for every item", Label.Populated < 60, Label.Populated + " labels laid out");
        Canvas own = toast.GetComponent<Canvas>();
        Canvas screen = list.transform.root.GetComponent<Canvas>();
        Verdict.Check("the toast's canvas sorts of its own, after the screen's", own.overrideSorting && own.sortingOrder == 5 &&
                      !own.isRootCanvas && screen != null && own.renderOrder > screen.renderOrder,
                      "override " + own.overrideSorting + ", order " + own.sortingOrder + ", render order " + own.renderOrder);
        Verdict.Equal("the toast faded away", 0.0f, toast.Group.alpha);
        Verdict.Equal("the toast is done", false, toast.Showing);
        if (!Application.isBatchmode)
            Verdict.Equal("Heal is lit under the pointer", heal.hoverColour, heal.GetComponent<Panel>().colour);
        Verdict.End();
    }
}
