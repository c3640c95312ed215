// Renders the sample maker folder's promo pictures from the game's own cars: each fictional
// game gets its car on the asphalt under its own sky, its title and a tag line, written as
// JPEG files under the names the catalogue and the promo ads ask for.
//   promo_art OUTDIR
#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "client/Framebuffer.h"
#include "client/GLWindow.h"
#include "client/Renderer.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"

namespace {
// The id ties a game to its pictures, and car is a template path below templates/. The sky colour
// serves as both fog and background, and the accent colours the title.
struct Game {
    const char* id;
    const char* title;
    const char* tagline;
    const char* car;
    Color sky;
    Color accent;
};

// The list games, in the sample configuration's order.
const Game kGames[] = {
    {"harbourheat", "HARBOUR HEAT", "Outrun the coast guard", "cars/Car03", {0.96f, 0.62f, 0.36f, 1}, {1, 0.82f, 0.25f, 1}},
    {"desertdash", "DESERT DASH", "Sand, sun and sirens", "cars/Car07", {0.93f, 0.78f, 0.52f, 1}, {0.95f, 0.35f, 0.2f, 1}},
    {"nightpatrol", "NIGHT PATROL", "Be the law after dark", "cars/PoliceCar", {0.12f, 0.16f, 0.32f, 1}, {0.35f, 0.7f, 1, 1}},
    {"snowdrift", "SNOW DRIFT", "Slide past the roadblocks", "cars/Car11", {0.78f, 0.88f, 0.97f, 1}, {0.2f, 0.55f, 0.95f, 1}},
    {"cityrush", "CITY RUSH", "Rush hour, your rules", "cars/Car14", {0.55f, 0.72f, 0.9f, 1}, {0.25f, 0.85f, 0.45f, 1}},
    {"canyonrun", "CANYON RUN", "One road, no brakes", "cars/Car05", {0.85f, 0.5f, 0.35f, 1}, {1, 0.9f, 0.4f, 1}},
};

// Which pictures each game has. Some are left out on purpose so that the sample shows the
// fallbacks: a missing featured or exit picture falls back to the list picture, a missing
// primary big ad to the one with the extra name, a missing list picture leaves an empty tile.
struct Picture {
    // Must equal an id in kGames; an unknown one ends the run with exit code 1.
    const char* game;
    std::string file;
    int width, height;
    // Picks the wide layout with a tag line over the square one with the maker's name. It goes by
    // shape and not by pixel count: 640x360 uses it as well as 1280x720.
    bool big;
};

// The order here is the order of drawing and of the printed names. canyonrun has no row, so
// nothing is drawn for it.
std::vector<Picture> Pictures() {
    return {
        {"harbourheat", "harbourheat_icon.jpg", 256, 256, false},
        {"harbourheat", "harbourheatfeature.jpg", 640, 360, true},
        {"harbourheat", "harbourheatBigAdV1.jpg", 1280, 720, true},
        {"desertdash", "desertdash_icon.jpg", 256, 256, false},
        {"desertdash", "desertdashexitpic.jpg", 640, 360, true},
        {"nightpatrol", "nightpatrol_icon.jpg", 256, 256, false},
        {"nightpatrol", "nightpatrolBigAdV1_icon.jpg", 1280, 720, true},
        {"snowdrift", "snowdrift_icon.jpg", 256, 256, false},
        {"cityrush", "cityrush_icon.jpg", 256, 256, false},
    };
}

const Game* Find(const char* id) {
    for (const Game& g : kGames)
        if (std::string(g.id) == id) return &g;
    return nullptr;
}

// Creates the element in the active scene, so it has to run after the reset that starts each
// stage.
GameObject* UiElement(const char* name, Transform* parent, Vector2 amin, Vector2 amax, Vector2 pos, Vector2 size) {
    GameObject* obj = Engine::Get().ActiveScene().CreateObject(name, parent);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return obj;
}

// The stage: asphalt, a light, a camera looking down at the car from the front quarter,
// and a canvas with the title band.
bool BuildStage(const Game& game, bool big, std::string& error) {
    // Starts from an empty engine so that nothing from the previous picture shows. The scene
    // reference is taken only after this.
    Engine::Reset();
    Scene& scene = Engine::Get().ActiveScene();
    GameObject* light = scene.CreateObject("Light");
    light->transform()->SetEulerAngles({48, -30, 0});
    auto* l = light->AddComponent<Light>();
    l->ambientColor = {0.5f, 0.52f, 0.6f, 1};
    l->fogColor = game.sky;

    GameObject* ground = scene.CreateObject("Ground");
    ground->transform()->localScale = {40, 1, 40};
    auto* mr = ground->AddComponent<MeshRenderer>();
    mr->mesh = "plane";
    mr->material.color = {0.62f, 0.64f, 0.68f, 1};
    mr->material.mainTexture = "asphalt";
    // The repeat count goes with the ground's scale of 40; changing one alone would stretch or
    // squeeze the asphalt.
    mr->material.mainTextureScale = {40, 40};

    GameObject* cam = scene.CreateObject("Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = big ? 34 : 44;
    c->backgroundColor = game.sky;
    cam->transform()->localPosition = big ? Vector3(-5.0f, 2.1f, 7.8f) : Vector3(-5.6f, 3.3f, 7.2f);
    // The wide picture aims left of the car, which stands at the origin, and so moves it off
    // centre. The square one aims slightly below the ground, which lifts the car in the frame,
    // clear of the band.
    cam->transform()->LookAt(big ? Vector3(-1.5f, 0.9f, 0) : Vector3(0, -0.4f, 0));

    // On failure the template call leaves its reason in error, and main prints it.
    GameObject* car = SceneBuilder::Template(std::string("templates/") + game.car, &error);
    if (!car) return false;
    // One frame is drawn, too short for the car's own behaviour to move it off its mark.
    Instantiate(car, Vector3(0, 0, 0), EulerToQuaternion({0, 28, 0}));

    GameObject* canvasObj = scene.CreateObject("Canvas");
    auto* canvas = canvasObj->AddComponent<Canvas>();
    // The sizes and offsets below are written in these units, so the two wide formats share one
    // set of numbers.
    canvas->referenceResolution = big ? Vector2(1280, 720) : Vector2(256, 256);
    GameObject* band = UiElement("Band", canvasObj->transform(), {0, 0}, {1, 0}, {0, 0}, {0, 0});
    band->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    // About a quarter of the height in both layouts: 190 of 720 and 66 of 256.
    band->GetComponent<RectTransform>()->sizeDelta = {0, big ? 190.0f : 66.0f};
    band->AddComponent<Image>()->color = {0.04f, 0.05f, 0.1f, 0.78f};
    // Shifted up to leave room for the smaller line at the foot of the band.
    GameObject* title = UiElement("Title", band->transform(), {0, 0}, {1, 1}, {0, big ? 30.0f : 10.0f}, {-12, 0});
    auto* t = title->AddComponent<Text>();
    t->text = game.title;
    t->fontSize = big ? 86 : 24;
    t->bold = true;
    t->color = game.accent;
    t->outline = true;
    if (big) {
        GameObject* tag = UiElement("Tag", band->transform(), {0, 0}, {1, 0}, {0, 34}, {-20, 44});
        auto* tt = tag->AddComponent<Text>();
        tt->text = std::string(game.tagline) + "  -  free on your phone";
        tt->fontSize = 30;
        tt->color = {0.92f, 0.94f, 1, 1};
    } else {
        GameObject* maker = UiElement("Maker", band->transform(), {0, 0}, {1, 0}, {0, 13}, {-10, 18});
        auto* mt = maker->AddComponent<Text>();
        mt->text = "ZELVO";
        mt->fontSize = 14;
        mt->color = {0.85f, 0.88f, 0.95f, 1};
    }
    // Covers the four roots put together by hand here, before the single tick; the car came
    // through Instantiate and is not in the list.
    for (GameObject* root : {light, ground, cam, canvasObj}) Engine::Get().RefreshActivity(*root);
    Engine::Get().Tick(1.0f / 60);
    return true;
}

// Expects tightly packed RGBA rows, bottom row first as OpenGL reads them, so w * h * 4 bytes:
// 262,144 for a 256x256 picture. The flag turns the rows over, and JPEG drops the alpha.
bool WriteJpeg(const std::string& path, int w, int h, const std::vector<uint8_t>& bottomUp) {
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The 0 is the row pitch and means width times four. With out null, TurboJPEG allocates the
    // buffer itself, which is why tjFree releases it below.
    const int ok = tjCompress2(tj, bottomUp.data(), w, 0, h, TJPF_RGBA, &out, &size, TJSAMP_420, 88, TJFLAG_BOTTOMUP);
    bool written = false;
    if (ok == 0) {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
        // A stream that failed to open is false here too, so a missing output folder is reported
        // as a failed write; the folder is not created.
        written = static_cast<bool>(file);
    }
    tjFree(out);
    tjDestroy(tj);
    return written;
}
}  // namespace

// One hidden window and one renderer serve all the pictures. The first failure ends the run with
// 1, and files already written stay.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: promo_art OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    LogSink::echoToStderr = false;
    // Comes before the window is opened, so that the choice can apply to it.
    GLWindow::PreferOffscreenWithoutDisplay();
    GLWindow window;
    GLWindow::Settings settings;
    settings.hidden = true;
    settings.vsync = false;
    if (!window.Open(settings)) {
        std::fprintf(stderr, "promo_art: %s\n", window.error().c_str());
        return 1;
    }
    Renderer renderer;
    if (!renderer.Init()) {
        std::fprintf(stderr, "promo_art: %s\n", renderer.error().c_str());
        return 1;
    }
    for (const Picture& p : Pictures()) {
        const Game* game = Find(p.game);
        std::string error;
        if (!game || !BuildStage(*game, p.big, error)) {
            std::fprintf(stderr, "promo_art: %s: %s\n", p.file.c_str(), error.c_str());
            return 1;
        }
        // Made anew for each picture because the sizes differ.
        Framebuffer target;
        if (!target.Create(p.width, p.height)) {
            std::fprintf(stderr, "promo_art: no offscreen framebuffer\n");
            return 1;
        }
        target.Bind();
        renderer.Render(p.width, p.height);
        // Read while the target is still bound; the default framebuffer is bound again before the
        // target is destroyed at the end of the pass.
        const auto pixels = target.ReadPixels();
        Framebuffer::BindDefault();
        if (!WriteJpeg(out + "/" + p.file, p.width, p.height, pixels)) {
            std::fprintf(stderr, "promo_art: cannot write %s/%s\n", out.c_str(), p.file.c_str());
            return 1;
        }
        // Printed only after the file is written, so standard output lists finished pictures.
        std::printf("%s\n", p.file.c_str());
    }
    // Clears the scene while the renderer and the window still exist; both are destroyed on
    // return.
    Engine::Reset();
    return 0;
}
