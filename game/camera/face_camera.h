#pragma once
// FaceCamera: a billboard that turns about the vertical axis only, so that
// its front reads from the main camera (taken at its first frame) like a
// sign: its forward becomes the horizontal direction away from the camera.
// Without a main camera, or straight below it, it keeps its heading.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace OilField {

class FaceCamera : public engine::Component {
public:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::Camera> m_mainCamera;
};

}  // namespace OilField
