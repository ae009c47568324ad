#include "Runtime/Physics2D/Effector2D.h"

Effector2D::Effector2D(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_EffectorUpdateNode(this)
{
}

Effector2D::~Effector2D() = default;

void Effector2D::BeginContact(b2Contact*) {}

void Effector2D::EndContact(b2Contact*) {}

void Effector2D::PreSolveContact(b2Contact*) {}

bool Effector2D::UsesColliderMask(const Norvo::Component*)
{
    return false;
}

bool Effector2D::CheckEffectorColliderMask(Collider2D*, Collider2D*)
{
    return true;
}
