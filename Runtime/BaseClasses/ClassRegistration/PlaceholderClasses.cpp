// Stand-ins for the registration of every class whose subsystem the engine
// does not have: each gets its ID, name, base and kind, and concrete ones a
// factory of empty instances, so files, lookups and derived-class tests see
// the whole class table. A subsystem that registers its own classes has no
// rows here (nor its module's function below).
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <type_traits>

// X(Name, class ID, base class ID, nearest built base class, kind)
#define NORVO_PLACEHOLDER_CLASSES(X)

namespace
{
    // Behaviour stand-ins stay out of every update list.
    class PlaceholderBehaviour : public Behaviour
    {
    public:
        PlaceholderBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
        void AddToManager() override {}
        void RemoveFromManager() override {}
    };

    template<ClassIDType kID, class BuiltBase>
    class PlaceholderObject : public BuiltBase
    {
    public:
        PlaceholderObject(MemLabelId label, ObjectCreationMode mode) : BuiltBase(label, mode) {}
        ClassIDType GetClassIDVirtualInternal() const override { return kID; }

        // Named assets already carry their name, components their game
        // object, managers their empty base part, under their own class name.
        void VirtualRedirectTransfer(ProxyTransfer& transfer) override
        {
            if constexpr (std::is_base_of_v<NamedObject, BuiltBase> || std::is_base_of_v<Norvo::Component, BuiltBase> ||
                          std::is_base_of_v<GameManager, BuiltBase>)
                RedirectProxyTransfer(*this, transfer, Object::ClassIDToString(kID));
        }
    };

    struct PlaceholderClass
    {
        ClassIDType classID;
        ClassIDType baseClassID;
        const char* name;
        int size;
        Object::FactoryFunction* factory;
        ClassKind kind;
    };

#define NORVO_PLACEHOLDER_ENTRY(Name, ID, BaseID, BuiltBase, Kind)                                          \
    {ID, BaseID, #Name, int(sizeof(PlaceholderObject<ID, BuiltBase>)),                                      \
     Kind == kClassAbstract ? &ProduceNothing : &ProduceObjectOfClass<PlaceholderObject<ID, BuiltBase> >, Kind},

    // The closing entry keeps the table valid when every class is built.
    const PlaceholderClass kPlaceholderClasses[] = {NORVO_PLACEHOLDER_CLASSES(NORVO_PLACEHOLDER_ENTRY){0, 0, nullptr, 0, nullptr, kClassConcrete}};

#undef NORVO_PLACEHOLDER_ENTRY

    const PlaceholderClass* FindPlaceholderClass(ClassIDType classID)
    {
        for (const PlaceholderClass& entry : kPlaceholderClasses)
        {
            if (entry.classID == classID)
                return &entry;
        }
        return nullptr;
    }

    void RegisterClassByID(ClassIDType classID);

    void RegisterPlaceholderClass(const PlaceholderClass& entry)
    {
        if (Object::ClassIDToRTTI(entry.baseClassID) == nullptr)
            RegisterClassByID(entry.baseClassID);
        Object::RegisterClass(entry.classID, entry.baseClassID, entry.name, entry.size, entry.factory,
                              entry.kind == kClassAbstract, entry.kind == kClassSealed);
    }

    // Bases are placeholders or the built classes.
    void RegisterClassByID(ClassIDType classID)
    {
        if (const PlaceholderClass* entry = FindPlaceholderClass(classID))
            RegisterPlaceholderClass(*entry);
        else if (classID == GlobalGameManager::kClassID)
            GlobalGameManager::RegisterClass();
        else if (classID == LevelGameManager::kClassID)
            LevelGameManager::RegisterClass();
        else if (classID == Transform::kClassID)
            Transform::RegisterClass();
        else if (classID == Collider::kClassID)
            Collider::RegisterClass();
        else if (classID == GUIElement::kClassID)
            GUIElement::RegisterClass();
        else if (classID == Texture2D::kClassID)
            Texture2D::RegisterClass();
        else if (classID == Texture::kClassID)
            Texture::RegisterClass();
        else if (classID == Renderer::kClassID)
            Renderer::RegisterClass();
        else if (classID == Norvo::Material::kClassID)
            Norvo::Material::RegisterClass();
        else if (classID == TextAsset::kClassID)
            TextAsset::RegisterClass();
        else if (classID == Behaviour::kClassID)
            Behaviour::RegisterClass();
        else if (classID == Norvo::Component::kClassID)
            Norvo::Component::RegisterClass();
        else if (classID == NamedObject::kClassID)
            NamedObject::RegisterClass();
        else if (classID == EditorExtension::kClassID)
            EditorExtension::RegisterClass();
        else if (classID == Object::kClassID)
            Object::RegisterClass();
        else
            ErrorString(Format("Class %d has no registration", classID));
    }

    template<ClassIDType kID>
    void RegisterPlaceholderHook()
    {
        RegisterClassByID(kID);
    }
}

#define NORVO_PLACEHOLDER_REGISTRATION(Name, ID, BaseID, BuiltBase, Kind) \
    void RegisterClass_##Name();                                          \
    void RegisterClass_##Name() { RegisterInitializeClassCallback(ID, &RegisterPlaceholderHook<ID>, nullptr, nullptr, nullptr); }

NORVO_PLACEHOLDER_CLASSES(NORVO_PLACEHOLDER_REGISTRATION)

#undef NORVO_PLACEHOLDER_REGISTRATION

// Each module's class registration, in the modules' registration order.

void RegisterModuleClasses_Lanvo(ClassRegistrationContext&)
{
}

void RegisterModuleClasses_Terrain(ClassRegistrationContext& context)
{
    RegisterClass_TerrainData();
    ValidateRegisteredClassID(context, 156, "TerrainData");
    RegisterClass_Terrain();
    ValidateRegisteredClassID(context, 218, "Terrain");
    RegisterClass_Tree();
    ValidateRegisteredClassID(context, 193, "Tree");
}

void RegisterModuleClasses_VR(ClassRegistrationContext&)
{
}
