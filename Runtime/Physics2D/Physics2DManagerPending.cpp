// Manager operations that reach rigid bodies and colliders: neutral until
// those components exist.
#include "Runtime/Physics2D/Physics2DManager.h"

void Physics2DManager::FixedUpdate() {}
void Physics2DManager::DynamicUpdate() {}
MonoObject* Physics2DManager::ConvertCollision2DToScripting(Collision2D*) { return nullptr; }
// The body is not read, so null is accepted. No per-depth list changes here; the call only raises
// the flag that AreUpdateListsDirty reports, and MarkUpdateListsDirty sets the same one.
void Physics2DManager::AddRigidbodyUpdates(Rigidbody2D*) { m_UpdateListsDirty = true; }
void Physics2DManager::RemoveRigidbodyUpdates(Rigidbody2D*) { m_UpdateListsDirty = true; }
void Physics2DManager::AddEffectorUpdates(Effector2D*) {}
void Physics2DManager::RemoveEffectorUpdates(Effector2D*) {}
void Physics2DManager::AddJointBreakLimitUpdates(Joint2D*) {}
void Physics2DManager::RemoveJointBreakLimitUpdates(Joint2D*) {}
bool Physics2DManager::IsTouching(Collider2D*, Collider2D*) { return false; }
bool Physics2DManager::IsTouchingLayers(Collider2D*, int) { return false; }
void Physics2DManager::SetColliderCollisions(Collider2D*, int) {}
void Physics2DManager::DestroyColliderCollisions(Collider2D*) {}
void Physics2DManager::DestroyRigidbodyCollisions(Rigidbody2D*) {}
void Physics2DManager::IgnoreCollision(Collider2D*, Collider2D*, bool) {}
// False whatever the pair, and independent of HasIgnoredColliderPairs, which looks at the table
// itself.
bool Physics2DManager::GetIgnoreCollision(Collider2D*, Collider2D*) const { return false; }
void Physics2DManager::DestroyColliderIgnoreCollisions(Collider2D*) {}
void Physics2DManager::IgnoreLayerCollision(int, int, bool) {}
// Only stores the flag; code that sends or handles transform messages has to ask
// IsTransformMessageEnabled.
void Physics2DManager::SetTransformMessageEnabled(bool enabled) { m_TransformMessageEnabled = enabled; }
// Equal pairs must hash alike, which a constant satisfies. Different pairs then share one bucket
// and are told apart by operator== alone.
size_t ColliderPairHash2D::operator()(const ColliderPair2D&) const { return 0; }
