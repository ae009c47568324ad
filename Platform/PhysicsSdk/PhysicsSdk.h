#pragma once
// Everything of the physics layer.
#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/Cooking.h"
#include "Platform/PhysicsSdk/Geometry.h"
#include "Platform/PhysicsSdk/Joints.h"
#include "Platform/PhysicsSdk/Material.h"
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"
#include "Platform/PhysicsSdk/Query.h"
#include "Platform/PhysicsSdk/Scene.h"
#include "Platform/PhysicsSdk/Sdk.h"
#include "Platform/PhysicsSdk/Shape.h"
#include "Platform/PhysicsSdk/SimulationEvents.h"
#include "Platform/PhysicsSdk/TaskDispatch.h"
