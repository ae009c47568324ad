#include "Runtime/Physics2D/Joint2D.h"

Joint2D::Joint2D(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_JointBreakNode(this)
{
}

Joint2D::~Joint2D() = default;
