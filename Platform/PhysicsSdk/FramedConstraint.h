#pragma once

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    // Whether a joint frame turns away from its body's axes (most frames are
    // square to them, and their turns can be left out of the products).
    inline bool frameTurnsFromItsBody(const btTransform& frame)
    {
        return !(frame.getBasis() == btMatrix3x3::getIdentity());
    }

    // A constraint between a frame on each of two bodies, its rows written by
    // the layer. The joints take their settings through their own calls, so
    // Bullet's parameters are not used.
    class FramedConstraint : public btTypedConstraint
    {
    public:
        FramedConstraint(btRigidBody& body0, btRigidBody& body1) : btTypedConstraint(MAX_CONSTRAINT_TYPE, body0, body1)
        {}
        void setFrames(const btTransform& frame0, const btTransform& frame1)
        {
            m_Frames[0] = frame0;
            m_Frames[1] = frame1;
            m_Frame0Turned = frameTurnsFromItsBody(frame0);
        }
        void setParam(int, btScalar, int) override {}
        btScalar getParam(int, int) const override { return 0.0f; }

    protected:
        btTransform worldFrame0() const { return m_rbA.getCenterOfMassTransform() * m_Frames[0]; }
        btTransform worldFrame1() const { return m_rbB.getCenterOfMassTransform() * m_Frames[1]; }
        // A frame square to its body (most are) takes the body's axes as they are.
        btMatrix3x3 worldBasis0() const
        {
            const btMatrix3x3& basis = m_rbA.getCenterOfMassTransform().getBasis();
            return m_Frame0Turned ? basis * m_Frames[0].getBasis() : basis;
        }
        btVector3 worldAnchor1() const { return m_rbB.getCenterOfMassTransform()(m_Frames[1].getOrigin()); }

    private:
        btTransform m_Frames[2] = {btTransform::getIdentity(), btTransform::getIdentity()};
        bool m_Frame0Turned = false;
    };

    // One whose rows are gathered each step, before the solver asks how many.
    class RowBuiltConstraint : public FramedConstraint
    {
    public:
        using FramedConstraint::FramedConstraint;
        void getInfo1(btConstraintInfo1* info) final
        {
            buildRows();
            info->m_numConstraintRows = m_Rows.size();
            info->nub = 0;
        }
        void getInfo2(btConstraintInfo2* info) final { m_Rows.write(info, 0); }

    protected:
        virtual void buildRows() = 0;
        JointRowBuilder m_Rows;
    };
}
