using System.Collections;
using NorvoEngine;

// A note that shows over everything for a moment and fades away: its own
// canvas sorted above the screen's, faded by its canvas group.
public class Toast : MonoBehaviour
{
    const float shownFor = 0.5f;
    const float fadeFor = 0.5f;

    CanvasGroup group;
    Coroutine showing;

    void Awake()
    {
        Canvas own = GetComponent<Canvas>();
        own.overrideSorting = true;
        own.sortingOrder = 5;
        group = GetComponent<CanvasGroup>();
        group.alpha = 0;
        group.interactable = false;
        group.blocksRaycasts = false;
    }

    public CanvasGroup Group { get { return group; } }
    public event System.Action HalfFaded;

    public void Show()
    {
        if (showing != null)
            StopCoroutine(showing);
        showing = StartCoroutine(ShowAndFade());
    }

    IEnumerator ShowAndFade()
    {
        group.alpha = 1;
        for (float t = 0; t < shownFor; t += Time.deltaTime)
            yield return null;
        bool half = false;
        for (float t = 0; t < fadeFor; t += Time.deltaTime)
        {
            group.alpha = 1 - t / fadeFor;
            if (!half && group.alpha <= 0.5f && HalfFaded != null)
                HalfFaded();
            half |= group.alpha <= 0.5f;
            yield return null;
        }
        group.alpha = 0;
        showing = null;
    }

    public bool Showing { get { return showing != null; } }
}
