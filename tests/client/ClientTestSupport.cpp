/*
 * Reads back the last rendered picture and plays the pointer over UI elements for the GL tests.
 * Colour counts come from pixels_ while rectangles come from UILayout, so ExpectControlsDrawn
 * needs a frame rendered beforehand at the same width and height it is given.
 */
#include "ClientTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "client/PngWriter.h"
#include "platform/Button.h"
#include "platform/Transform.h"

// The right and top edges are exclusive, and the rectangle is clamped to the picture; one wholly
// outside it gives 0.
int GLTest::DistinctColors(int x0, int y0, int x1, int y1) const {
    std::set<uint32_t> seen;
    const int w = target_.width();
    for (int y = std::max(0, y0); y < std::min(y1, target_.height()); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, w); ++x) {
            const uint8_t* p = &pixels_[(static_cast<size_t>(y) * w + x) * 4];
            // Alpha is left out, so a pixel of 1, 2, 3 becomes 0x010203 whatever its fourth byte.
            seen.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    return static_cast<int>(seen.size());
}

bool GLTest::SavePng(const char* path) const {
    return PngWriter::WriteBottomUp(path, target_.width(), target_.height(), pixels_);
}

void GLTest::PressOn(const GameObject* element, int width, int height, int settleFrames) {
    ASSERT_NE(element, nullptr);
    UIRect r;
    ASSERT_TRUE(UILayout::ScreenRect(*element, width, height, r)) << element->name;
    // PointerFrame leaves the position alone, so press and release both land on this point.
    Input::Next().pointerPosition = r.center();
    PointerFrame(true, width, height);
    PointerFrame(false, width, height);
    PointerFrames(settleFrames, width, height);
}

::testing::AssertionResult GLTest::Hits(const UIRect& r, const GameObject& element, int width, int height) {
    const GameObject* hit = UILayout::Raycast(r.center(), width, height);
    if (!hit) return ::testing::AssertionFailure() << "nothing catches the pointer";
    // Climbs from what was hit to its ancestors, so a label inside a button counts as the button.
    for (const Transform* t = hit->transform(); t; t = t->parent())
        if (t == element.transform()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "covered by " << hit->name;
}

int GLTest::ExpectControlsDrawn(const GameObject& page, int width, int height) {
    int count = 0;
    for (const Button* b : page.GetComponentsInChildren<Button>(false)) {
        // The button component itself may be disabled on an active object; such a button is
        // neither checked nor counted.
        if (!b->isActiveAndEnabled()) continue;
        SCOPED_TRACE(b->gameObject->name);
        UIRect r;
        EXPECT_TRUE(UILayout::ScreenRect(*b->gameObject, width, height, r));
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, width);
        EXPECT_LE(r.y + r.height, height);
        EXPECT_GT(DistinctColors(r), 6) << "drawn";
        EXPECT_TRUE(Hits(r, *b->gameObject, width, height));
        ++count;
    }
    return count;
}

void GLTest::Keep(const std::string& name) const {
    if (const char* dir = std::getenv("ZELVO_SHOTS")) SavePng((std::filesystem::path(dir) / name).c_str());
}
