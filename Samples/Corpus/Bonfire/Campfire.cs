using NorvoEngine;

// The fire: its crackle as loud as the fuel left, burnt down watch by
// watch and fed a log at a time.
public class Campfire : MonoBehaviour
{
    public float fuel = 1.0f;
    public int logsFed;

    AudioSource crackle;

    void Awake()
    {
        crackle = GetComponent<AudioSource>();
    }

    public void Light()
    {
        crackle.volume = fuel;
        crackle.Play();
    }

    public void Burn(float amount)
    {
        fuel = Mathf.Max(0.0f, fuel - amount);
        crackle.volume = fuel;
    }

    public void Feed()
    {
        logsFed++;
        fuel = 1.0f;
        crackle.volume = fuel;
        transform.localScale = Vector3.one;
    }

    void Update()
    {
        // The flame shrinks with its fuel.
        transform.localScale = Vector3.one * (0.4f + 0.6f * fuel);
    }
}
