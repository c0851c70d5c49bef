// sky_faces.h: the file names of the six sky cube faces in the order of the
// cube map's face targets (+x, -x, +y, -y, +z, -z). Shared by the skybox, the
// sky generator and the tools and tests that read the faces; constant data.
#pragma once

#include <array>

inline constexpr std::array<const char*, 6> SKY_FACE_FILES = {
    "skybox_right.png", "skybox_left.png", "skybox_top.png",
    "skybox_bottom.png", "skybox_front.png", "skybox_back.png",
};
