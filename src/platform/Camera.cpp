/*
 * Builds the view and projection matrices and combines them to place a world point in window
 * pixels. Both are left-handed, so a change of handedness has to reach both. The viewport rect
 * counts twice: its shape in the projection, its offset and size in the pixel mapping.
 */
#include "platform/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"

Camera* Camera::main() {
    GameObject* g = GameObject::FindWithTag("MainCamera");
    if (!g) return nullptr;
    Camera* c = g->GetComponent<Camera>();
    // Just the one object found by tag is considered; if its camera is absent or off, the result
    // is null.
    return c && c->enabled() ? c : nullptr;
}

Matrix4x4 Camera::ViewMatrix() const {
    // Left-handed view: the camera looks down its +z.
    const Transform* t = transform();
    const Vector3 eye = t->position();
    return glm::lookAtLH(eye, eye + t->forward(), t->up());
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    // The argument is the whole window's aspect: 2.0 with a rect 0.5 wide and 1 high becomes 1.0.
    const float viewAspect = aspect * (rect.w > 0 ? rect.z / rect.w : 1.0f);
    if (orthographic) {
        // The size is half the view's height, so 5 shows 10 units from bottom to top.
        const float h = orthographicSize, w = h * viewAspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), viewAspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, int screenWidth, int screenHeight) const {
    const float aspect = screenHeight > 0 ? static_cast<float>(screenWidth) / screenHeight : 1.0f;
    const glm::vec4 clip = ProjectionMatrix(aspect) * ViewMatrix() * glm::vec4(world, 1.0f);
    const Vector3 toPoint = world - transform()->position();
    // Measured along the forward axis, not in a straight line. It is negative behind the camera,
    // where x and y alone can still look like a visible position.
    const float distance = glm::dot(toPoint, transform()->forward());
    // In perspective, w is zero for points level with the eye, and the division below would have
    // no usable result.
    if (clip.w == 0) return {0, 0, distance};
    const Vector3 ndc = Vector3(clip) / clip.w;
    const float vx = rect.x * screenWidth, vy = rect.y * screenHeight;
    const float vw = rect.z * screenWidth, vh = rect.w * screenHeight;
    return {vx + (ndc.x * 0.5f + 0.5f) * vw, vy + (ndc.y * 0.5f + 0.5f) * vh, distance};
}

ZELVO_COMPONENT(Camera);

void Camera::Describe(Fields<Camera>& f) {
    f.field("fieldOfView", &Camera::fieldOfView).field("nearClipPlane", &Camera::nearClipPlane)
     .field("farClipPlane", &Camera::farClipPlane).field("orthographic", &Camera::orthographic)
     .field("orthographicSize", &Camera::orthographicSize).field("rect", &Camera::rect)
     .field("depth", &Camera::depth).field("backgroundColor", &Camera::backgroundColor)
     .field("clearColor", &Camera::clearColor).field("cullingMask", &Camera::cullingMask);
}
