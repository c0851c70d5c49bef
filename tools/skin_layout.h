// skin_layout.h: the sizes of the creature skins and first-person textures
// and the texture rectangles their meshes sample (u from left to right, v from
// bottom to top, as the meshes use them after the image is loaded flipped).
// Every rectangle edge falls on a texel edge at these sizes, so nearest
// sampling never bleeds one face into another. Shared by the skin generator
// and the test that checks its files; constant data, any thread.
#pragma once

#include <vector>

namespace skin_layout {

struct UvRect {
    float left, right, bottom, top;
};

struct Skin {
    const char* file;  // under images/entities
    int width, height;
    std::vector<UvRect> rects;
};

// Green mob and turret: front, back, and the four other faces.
constexpr UvRect CUBE_FRONT{0.0f, 1.0f, 2 / 3.0f, 1.0f};
constexpr UvRect CUBE_BACK{0.0f, 1.0f, 1 / 3.0f, 2 / 3.0f};
constexpr UvRect CUBE_REST{0.0f, 1.0f, 0.0f, 1 / 3.0f};

constexpr UvRect BROWN_FRONT{0.0f, 1.0f, 1 / 3.0f, 1 / 2.0f};
constexpr UvRect BROWN_SIDES{0.0f, 1.0f, 1 / 2.0f, 2 / 3.0f};
constexpr UvRect BROWN_TOP{0.0f, 1.0f, 2 / 3.0f, 1.0f};
constexpr UvRect BROWN_BOTTOM{0.0f, 1.0f, 0.0f, 1 / 3.0f};

constexpr UvRect BLUE_LEG{0.0f, 1 / 4.0f, 0.0f, 0.3f};
constexpr UvRect BLUE_FRONT{0.0f, 1 / 2.0f, 0.3f, 1.0f};
constexpr UvRect BLUE_BACK{1 / 2.0f, 1.0f, 0.0f, 2 / 3.0f};
constexpr UvRect BLUE_SIDE{1 / 2.0f, 3 / 4.0f, 0.0f, 2 / 3.0f};
constexpr UvRect BLUE_ENDS{1 / 2.0f, 1.0f, 0.0f, 4 / 27.0f};

constexpr UvRect GIRAFFE_LEG{1 / 2.0f, 5 / 8.0f, 7 / 25.0f, 3 / 5.0f};
constexpr UvRect GIRAFFE_HOOF{1 / 2.0f, 5 / 8.0f, 7 / 25.0f, 8 / 25.0f};
constexpr UvRect GIRAFFE_NECK_FRONT{5 / 8.0f, 1.0f, 0.0f, 1.0f};
constexpr UvRect GIRAFFE_NECK{5 / 8.0f, 1.0f, 0.0f, 47 / 50.0f};
constexpr UvRect GIRAFFE_BODY_ENDS{0.0f, 1 / 2.0f, 7 / 25.0f, 2 / 5.0f};
constexpr UvRect GIRAFFE_BODY_SIDES{0.0f, 5 / 8.0f, 4 / 25.0f, 7 / 25.0f};
constexpr UvRect GIRAFFE_BODY_TOP{0.0f, 5 / 8.0f, 0.0f, 4 / 25.0f};

constexpr UvRect ASTRONAUT_CHEST{1 / 3.0f, 2 / 3.0f, 0.0f, 3 / 7.0f};
constexpr UvRect ASTRONAUT_BODY{2 / 3.0f, 1.0f, 0.0f, 3 / 7.0f};
constexpr UvRect ASTRONAUT_LIMB{19 / 24.0f, 7 / 8.0f, 1 / 4.0f, 11 / 28.0f};
constexpr UvRect ASTRONAUT_PACK{0.0f, 1 / 3.0f, 0.0f, 3 / 7.0f};
constexpr UvRect ASTRONAUT_PACK_SIDE{0.0f, 1 / 6.0f, 0.0f, 3 / 7.0f};
constexpr UvRect ASTRONAUT_PACK_END{0.0f, 1 / 12.0f, 0.0f, 3 / 14.0f};
constexpr UvRect ASTRONAUT_MUZZLE{0.0f, 1 / 6.0f, 5 / 7.0f, 6 / 7.0f};
constexpr UvRect ASTRONAUT_GRIP{0.0f, 1 / 24.0f, 3 / 4.0f, 11 / 14.0f};
constexpr UvRect ASTRONAUT_GUN_SIDE{1 / 24.0f, 1 / 12.0f, 3 / 4.0f, 11 / 14.0f};
constexpr UvRect ASTRONAUT_VISOR{1 / 3.0f, 2 / 3.0f, 3 / 7.0f, 5 / 7.0f};
constexpr UvRect ASTRONAUT_HEAD_LEFT{0.0f, 1 / 3.0f, 3 / 7.0f, 5 / 7.0f};   // the -X side
constexpr UvRect ASTRONAUT_HEAD_RIGHT{2 / 3.0f, 1.0f, 3 / 7.0f, 5 / 7.0f};  // the +X side
constexpr UvRect ASTRONAUT_HEAD_TOP{1 / 3.0f, 2 / 3.0f, 5 / 7.0f, 1.0f};
constexpr UvRect ASTRONAUT_HEAD_BACK{0.0f, 1 / 24.0f, 13 / 28.0f, 1 / 2.0f};

// First person: the arm's inner side and top; the drill's housing and bit;
// the pistol's side, top and back, and its slide; the slug's sides and ends.
constexpr UvRect ARM_SIDE{0.0f, 0.5f, 0.0f, 1.0f};
constexpr UvRect ARM_TOP{0.5f, 1.0f, 0.0f, 1.0f};
constexpr UvRect DRILL_HOUSING{0.0f, 1.0f, 0.0f, 0.25f};
constexpr UvRect DRILL_BIT{0.0f, 1.0f, 0.25f, 1.0f};
constexpr UvRect PISTOL_SIDE{0.0f, 0.375f, 0.0f, 0.25f};
constexpr UvRect PISTOL_TOP{0.0f, 0.125f, 0.0f, 0.75f};
constexpr UvRect PISTOL_BACK{0.0f, 0.125f, 0.0f, 0.25f};
constexpr UvRect PISTOL_SLIDE{0.5f, 1.0f, 0.0f, 1.0f};
constexpr UvRect SLUG_SIDE{0.0f, 1.0f, 0.0f, 1.0f};
constexpr UvRect SLUG_END{0.0f, 1.0f, 0.0f, 0.3f};

inline const std::vector<Skin>& Skins() {
    static const std::vector<Skin> SKINS = {
        {"green_mob.png", 64, 192, {CUBE_FRONT, CUBE_BACK, CUBE_REST}},
        {"turret.png", 64, 192, {CUBE_FRONT, CUBE_BACK, CUBE_REST}},
        {"brown_mob.png", 64, 192, {BROWN_FRONT, BROWN_SIDES, BROWN_TOP, BROWN_BOTTOM}},
        {"blue_mob.png", 192, 270, {BLUE_LEG, BLUE_FRONT, BLUE_BACK, BLUE_SIDE, BLUE_ENDS}},
        {"giraffe.png", 128, 400,
         {GIRAFFE_LEG, GIRAFFE_HOOF, GIRAFFE_NECK_FRONT, GIRAFFE_NECK, GIRAFFE_BODY_ENDS, GIRAFFE_BODY_SIDES, GIRAFFE_BODY_TOP}},
        {"astronaut.png", 192, 224,
         {ASTRONAUT_CHEST, ASTRONAUT_BODY, ASTRONAUT_LIMB, ASTRONAUT_PACK, ASTRONAUT_PACK_SIDE, ASTRONAUT_PACK_END,
          ASTRONAUT_MUZZLE, ASTRONAUT_GRIP, ASTRONAUT_GUN_SIDE, ASTRONAUT_VISOR, ASTRONAUT_HEAD_LEFT, ASTRONAUT_HEAD_RIGHT,
          ASTRONAUT_HEAD_TOP, ASTRONAUT_HEAD_BACK}},
        {"player_arm.png", 64, 96, {ARM_SIDE, ARM_TOP}},
        {"player_drill.png", 64, 512, {DRILL_HOUSING, DRILL_BIT}},
        {"player_pistol.png", 128, 64, {PISTOL_SIDE, PISTOL_TOP, PISTOL_BACK, PISTOL_SLIDE}},
        {"slug.png", 24, 80, {SLUG_SIDE, SLUG_END}},
    };
    return SKINS;
}

}  // namespace skin_layout
