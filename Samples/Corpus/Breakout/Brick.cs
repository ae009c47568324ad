using System;
using NorvoEngine;

// A brick of one to two hits; it flashes when hit through a property block,
// as its sprite's own texture stays on it.
public class Brick : MonoBehaviour
{
    public int hitPoints = 1;
    public int value = 10;
    public static event Action<Brick> Broken;
    public static int FlashesWithTheirTexture;
    public static int FlashesWithoutTheirTexture;
    static readonly Color[] rowColours = { new Color(0.9f, 0.3f, 0.3f, 1), new Color(0.95f, 0.7f, 0.2f, 1), new Color(0.3f, 0.75f, 0.4f, 1) };
    SpriteRenderer sprite;
    MaterialPropertyBlock block;
    int flashID;

    void Start()
    {
        sprite = GetComponent<SpriteRenderer>();
        sprite.color = rowColours[(int)Math.Round((3.5f - transform.position.y) / 0.6f) % 3];
        block = new MaterialPropertyBlock();
        flashID = Shader.PropertyToID("_Flash");
        Flash(0.0f);
    }

    void Flash(float amount)
    {
        block.SetFloat(flashID, amount);
        sprite.SetPropertyBlock(block);
        CountTexture();
    }

    // The flash ends by dropping the block.
    void Unflash()
    {
        sprite.SetPropertyBlock(null);
        CountTexture();
    }

    void CountTexture()
    {
        MaterialPropertyBlock seen = new MaterialPropertyBlock();
        sprite.GetPropertyBlock(seen);
        if (seen.GetTexture(Shader.PropertyToID("_MainTex")) == sprite.sprite.texture)
            FlashesWithTheirTexture++;
        else
            FlashesWithoutTheirTexture++;
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        hitPoints--;
        Flash(1.0f);
        if (hitPoints > 0)
        {
            Invoke("Unflash", 0.1f);
            return;
        }
        if (Broken != null)
            Broken(this);
        Destroy(gameObject);
    }
}
