// ui_debug_menu.cpp: see ui_debug_menu.h. Main thread only.
#include "ui_debug_menu.h"

#include <cinttypes>
#include <cstdio>
#include <limits>

int32_t FramesPerSecond(double delta_time) {
    // The negated test also catches NaN, which a plain `<= 0` check would let through; a 0.004 s
    // frame gives 250.
    if (!(delta_time > 0.0)) return 0;
    const double fps = 1.0 / delta_time;
    // The comparison is done in double before the cast, because converting a value beyond
    // int32_t's range is undefined; a 1e-12 s frame returns the maximum.
    if (fps >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(fps);
}

std::string DebugText(const DebugInfo& info) {
    char text[256];
    // snprintf stops at the 256-byte buffer, so overlong output is cut short rather than
    // overrunning it.
    std::snprintf(text, sizeof text, "Dustreach 1.0.0\nFPS: %d\nPosition: (%.3f, %.3f, %.3f)\nSeed: %" PRIu64,
                  info.fps, static_cast<double>(info.player_pos.x), static_cast<double>(info.player_pos.y),
                  static_cast<double>(info.player_pos.z), info.seed);
    return text;
}

UIDebugMenu::UIDebugMenu() {
    debug_text_.SetFontSize(0.5f);
    debug_text_.SetColor(UI_WHITE);
    debug_text_.SetPosition({40, 1000});
}

void UIDebugMenu::Update(const DebugInfo& info) { debug_text_.SetText(DebugText(info)); }
