/*
 * Ties an abstract GUI element to the layer's global set: the manager callbacks merely queue its
 * joining or leaving, and the hit test works on whatever rectangle the subclass's GetScreenRect
 * returns.
 */
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"

template<class TransferFunction>
void GUIElement::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(GUIElement)

void GUIElement::RegisterClass()
{
    // Pure: no factory product.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(GUIElement)), &ProduceNothing, true,
                          false);
}

void GUIElement::AddToManager() { GUILayer::QueueElementChange(true, this); }

void GUIElement::RemoveFromManager() { GUILayer::QueueElementChange(false, this); }

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf rect = GetScreenRect(cameraRect);
    // With x 10 and width 5, points from 10 up to but not including 15 hit, so adjoining
    // rectangles share no point; a zero width or height hits nothing.
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}

NORVO_DEFINE_CLASS_REGISTRATION(GUIElement)
