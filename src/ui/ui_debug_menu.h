// ui_debug_menu.h: UIDebugMenu, the F3 overlay (version, frames per second,
// camera position, moon seed), and DebugInfo, the record the frame loop fills
// for it. Main thread only; the in-game root owns and draws it.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "ui.h"

struct DebugInfo {
    int32_t fps = 0;
    glm::vec3 player_pos{0.0f};
    glm::vec3 block_pos{0.0f};  // not shown
    uint64_t seed = 0;
};

// Whole frames per second for a frame of `delta_time` seconds; 0 for a frame
// of no length, and never beyond what an int holds.
int32_t FramesPerSecond(double delta_time);
// The overlay's four lines.
std::string DebugText(const DebugInfo& info);

class UIDebugMenu {
public:
    UIDebugMenu();
    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    void Update(const DebugInfo& info);
    const std::string& GetText() const { return debug_text_.GetText(); }
    void Render() { debug_text_.Render(); }

private:
    bool active_ = false;
    UIText debug_text_;
};
