#pragma once
// Test support for the collision reports: a message table of the test's own
// in which a recording component (dispatched as class 247) notes every 2D
// contact message (and joint break) its game object receives, in order, while the 2D
// components keep their own handlers.
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include <functional>
#include <string>
#include <vector>

namespace physics2dtest
{
    enum : ClassIDType { kReportRecorderClassID = 247 };
    typedef messagetest::TestComponent<kReportRecorderClassID> ReportRecorder2D;

    struct ReceivedReport2D
    {
        int gameObjectID;
        std::string message;
        // Collision messages: the record's flip at delivery and its colliders.
        bool flipped;
        int colliderAID;
        int colliderBID;
        // Trigger messages: the other collider; joint breaks: the joint.
        int otherID;
    };

    inline std::vector<ReceivedReport2D>& ReceivedReports2D()
    {
        static std::vector<ReceivedReport2D> received;
        return received;
    }

    // Runs once inside the next recorded message, then is dropped.
    inline std::function<void()>& OnNextReport2D()
    {
        static std::function<void()> hook;
        return hook;
    }

    inline void RecordReport2D(void* receiver, int messageID, MessageData& data)
    {
        Norvo::Component* component = static_cast<Norvo::Component*>(static_cast<Object*>(receiver));
        ReceivedReport2D report{component->GetGameObjectPtr()->GetInstanceID(),
                                Norvo::GameObject::GetMessageHandler().MessageIDToName(messageID), false, 0, 0, 0};
        if (data.type == kMessageParamCollision2D)
        {
            const Collision2D* collision = data.GetData<Collision2D*>();
            report.flipped = collision->m_ReportFlipped;
            report.colliderAID = collision->m_ColliderA != nullptr ? collision->m_ColliderA->GetInstanceID() : 0;
            report.colliderBID = collision->m_ColliderB != nullptr ? collision->m_ColliderB->GetInstanceID() : 0;
        }
        else if (Object* other = data.GetData<Object*>())
            report.otherID = other->GetInstanceID();
        ReceivedReports2D().push_back(report);
        if (OnNextReport2D())
        {
            std::function<void()> hook = OnNextReport2D();
            OnNextReport2D() = nullptr;
            hook();
        }
    }

    struct ReportFixture : BodyFixture
    {
        ReportFixture()
        {
            Rigidbody2D::InitializeClass();
            Collider2D::InitializeClass();
            const MessageIdentifier* messages[] = {&kCollisionEnter2D, &kCollisionStay2D, &kCollisionExit2D, &kTriggerEnter2D,
                                                   &kTriggerStay2D,    &kTriggerExit2D,   &kJointBreak2D};
            for (const MessageIdentifier* message : messages)
                handler.Register(kReportRecorderClassID, *message, &RecordReport2D);
            handler.Build();
            ReceivedReports2D().clear();
            OnNextReport2D() = nullptr;
        }

        ~ReportFixture() override { OnNextReport2D() = nullptr; }

        // A game object with the components and a recorder.
        Norvo::GameObject& NewRecorded(std::vector<int> classIDs, Norvo::GameObject* parent = nullptr)
        {
            Norvo::GameObject& gameObject = NewObject(classIDs, parent);
            ReportRecorder2D* recorder = NewTestObject<ReportRecorder2D>(false);
            gameObject.AddComponentInternal(recorder);
            return gameObject;
        }

        // The messages one game object got, space separated.
        static std::string MessagesOf(const Norvo::GameObject& gameObject)
        {
            std::string text;
            for (const ReceivedReport2D& report : ReceivedReports2D())
            {
                if (report.gameObjectID != gameObject.GetInstanceID())
                    continue;
                if (!text.empty())
                    text += ' ';
                text += report.message;
            }
            return text;
        }

        messagetest::ScopedMessageHandler handler;
    };
}
