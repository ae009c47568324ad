// The inventory: a hero's screen on one canvas, laid out by the game's own
// scripts as on an engine without a UI library: a column of panels (a
// header with the hero's health bar, a list of the backpack's 500 items, a
// row of buttons) and a toast on a canvas of its own over the list.
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace inventoryscene
{
    // A panel: a box of one colour its script draws over its rectangle.
    CorpusObject AddPanel(CorpusFile& scene, const char* name, const CorpusObject* parent, const Vector2f& position,
                          const Vector2f& size, const ColorRGBAf& colour)
    {
        CorpusObject panel = scene.UIObject(name, parent, position, size);
        panel.Add<UI::CanvasRenderer>();
        panel.Script("Panel", CorpusFields().Colour(colour));
        return panel;
    }

    CorpusObject AddLabel(CorpusFile& scene, const CorpusObject& parent, const Vector2f& position, const Vector2f& size,
                          const char* text, int fontSize, const ColorRGBAf& colour)
    {
        CorpusObject label = scene.UIObject("Label", &parent, position, size);
        label.Add<UI::CanvasRenderer>();
        label.Script("Label", CorpusFields().String(text).Int(fontSize).Colour(colour));
        return label;
    }

    CorpusObject AddButton(CorpusFile& scene, const char* name, const CorpusObject& parent, float x,
                           const ColorRGBAf& normal, const ColorRGBAf& hover)
    {
        CorpusObject button = AddPanel(scene, name, &parent, Vector2f(x, -10), Vector2f(150, 40), normal);
        button.Script("UIButton", CorpusFields().Colour(hover).Colour(ColorRGBAf(0.95f, 0.95f, 0.95f, 1)));
        AddLabel(scene, button, Vector2f(50, -8), Vector2f(100, 24), name, 20, ColorRGBAf(1, 1, 1, 1));
        return button;
    }

    bool WriteInventory(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.05f, 0.05f, 0.07f, 1));
        CorpusObject canvas = scene.UIObject("Canvas", nullptr, Vector2f(0, 0), Vector2f(0, 0));
        canvas.Add<UI::Canvas>().SetRenderMode(UI::Canvas::ScreenSpaceOverlay);

        // The column lays out its panels itself: where they are written
        // here is not where they show.
        CorpusObject column = AddPanel(scene, "Column", &canvas, Vector2f(10, -10), Vector2f(620, 460),
                                       ColorRGBAf(0.14f, 0.15f, 0.2f, 1));
        column.Script("VerticalLayout", CorpusFields().Float(10).Float(10));

        const ColorRGBAf bar(0.2f, 0.22f, 0.3f, 1);
        CorpusObject header = AddPanel(scene, "Header", &column, Vector2f(0, 0), Vector2f(600, 70), bar);
        AddLabel(scene, header, Vector2f(10, -20), Vector2f(90, 30), "Hero", 24, ColorRGBAf(1, 1, 1, 1));
        CorpusObject back = AddPanel(scene, "Health Back", &header, Vector2f(110, -23), Vector2f(300, 24),
                                     ColorRGBAf(0.35f, 0.1f, 0.1f, 1));
        CorpusObject fill = AddPanel(scene, "Health Fill", &back, Vector2f(0, 0), Vector2f(300, 24),
                                     ColorRGBAf(0.3f, 0.85f, 0.35f, 1));
        fill.Script("HealthBar");
        CorpusObject health = AddLabel(scene, header, Vector2f(430, -20), Vector2f(160, 30), "100 / 100", 22,
                                       ColorRGBAf(1, 1, 1, 1));

        CorpusObject list = AddPanel(scene, "List", &column, Vector2f(0, 0), Vector2f(600, 290),
                                     ColorRGBAf(0.1f, 0.11f, 0.14f, 1));
        // The list's row, cloned for as many rows as show at once.
        CorpusObject row = AddPanel(scene, "Row", &list, Vector2f(5, 0), Vector2f(590, 34), ColorRGBAf(1, 1, 1, 1));
        AddLabel(scene, row, Vector2f(12, -5), Vector2f(300, 24), "Item", 18, ColorRGBAf(1, 1, 1, 1));
        row.Inactive();
        list.Script("ScrollList", CorpusFields().Int(500).Float(36).Reference(&row.gameObject()));

        CorpusObject buttons = AddPanel(scene, "Buttons", &column, Vector2f(0, 0), Vector2f(600, 60), bar);
        CorpusObject hurt = AddButton(scene, "Hurt", buttons, 10, ColorRGBAf(0.55f, 0.2f, 0.2f, 1),
                                      ColorRGBAf(0.8f, 0.35f, 0.3f, 1));
        // The hurt button's own group greys it once the hero is too weak.
        hurt.Add<UI::CanvasGroup>();
        CorpusObject heal = AddButton(scene, "Heal", buttons, 170, ColorRGBAf(0.2f, 0.45f, 0.25f, 1),
                                      ColorRGBAf(0.35f, 0.75f, 0.4f, 1));

        // A note over the list's right side, faded in and out by its group.
        CorpusObject toast = AddPanel(scene, "Toast", &canvas, Vector2f(430, -110), Vector2f(180, 40),
                                      ColorRGBAf(0.95f, 0.8f, 0.3f, 1));
        toast.Add<UI::Canvas>();
        toast.Add<UI::CanvasGroup>();
        toast.Script("Toast");
        AddLabel(scene, toast, Vector2f(20, -8), Vector2f(150, 24), "Healed +10", 20, ColorRGBAf(0.1f, 0.1f, 0.1f, 1));

        scene.Object("Inventory")
            .Script("InventoryGame", CorpusFields()
                                         .Reference(&list.Behaviour("ScrollList"))
                                         .Reference(&hurt.Behaviour("UIButton"))
                                         .Reference(&heal.Behaviour("UIButton"))
                                         .Reference(&fill.Behaviour("HealthBar"))
                                         .Reference(&health.Behaviour("Label"))
                                         .Reference(&toast.Behaviour("Toast"))
                                         .Reference(&column.Behaviour("VerticalLayout")));
        return true;
    }
}

CorpusGame InventoryGame()
{
    return {"Inventory", {"Inventory"}, &inventoryscene::WriteInventory};
}
