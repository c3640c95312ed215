#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

class Camera : public Component {
public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    // Normalised viewport: x, y, width, height.
    Vector4 rect{0, 0, 1, 1};
    float depth = 0;
    Color backgroundColor{0.45f, 0.62f, 0.82f, 1};
    bool clearColor = true;
    // Layers this camera draws.
    LayerMask cullingMask{-1};

    // The enabled camera of the object tagged "MainCamera".
    static Camera* main();
    Matrix4x4 ViewMatrix() const;
    Matrix4x4 ProjectionMatrix(float aspect) const;
    // Pixels with origin at the bottom left; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world, int screenWidth, int screenHeight) const;

    static void Describe(Fields<Camera>& f);
};
