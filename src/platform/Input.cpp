/*
 * Turns live or recorded states into the input of one frame, and writes and reads such states as
 * text lines. BeginFrame makes the state in next_, or the next replayed one, current and works out
 * the edges that the getters report until the following frame. Serialize and Parse share one line
 * format, so a saved run can be replayed.
 */
#include "platform/Input.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/EngineStatics.h"
#include "platform/TextFormat.h"

void Input::BeginFrame() {
    // Saved first, since the edges below compare the two frames.
    previous_ = current_;
    if (replaying_) {
        // Past the end of a recording the devices are idle.
        current_ = replayIndex_ < replay_.size() ? replay_[replayIndex_++] : InputState{};
    } else {
        current_ = next_;
        // Edges are one frame long; held states persist until the producer changes them.
        next_.pointerPressed = next_.pointerReleased = false;
        next_.submitPressed = next_.cancelPressed = false;
        next_.leftGame = next_.returnedToGame = false;
        next_.reviewAnswer = 0;
        next_.wheel = 0;
    }
    // Taken after the choice above, so a replay can itself be recorded.
    if (recording) recorded.push_back(current_);
    // The pressed flag catches a press and release within one frame, where held never shows; the
    // comparison catches input that sets only held. Going by held alone, a button held for three
    // frames is down only in the first.
    pointerDown_ = current_.pointerPressed || (current_.pointerHeld && !previous_.pointerHeld);
    pointerUp_ = current_.pointerReleased || (!current_.pointerHeld && previous_.pointerHeld);
    submitDown_ = current_.submitPressed || (current_.submitHeld && !previous_.submitHeld);
    cancelDown_ = current_.cancelPressed || (current_.cancelHeld && !previous_.cancelHeld);
}

ZELVO_RESET_WITH(&Input::Reset);

void Input::Reset() {
    next_ = current_ = previous_ = InputState{};
    pointerDown_ = pointerUp_ = submitDown_ = cancelDown_ = false;
    replay_.clear();
    replayIndex_ = 0;
    replaying_ = false;
    recording = false;
    recorded.clear();
}

void Input::StartReplay(std::vector<InputState> frames) {
    replay_ = std::move(frames);
    replayIndex_ = 0;
    replaying_ = true;
}

bool Input::GetButton(std::string_view name) {
    if (name == "Submit") return current_.submitHeld;
    if (name == "Cancel") return current_.cancelHeld;
    return false;
}

bool Input::GetButtonDown(std::string_view name) {
    if (name == "Submit") return submitDown_;
    if (name == "Cancel") return cancelDown_;
    return false;
}

float Input::GetAxis(std::string_view name) { return name == "Horizontal" ? current_.horizontal : 0.0f; }

std::string InputState::Serialize() const {
    // Floats as hex so that a replay is bit-exact.
    char buf[160];
    // A pointer held at 512, 384 on a 1280 by 720 screen, with all else idle, can read 100 0x1p+9
    // 0x1.8p+8 0000 0x0p+0 1280 720.
    std::snprintf(buf, sizeof buf, "%d%d%d %a %a %d%d%d%d %a %d %d", pointerHeld, pointerPressed, pointerReleased,
                  static_cast<double>(pointerPosition.x), static_cast<double>(pointerPosition.y), submitHeld,
                  cancelHeld, submitPressed, cancelPressed, static_cast<double>(horizontal), screenWidth,
                  screenHeight);
    std::string line = buf;
    // Rare events follow as named tokens, so older recordings still read.
    if (leftGame) line += " left";
    if (returnedToGame) line += " back";
    if (reviewAnswer != 0) line += " review=" + std::to_string(reviewAnswer);
    if (wheel != 0) {
        char w[48];
        std::snprintf(w, sizeof w, " wheel=%a", static_cast<double>(wheel));
        line += w;
    }
    return line;
}

// Writes into out as it goes, so a false return can leave it partly filled. The optional tokens
// only set what they name, so out should start as a fresh InputState.
bool InputState::Parse(std::string_view line, InputState& out) {
    std::istringstream in{std::string(line)};
    // Coordinates are read as text because stof understands the hex form, which stream extraction
    // does not reliably accept.
    std::string flags, buttons, px, py, h;
    if (!(in >> flags >> px >> py >> buttons >> h >> out.screenWidth >> out.screenHeight)) return false;
    if (flags.size() != 3 || buttons.size() != 4) return false;
    out.pointerHeld = flags[0] == '1';
    out.pointerPressed = flags[1] == '1';
    out.pointerReleased = flags[2] == '1';
    out.submitHeld = buttons[0] == '1';
    out.cancelHeld = buttons[1] == '1';
    out.submitPressed = buttons[2] == '1';
    out.cancelPressed = buttons[3] == '1';
    try {
        out.pointerPosition.x = std::stof(px);
        out.pointerPosition.y = std::stof(py);
        out.horizontal = std::stof(h);
    } catch (...) {
        return false;
    }
    // Only what a device can report: the UI turns these into pixels and the cars into steering.
    const auto sane = [](float v, float limit) { return std::isfinite(v) && std::abs(v) <= limit; };
    // The finite test also refuses nan and inf, which stof accepts.
    if (!sane(out.pointerPosition.x, 1e6f) || !sane(out.pointerPosition.y, 1e6f) || !sane(out.horizontal, 1)) return false;
    if (out.screenWidth < 1 || out.screenHeight < 1 || out.screenWidth > 16384 || out.screenHeight > 16384) return false;
    std::string token;
    // An unknown token refuses the whole line. The offsets 7 and 6 below skip the names with their
    // equals signs, so review=-1 gives -1.
    while (in >> token) {
        if (token == "left") out.leftGame = true;
        else if (token == "back") out.returnedToGame = true;
        else if (token.starts_with("review=")) {
            const auto answer = TryParseInt(token.substr(7));
            if (!answer || *answer < -1 || *answer > 5) return false;
            out.reviewAnswer = *answer;
        } else if (token.starts_with("wheel=")) {
            try {
                out.wheel = std::stof(token.substr(6));
            } catch (...) {
                return false;
            }
            if (!sane(out.wheel, 1e4f)) return false;
        } else return false;
    }
    return true;
}
