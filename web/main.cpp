// The page's program: the game of the desktop's window on the page's canvas, paced by its animation frames. The
// page's script (web/page.js) fetches what the address names, restores the saved files from the browser's
// storage and passes the rest as arguments; what the game reports goes back to it through Module.powderPage.
#include "web/BrowserGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::unique_ptr<powder::BrowserGame> game;
double lastFrame = 0;
bool firstFrameShown = false;
std::string answer;

EM_JS(void, PageError, (const char* text), { Module.powderPage.error(UTF8ToString(text)); });
EM_JS(void, PageFirstFrame, (), { Module.powderPage.firstFrame(); });

void Tick() {
    const double now = emscripten_get_now();
    // A hidden page gets no frames: the first one after it counts from when frames come again. A stalled frame
    // (a busy phone, a page in the background) counts as a tenth of a second at most: the game slows down rather
    // than jumping, and a tap whose press and release fall on either side of the stall stays a click.
    const double seconds = lastFrame == 0 ? 1.0 / 60.0 : std::clamp((now - lastFrame) / 1000.0, 0.0, 0.1);
    lastFrame = now;
    game->Frame(static_cast<float>(seconds));
    if (!firstFrameShown) {
        firstFrameShown = true;
        PageFirstFrame();
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (game) {
        game->SetVisible(event->hidden == 0);
    }
    lastFrame = 0;
    return EM_FALSE;
}

} // namespace

extern "C" {

/// The game's state as JSON (`BrowserGame::Status`).
EMSCRIPTEN_KEEPALIVE const char* powder_status() {
    answer = game ? game->Status() : "{\"ok\": false}";
    return answer.c_str();
}

/// Where a world point is on the page, as "[x, y]" in CSS pixels from the top left.
EMSCRIPTEN_KEEPALIVE const char* powder_world_to_page(float x, float y, float z) {
    const powder::Vector2 page = game ? game->WorldToPage({x, y, z}) : powder::Vector2();
    char text[64];
    std::snprintf(text, sizeof text, "[%.3f, %.3f]", page.x, page.y);
    answer = text;
    return answer.c_str();
}

/// Where the middle of the screens' named button is on the page, as "[x, y]"; "null" when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* powder_button(const char* name) {
    const std::optional<powder::Vector2> at = game ? game->ButtonOnPage(name) : std::nullopt;
    if (!at) {
        answer = "null";
        return answer.c_str();
    }
    char text[64];
    std::snprintf(text, sizeof text, "[%.3f, %.3f]", at->x, at->y);
    answer = text;
    return answer.c_str();
}

/// The level's detonator in the world, as "[x, y, z]"; "null" before the level is built.
EMSCRIPTEN_KEEPALIVE const char* powder_detonator() {
    powder::Vector3 at;
    if (!game || !game->DetonatorPosition(at)) {
        answer = "null";
        return answer.c_str();
    }
    char text[96];
    std::snprintf(text, sizeof text, "[%.6g, %.6g, %.6g]", at.x, at.y, at.z);
    answer = text;
    return answer.c_str();
}
}

int main(int argc, char** argv) {
    // Where the page's script put the bundled data, the font and the saved files.
    setenv("POWDER_ASSETS", "/assets", 0);
    setenv("POWDER_FONT", "/fonts/DejaVuSans.ttf", 0);
    setenv("XDG_DATA_HOME", "/save", 0);
    // The player's analytics log beside it ("/save/state/powder/analytics.jsonl"), kept in the browser's storage.
    setenv("XDG_STATE_HOME", "/save/state", 0);
    // Files of the bundled data are named as inside it ("levels/trail.json"), as `powder play` is given them in
    // the source tree.
    if (chdir("/assets") != 0) {
        PageError("the bundled data is missing from the page's module");
        return 1;
    }
    powder::BrowserOptions options;
    const std::string problem = powder::ParseBrowserArguments(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!problem.empty()) {
        PageError(problem.c_str());
        return 1;
    }
    game = std::make_unique<powder::BrowserGame>(options);
    if (!game->Ok()) {
        PageError(game->Error().c_str());
        return 1;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // Frames drawn follow the page's animation frames; undrawn ones (a replay checked for its hashes) run one
    // after another, each a task of its own so that the page stays responsive.
    emscripten_set_main_loop(Tick, game->Draws() ? 0 : 1000, EM_FALSE);
    return 0;
}
