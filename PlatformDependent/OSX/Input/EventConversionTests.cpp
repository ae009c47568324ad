/*
 * Checks the conversion of window, Carbon, classic and plugin events into GUI input events, along
 * with the key events that conversion puts on the queue. Each test builds a native record,
 * converts it and compares the fields that kind of event should fill. The event queue, the click
 * state and gKeyEventHandledByInputManager outlive a single conversion, so the fixture and some
 * tests reset them. Inside a test the order of steps matters, because queue counts and click
 * counts build on the conversions before them.
 */
#include "PlatformDependent/OSX/Input/EventConversion.h"
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/PluginEventConversion.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputTestFixture.h"
#include <SDL2/SDL_scancode.h>
#include <UnitTest++/UnitTest++.h>

namespace
{
    // The GUI event queue is global, so it is emptied before and after each test; otherwise events
    // left by one test would upset the counts in the next.
    struct ConversionFixture : InputTestFixture
    {
        ConversionFixture()
        {
            // The key mappings are initialised before any test converts a key code.
            InitCocoaScancodeToSDL();
            InitHIDScancodeToSDL();
            GetGUIEventManager().ClearEvents();
        }
        ~ConversionFixture() override { GetGUIEventManager().ClearEvents(); }

        GUIEventManager& Queue() { return GetGUIEventManager(); }
    };

    // x and y are window coordinates measured from the top left; the other fields keep their
    // defaults.
    PlatformEvent Event(int type, float x = 0.0f, float y = 0.0f)
    {
        PlatformEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        return event;
    }

    // The tests pass SDL scancodes as the native key codes, and the mapping turns them into the
    // key values checked below, such as 97 for A.
    PlatformEvent Key(int type, SDL_Scancode code, const char16_t* characters, std::uint32_t flags = 0)
    {
        PlatformEvent event = Event(type);
        event.keyCode = std::uint16_t(code);
        event.characters = characters;
        event.modifierFlags = flags;
        return event;
    }

    // The bit that ConvertCocoaModifierFlags reports as kCommand.
    const std::uint32_t kCommandFlag = 1u << 20;
}

SUITE(EventConversion)
{
    // Covers press, release and drag through a view, with the fields that differ between the
    // three.
    TEST_FIXTURE(ConversionFixture, MouseEvents_AgainstAView)
    {
        const WindowContentView view(300.0f);
        // View point (10.4, 20.6): window y = 300 - 20.6.
        PlatformEvent down = Event(PlatformEventType::kLeftMouseDown, 10.4f, 300.0f - 20.6f);
        down.clickCount = 2;
        InputEvent event = MakeInputEvent(down, &view);
        CHECK_EQUAL(int(InputEvent::kMouseDown), event.type);
        CHECK_EQUAL(10.0f, event.mousePosition.x);
        // The view turns window y 279.4 back into 20.6, which rounds to 21, and 300 - 21 = 279. x
        // rounds from 10.4 to 10.
        CHECK_EQUAL(279.0f, event.mousePosition.y);
        CHECK_EQUAL(2, event.clickCount);
        CHECK_EQUAL(1.0f, event.pressure);

        // Above the top edge (a title-bar click).
        PlatformEvent above = Event(PlatformEventType::kLeftMouseDown, 5.0f, -3.0f);
        // Window y -3 is 303 in the view, and 300 - 303 = -3. Being below zero, the press is
        // dropped when ignoreAbove is true.
        CHECK_EQUAL(int(InputEvent::kIgnore), MakeInputEvent(above, &view, true).type);
        InputEvent kept = MakeInputEvent(above, &view, false);
        CHECK_EQUAL(int(InputEvent::kMouseDown), kept.type);
        // With ignoreAbove false the press stays, and its y is kept negative rather than clamped
        // to the edge.
        CHECK_EQUAL(-3.0f, kept.mousePosition.y);

        PlatformEvent rightUp = Event(PlatformEventType::kRightMouseUp, 1.0f, 1.0f);
        rightUp.buttonNumber = 1;
        rightUp.clickCount = 3;
        InputEvent up = MakeInputEvent(rightUp, &view);
        CHECK_EQUAL(int(InputEvent::kMouseUp), up.type);
        CHECK_EQUAL(1, up.button);
        // The native count of 3 is replaced by 1 on a release, while the button number passes
        // through.
        CHECK_EQUAL(1, up.clickCount);

        PlatformEvent drag = Event(PlatformEventType::kLeftMouseDragged, 1.0f, 1.0f);
        drag.deltaX = 2.0f;
        drag.deltaY = 5.0f;
        // Two flags at once show that the bits are combined rather than the first match winning.
        drag.modifierFlags = (1u << 17) | (1u << 23);
        InputEvent dragged = MakeInputEvent(drag, &view);
        CHECK_EQUAL(int(InputEvent::kMouseDrag), dragged.type);
        // A drag delta keeps its sign, where a scroll delta would be negated.
        CHECK_EQUAL(5.0f, dragged.delta.y);
        CHECK_EQUAL(int(InputEvent::kShift | InputEvent::kFunctionKey), dragged.modifiers);
        CHECK_EQUAL(0, dragged.clickCount);
    }

    // Covers the paths that do not place an event by its own coordinates.
    TEST_FIXTURE(ConversionFixture, WithoutAView_PositionsComeFromTheInputManagerFlippedAgainstTheScreen)
    {
        RecordingScreenManager screen;
        // This height is what the flip uses whenever no view is passed.
        screen.height = 480;
        input->SetMousePosition(Vector2f(30.0f, 100.0f));
        // The event's own 999s must not show up in the result, since they cannot be converted
        // without a view.
        const InputEvent move = MakeInputEvent(Event(PlatformEventType::kMouseMoved, 999.0f, 999.0f));
        CHECK_EQUAL(30.0f, move.mousePosition.x);
        // 480 - 100 = 380.
        CHECK_EQUAL(380.0f, move.mousePosition.y);

        const WindowContentView view(200.0f);
        const InputEvent repaint = RepaintEvent(&view);
        CHECK_EQUAL(int(InputEvent::kRepaint), repaint.type);
        // With a view its height replaces the screen's: 200 - 100 = 100, from the same mouse
        // position.
        CHECK_EQUAL(100.0f, repaint.mousePosition.y);
        const InputEvent command = CommandStringEvent("Copy", true, nullptr);
        CHECK_EQUAL(int(InputEvent::kExecuteCommand), command.type);
        // Also guards the order inside CommandStringEvent, where filling in the mouse position
        // clears the command string before it is set.
        CHECK_EQUAL(std::string("Copy"), std::string(command.commandString));
        CHECK_EQUAL(380.0f, command.mousePosition.y);
        // The execute argument alone decides between kExecuteCommand and kValidateCommand.
        CHECK_EQUAL(int(InputEvent::kValidateCommand), CommandStringEvent("Paste", false, &view).type);
    }

    // A scroll event needs no view for its delta, so these conversions run without one.
    TEST_FIXTURE(ConversionFixture, ScrollWheel_NegatesAndDropsNegligibleDeltas)
    {
        struct Case
        {
            float dx, dy;
            int type;
            float outX, outY;
        };
        // The first row lies below the 0.000001 limit on both axes and is ignored. The other two
        // move on one axis only, which is enough to keep the event.
        const Case cases[] = {
            {0.0f, 0.0000005f, InputEvent::kIgnore, 0.0f, -0.0000005f},
            {0.0f, 2.0f, InputEvent::kScrollWheel, 0.0f, -2.0f},
            {-1.5f, 0.0f, InputEvent::kScrollWheel, 1.5f, 0.0f},
        };
        for (const Case& c : cases)
        {
            PlatformEvent wheel = Event(PlatformEventType::kScrollWheel);
            wheel.deltaX = c.dx;
            wheel.deltaY = c.dy;
            const InputEvent event = MakeInputEvent(wheel);
            CHECK_EQUAL(c.type, event.type);
            // The output columns of an ignored row are not compared.
            if (c.type != InputEvent::kIgnore)
            {
                CHECK_EQUAL(c.outX, event.delta.x);
                CHECK_EQUAL(c.outY, event.delta.y);
            }
        }
    }

    // Each row gives the native type, key and text, then the character and key code expected after
    // conversion.
    TEST_FIXTURE(ConversionFixture, KeyEvents_CarryTheMappedKeyAndTheFirstCharacter)
    {
        struct Case
        {
            int type;
            SDL_Scancode code;
            const char16_t* characters;
            int character;
            int keycode;
        };
        // A key up loses its character but keeps its code. Empty text gives character 0, with the
        // key code still mapped. The flags-changed row converts to kIgnore, so its key fields are
        // never filled.
        const Case cases[] = {
            {PlatformEventType::kKeyDown, SDL_SCANCODE_A, u"a", 'a', 97},
            {PlatformEventType::kKeyUp, SDL_SCANCODE_A, u"a", 0, 97},
            // Carriage return is a line feed; navigation keys carry no character.
            {PlatformEventType::kKeyDown, SDL_SCANCODE_RETURN, u"\r", 10, 13},
            {PlatformEventType::kKeyDown, SDL_SCANCODE_UP, u"x", 0, 273},
            {PlatformEventType::kKeyDown, SDL_SCANCODE_B, u"", 0, 98},
            {PlatformEventType::kFlagsChanged, SDL_SCANCODE_LSHIFT, u"", 0, 0},
        };
        for (const Case& c : cases)
        {
            const InputEvent event = MakeInputEvent(Key(c.type, c.code, c.characters));
            CHECK_EQUAL(c.character, int(event.character));
            CHECK_EQUAL(c.keycode, int(event.keycode));
        }
        // The loop compares only character and key code, so the type of the flags-changed event is
        // checked here.
        CHECK_EQUAL(int(InputEvent::kIgnore), MakeInputEvent(Key(PlatformEventType::kFlagsChanged, SDL_SCANCODE_LSHIFT, u"")).type);
    }

    // Runs the split on a plain key and then on the same key with Command held.
    TEST_FIXTURE(ConversionFixture, KeySplit_QueuesTheKeyPartAndKeepsTheCharacter)
    {
        InputEvent x = MakeInputEvent(Key(PlatformEventType::kKeyDown, SDL_SCANCODE_X, u"x"));
        HandleKeyEventsLikeWindows(x);
        // REQUIRE ends the test on failure, so index 0 is not read from an empty queue.
        REQUIRE CHECK_EQUAL(1u, Queue().GetEventCount());
        CHECK_EQUAL(0, int(Queue().GetEventAtIndex(0).character));
        CHECK_EQUAL(120, int(Queue().GetEventAtIndex(0).keycode));
        CHECK_EQUAL(int('x'), int(x.character));
        // The two halves do not overlap: the queued one has code 120 and character 0, the one left
        // here has 'x' and code 0.
        CHECK_EQUAL(0, int(x.keycode));

        InputEvent command = MakeInputEvent(Key(PlatformEventType::kKeyDown, SDL_SCANCODE_X, u"x", kCommandFlag));
        HandleKeyEventsLikeWindows(command);
        // Still the one event from the plain key, so the Command key down queued nothing.
        CHECK_EQUAL(1u, Queue().GetEventCount());
        // The Command event keeps its code 120 and loses the character, the reverse of what the
        // plain key keeps.
        CHECK_EQUAL(0, int(command.character));
        CHECK_EQUAL(120, int(command.keycode));
    }

    // fixLength tells how many leading units of the text are final; the rest is still being
    // composed.
    TEST_FIXTURE(ConversionFixture, CarbonTextInput_UpdateActiveInputAreaSplitsFixedAndComposedText)
    {
        CarbonEventRecord update;
        update.eventClass = CarbonEventRecord::kClassTextInput;
        update.kind = CarbonEventRecord::kUpdateActiveInputArea;
        update.text = u"abc";
        update.fixLength = 1;
        InputEvent event;
        InitEventFromEventRef(event, update);
        // With one fixed unit, 'a' goes straight into the event and nothing is left to queue,
        // while "bc" becomes the composition string.
        CHECK_EQUAL(0u, Queue().GetEventCount());
        CHECK_EQUAL(int('a'), int(event.character));
        CHECK_EQUAL(std::string("bc"), std::string(input->GetCompositionString().c_str()));
        CHECK(gKeyEventHandledByInputManager);

        // All fixed: every unit but the last is queued.
        update.fixLength = -1;
        InitEventFromEventRef(event, update);
        // For "abc" the queue receives 'a' and 'b', and the event itself carries 'c'. The
        // composition string is emptied because no unit is left open.
        CHECK_EQUAL(2u, Queue().GetEventCount());
        CHECK_EQUAL(int('c'), int(event.character));
        CHECK(input->GetCompositionString().empty());
        // The flag is global, so it is put back for the tests that follow.
        gKeyEventHandledByInputManager = false;
    }

    // One event object serves all three conversions, so each has to overwrite what the last one
    // left.
    TEST_FIXTURE(ConversionFixture, CarbonKeysAndMouse_NormaliseCharactersButtonsAndClicks)
    {
        CarbonEventRecord key;
        key.eventClass = CarbonEventRecord::kClassKeyboard;
        key.kind = CarbonEventRecord::kRawKeyDown;
        key.keyCode = SDL_SCANCODE_BACKSPACE;
        // Backspace arrives with character code 127, yet the result has key code 8 and no
        // character.
        key.macCharCode = 127;
        key.hasModifiers = true;
        key.modifiers = CarbonModifier::kRightShift | CarbonModifier::kCapsLock;
        InputEvent event;
        InitEventFromEventRef(event, key);
        CHECK_EQUAL(int(InputEvent::kKeyDown), event.type);
        CHECK_EQUAL(8, int(event.keycode));
        CHECK_EQUAL(0, int(event.character));
        // Right shift counts as plain shift. kFunctionKey is not among the modifiers passed in;
        // the conversion adds it.
        CHECK_EQUAL(int(InputEvent::kShift | InputEvent::kCapsLock | InputEvent::kFunctionKey), event.modifiers);

        CarbonEventRecord click;
        click.eventClass = CarbonEventRecord::kClassMouse;
        click.kind = CarbonEventRecord::kMouseDown;
        click.mouseButton = 2;
        click.location = Vector2f(10.4f, 19.6f);
        InitEventFromEventRef(event, click);
        CHECK_EQUAL(int(InputEvent::kMouseDown), event.type);
        // Carbon button 2 comes out as GUI button 1.
        CHECK_EQUAL(1, event.button);
        CHECK_EQUAL(1, event.clickCount);
        CHECK_EQUAL(10.0f, event.mousePosition.x);
        // The location is only rounded here, 19.6 to 20, and not flipped against a height.
        CHECK_EQUAL(20.0f, event.mousePosition.y);

        CarbonEventRecord other;
        // A class that is neither text input, keyboard nor mouse gives kIgnore, even though the
        // event object still held a mouse down.
        other.eventClass = 0x77696e64;
        InitEventFromEventRef(event, other);
        CHECK_EQUAL(int(InputEvent::kIgnore), event.type);
    }

    // The click count depends on the earlier presses, so the rows must run in this order.
    TEST_FIXTURE(ConversionFixture, EventRecords_CountClicksWithinTheThresholdAtOnePoint)
    {
        // Click state is kept between conversions; without the reset the first row might not start
        // at 1.
        ResetPluginClickStateForTests();
        struct Case
        {
            std::uint32_t when;
            std::int16_t h;
            int clicks;
        };
        // 150 comes 30 after 120 and still counts, so the limit is inclusive and measured from the
        // previous click, not the first. 181 comes 31 after 150 and starts again at 1. 182 is in
        // time, but the point moved from 5 to 6, so it starts again too.
        const Case cases[] = {{100, 5, 1}, {120, 5, 2}, {150, 5, 3}, {181, 5, 1}, {182, 6, 1}};
        for (const Case& c : cases)
        {
            ClassicEventRecord down;
            down.what = ClassicEventRecord::kMouseDown;
            down.when = c.when;
            down.h = c.h;
            InputEvent event;
            InitEventFromEventRecord(event, down);
            CHECK_EQUAL(c.clicks, event.clickCount);
        }
        // A control-click is a secondary click; a null event after it drags.
        ClassicEventRecord control;
        control.what = ClassicEventRecord::kMouseDown;
        control.modifiers = CarbonModifier::kControl;
        InputEvent event;
        InitEventFromEventRecord(event, control);
        CHECK_EQUAL(1, event.button);
        ClassicEventRecord idle;
        idle.h = 4;
        idle.v = 3;
        // The null record reads as a drag because the control-click before it is still held; its
        // delta of 4 is the distance from that click.
        InitEventFromEventRecord(event, idle);
        CHECK_EQUAL(int(InputEvent::kMouseDrag), event.type);
        CHECK_EQUAL(4.0f, event.delta.x);

        ClassicEventRecord key;
        key.what = ClassicEventRecord::kKeyDown;
        // The message holds the key code in the second byte and the character in the lowest.
        key.message = (std::uint32_t(SDL_SCANCODE_X) << 8) | 'x';
        InitEventFromEventRecord(event, key);
        CHECK_EQUAL(int('x'), int(event.character));
        // This conversion splits the key by itself: the character stays in the event, and code 120
        // waits in the queue.
        CHECK_EQUAL(0, int(event.keycode));
        REQUIRE CHECK_EQUAL(1u, Queue().GetEventCount());
        CHECK_EQUAL(120, int(Queue().GetEventAtIndex(0).keycode));
        // Leaves no held button or click count behind for later tests.
        ResetPluginClickStateForTests();
    }

    // Covers text, scroll, key and focus events in turn; the queue is not emptied between them.
    TEST_FIXTURE(ConversionFixture, PluginCocoaEvents_TextQueuesAllButTheLastUnit)
    {
        PluginCocoaEvent text;
        text.type = PluginCocoaEvent::kTextInput;
        text.text = u"xyz";
        InputEvent event;
        InitWebplayerInputEventCocoa(event, text, false);
        // 'x' and 'y' are queued in front, and 'z' is returned in the event.
        CHECK_EQUAL(2u, Queue().GetEventCount());
        CHECK_EQUAL(int('z'), int(event.character));

        PluginCocoaEvent wheel;
        wheel.type = PluginCocoaEvent::kScrollWheel;
        wheel.deltaY = 3.0;
        InitWebplayerInputEventCocoa(event, wheel, false);
        CHECK_EQUAL(int(InputEvent::kScrollWheel), event.type);
        CHECK_EQUAL(-3.0f, event.delta.y);

        PluginCocoaEvent key;
        key.type = PluginCocoaEvent::kKeyDown;
        key.characters = u"a";
        key.keyCode = SDL_SCANCODE_A;
        InitWebplayerInputEventCocoa(event, key, true);
        // With the last argument true, the key down arrives with its code and no character.
        CHECK_EQUAL(0, int(event.character));
        CHECK_EQUAL(97, int(event.keycode));
        // The count is still the 2 from the text above, so this key queued nothing.
        CHECK_EQUAL(2u, Queue().GetEventCount());

        PluginCocoaEvent focus;
        focus.type = PluginCocoaEvent::kFocusChanged;
        InitWebplayerInputEventCocoa(event, focus, false);
        CHECK_EQUAL(int(InputEvent::kIgnore), event.type);
        // The limit on which the click rows of the test above depend: a gap of 30 counts and 31
        // does not.
        CHECK_EQUAL(30, GetDoubleClickTreshold());
    }

    // The browser's current mouse event stands for the record only when the
    // two agree (down, up, or a drag for a null record).
    TEST_FIXTURE(ConversionFixture, WebplayerEvent_TakesTheMatchingCarbonMouseEventElseTheRecord)
    {
        // Starts from a known click state, as each pass of the loop does after its own reset.
        ResetPluginClickStateForTests();
        // In the first three rows record and Carbon event agree. The fourth pairs a down with an
        // up, the fifth has the keyboard class, and the last passes no current event, so those
        // three use the record.
        struct Case
        {
            std::uint16_t what;
            std::uint32_t carbonClass;
            std::uint32_t carbonKind;
            bool withCurrent;
            bool fromCarbon;
        } const cases[] = {
            {ClassicEventRecord::kMouseDown, CarbonEventRecord::kClassMouse, CarbonEventRecord::kMouseDown, true, true},
            {ClassicEventRecord::kMouseUp, CarbonEventRecord::kClassMouse, CarbonEventRecord::kMouseUp, true, true},
            {ClassicEventRecord::kNullEvent, CarbonEventRecord::kClassMouse, CarbonEventRecord::kMouseDragged, true,
             true},
            {ClassicEventRecord::kMouseDown, CarbonEventRecord::kClassMouse, CarbonEventRecord::kMouseUp, true, false},
            {ClassicEventRecord::kMouseDown, CarbonEventRecord::kClassKeyboard, CarbonEventRecord::kMouseDown, true,
             false},
            {ClassicEventRecord::kMouseDown, CarbonEventRecord::kClassMouse, CarbonEventRecord::kMouseDown, false,
             false},
        };
        for (const Case& c : cases)
        {
            ClassicEventRecord record;
            record.what = c.what;
            record.h = 4;
            record.v = 3;
            CarbonEventRecord current;
            current.eventClass = c.carbonClass;
            current.kind = c.carbonKind;
            current.mouseButton = 2;
            // Record and Carbon event lie at different points, so the resulting x, 40 or 4, shows
            // which one was used.
            current.location = Vector2f(40.0f, 50.0f);
            InputEvent event;
            InitWebplayerInputEvent(event, record, c.withCurrent ? &current : nullptr);
            CHECK_EQUAL(c.fromCarbon ? 40.0f : 4.0f, event.mousePosition.x);
            // Some rows press a button without releasing it, which would otherwise affect the next
            // row.
            ResetPluginClickStateForTests();
        }
    }
}
