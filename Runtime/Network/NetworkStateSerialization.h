#pragma once
// The synchronized state of the components a network view can observe,
// defined on top of the packer. Each answers the packer's change flag.
class Animation;
class BitstreamPacker;
class MonoBehaviour;
struct NetworkMessageInfo;
class Transform;
namespace Norvo { class Component; }

bool PackTransform(Transform& transform, BitstreamPacker& packer);
void UnpackTransform(Transform& transform, BitstreamPacker& packer);
// Through the physics module's body state; without the module nothing goes.
bool SerializeRigidbody(Norvo::Component& rigidbody, BitstreamPacker& packer);
// The state count is not sent: both sides walk their own states.
bool SerializeAnimation(Animation& animation, BitstreamPacker& packer);
// The script packs its own state in OnSerializeNetworkView, through a
// script BitStream that names this packer only for the call.
bool SerializeMono(MonoBehaviour& script, BitstreamPacker& packer, const NetworkMessageInfo& info);
