using System.Collections.Generic;
using NorvoEngine;

// A notebook no scene of the playground holds: a built game keeps a script
// asset of every script class of its assembly all the same, so a script
// makes one by its name.
public class Journal : ScriptableObject
{
    public string title = "Field notes";
    public int pages = 12;
    public List<string> entries = new List<string> { "first page" };
}
