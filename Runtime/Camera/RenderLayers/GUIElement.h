#pragma once
// The legacy screen-space GUI element: a behaviour drawn after the scene by
// every camera with an enabled GUI layer, and hit-tested by it. While enabled
// and active it is a member of the GUI layer's element set.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement, Behaviour, 133)
    DECLARE_OBJECT_SERIALIZE()
public:
    GUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // Queue this element's joining or leaving; the GUI layer applies the
    // queue at its next render.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws for a camera whose pixel rectangle is cameraRect.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in that camera's pixels, from its lower-left corner.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Inside the screen rectangle, the far edges excluded.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
};

void RegisterClass_GUIElement();
