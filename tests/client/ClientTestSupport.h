#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/Framebuffer.h"
#include "client/GLWindow.h"
#include "client/Renderer.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/UILayout.h"
#include "../platform/EngineTestSupport.h"

// One hidden GL window for the whole test program; tests skip only when no context exists.
class GLTest : public EngineTest {
protected:
    static constexpr int kWidth = 640, kHeight = 360;

    void SetUp() override {
        EngineTest::SetUp();
        GLWindow* window = GLWindow::SharedHidden(kWidth, kHeight);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context can be created here";
        window->MakeCurrent();
        renderer_ = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer_->Init()) << renderer_->error();
        ASSERT_TRUE(target_.Create(kWidth, kHeight));
    }
    void TearDown() override {
        renderer_.reset();
        EngineTest::TearDown();
    }

    // Renders the current scene offscreen and keeps the pixels.
    void RenderFrame(int width = kWidth, int height = kHeight) {
        if (width != target_.width() || height != target_.height()) {
            ASSERT_TRUE(target_.Create(width, height));
        }
        target_.Bind();
        renderer_->Render(width, height);
        pixels_ = target_.ReadPixels();
        Framebuffer::BindDefault();
    }
    // One frame of the game with the pointer held or not, at the given screen size.
    void PointerFrame(bool held, int width = kWidth, int height = kHeight) {
        InputState& in = Input::Next();
        in.screenWidth = width;
        in.screenHeight = height;
        in.pointerPressed = held && !in.pointerHeld;
        in.pointerReleased = !held && in.pointerHeld;
        in.pointerHeld = held;
        Engine::Get().Tick(1.0f / 60);
        renderer_->Update(Time::deltaTime);
    }
    void PointerFrames(int n, int width = kWidth, int height = kHeight) {
        for (int i = 0; i < n; ++i) PointerFrame(false, width, height);
    }
    // Presses and releases the pointer over the middle of the element, then lets the page react.
    void PressOn(const GameObject* element, int width, int height, int settleFrames);
    // The pointer at the middle of the rectangle reaches the element (or a part of it), not a cover.
    static ::testing::AssertionResult Hits(const UIRect& r, const GameObject& element, int width, int height);
    // Every enabled control under the page lies on the screen, is drawn and is what the pointer
    // hits; answers how many there are.
    int ExpectControlsDrawn(const GameObject& page, int width, int height);
    // With ZELVO_SHOTS=DIR the last picture is kept there for a look.
    void Keep(const std::string& name) const;
    // The colour at a pixel (origin bottom left), 0..1.
    Color PixelAt(int x, int y) const {
        const int w = target_.width();
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    Color PixelAt(Vector3 screen) const {
        return PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    static float Distance(Color a, Color b) { return glm::length(Vector3(a) - Vector3(b)); }
    // Distinct colours in a pixel rectangle, a measure of drawn detail.
    int DistinctColors(int x0, int y0, int x1, int y1) const;
    int DistinctColors(const UIRect& r) const {
        return DistinctColors(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                              static_cast<int>(r.y + r.height));
    }
    bool SavePng(const char* path) const;

    std::unique_ptr<Renderer> renderer_;
    Framebuffer target_;
    std::vector<uint8_t> pixels_;
};
