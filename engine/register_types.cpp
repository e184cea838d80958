/*
 * Fills a TypeRegistry with the engine classes that content may name, pairing each C++ type with a
 * text name. The template argument picks the class and the string is what content is matched by,
 * so a class can be renamed in code while its string stays as it is. Components and assets go
 * through two different calls. Nothing is kept here: all the results live in the registry passed
 * in.
 */
#include "engine/register_types.h"

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/content/type_registry.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/virtual_camera.h"
#include "engine/rope/rope.h"
#include "engine/rope/rope_attachment.h"
#include "engine/rope/rope_cursor.h"
#include "engine/rope/rope_solver.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/button.h"
#include "engine/ui/button_message.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/vertical_layout_group.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"

namespace engine {

// To add a type, include its header above and add a line in its module's group, with the call that
// fits its kind. An include alone registers nothing.
void RegisterEngineTypes(TypeRegistry& registry) {
    // One line per content-visible engine type, grouped by module.
    // UI
    registry.RegisterComponent<RectTransform>("RectTransform");
    registry.RegisterComponent<Canvas>("Canvas");
    registry.RegisterComponent<CanvasGroup>("CanvasGroup");
    registry.RegisterComponent<Image>("Image");
    registry.RegisterComponent<TextLabel>("TextLabel");
    registry.RegisterComponent<Button>("Button");
    registry.RegisterComponent<ButtonMessage>("ButtonMessage");
    registry.RegisterComponent<RectMask>("RectMask");
    registry.RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.RegisterComponent<GridLayoutGroup>("GridLayoutGroup");

    // Animation
    registry.RegisterComponent<Animator>("Animator");
    // The controller goes in as an asset while the Animator goes in as a component; the two kinds
    // sit side by side within a module's group.
    registry.RegisterAsset<AnimatorController>("AnimatorController");
    registry.RegisterComponent<TimelinePlayer>("TimelinePlayer");
    // The name is the whole class name with its suffix; a plain "Timeline" is not registered here.
    registry.RegisterAsset<TimelineAsset>("TimelineAsset");

    // Video
    registry.RegisterComponent<VideoPlayer>("VideoPlayer");
    registry.RegisterAsset<VideoClip>("VideoClip");

    // Rendering
    registry.RegisterComponent<Camera>("Camera");
    registry.RegisterComponent<VirtualCamera>("VirtualCamera");
    // The brain writes its pose to its own object's Transform, and its field of view to a Camera
    // there if one exists, so the two are separate entries. CameraRig has no line because the
    // brain gets it as an engine subsystem, and blend rules reach content as fields of the brain.
    registry.RegisterComponent<CameraBrain>("CameraBrain");
    registry.RegisterComponent<MeshRenderer>("MeshRenderer");
    registry.RegisterComponent<SpriteRenderer>("SpriteRenderer");
    registry.RegisterComponent<LineRenderer>("LineRenderer");
    registry.RegisterComponent<Light>("Light");
    registry.RegisterAsset<Material>("Material");

    // Sound
    registry.RegisterComponent<AudioSource>("AudioSource");
    registry.RegisterAsset<AudioClip>("AudioClip");
    registry.RegisterAsset<AudioMixer>("AudioMixer");

    // Particles
    registry.RegisterComponent<ParticleSystem>("ParticleSystem");

    // Physics
    registry.RegisterComponent<BoxCollider>("BoxCollider");
    // Each collider shape has its own entry, so content names the exact shape; no general
    // "Collider" name is registered here.
    registry.RegisterComponent<SphereCollider>("SphereCollider");
    registry.RegisterComponent<CapsuleCollider>("CapsuleCollider");
    registry.RegisterComponent<MeshCollider>("MeshCollider");
    registry.RegisterComponent<Rigidbody>("Rigidbody");
    registry.RegisterAsset<PhysicsSettings>("PhysicsSettings");

    // Ropes
    registry.RegisterComponent<RopeSolver>("RopeSolver");
    registry.RegisterComponent<Rope>("Rope");
    registry.RegisterComponent<RopeAttachment>("RopeAttachment");
    registry.RegisterComponent<RopeCursor>("RopeCursor");
}

}  // namespace engine
