using NorvoEngine;

// A thing the farm holds: wood, stone, seeds, what the recipes make. The
// recipes' items are the game's assets; the seeds are made at run time.
public class Item : ScriptableObject
{
    public string displayName;

    public static Item Make(string name)
    {
        Item item = ScriptableObject.CreateInstance<Item>();
        item.name = name;
        item.displayName = name;
        return item;
    }
}
