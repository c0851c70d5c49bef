// Input: event sequences inside one or two frames and the per-frame state they
// leave behind; the cursor mapped into the interface canvas; where the
// interface sees the cursor as the frame loop captures and frees it over a
// window library that reports no motion onto the pixel it last warped to.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "cursor_capture.h"
#include "input.h"
#include "viewport.h"

namespace {

constexpr int KEY = GLFW_KEY_E;
constexpr int BUTTON = GLFW_MOUSE_BUTTON_RIGHT;

enum class Kind { KEY, BUTTON, CURSOR, SCROLL, CHAR, SET_CURSOR, NEW_FRAME };

struct Event {
    Kind kind;
    int code = 0;  // key, button, action or code point
    int action = 0;
    double x = 0.0;
    double y = 0.0;
};

Event Key(int action, int key = KEY) { return {Kind::KEY, key, action}; }
Event Button(int action, int button = BUTTON) { return {Kind::BUTTON, button, action}; }
Event Cursor(double x, double y) { return {Kind::CURSOR, 0, 0, x, y}; }
Event SetCursor(double x, double y) { return {Kind::SET_CURSOR, 0, 0, x, y}; }
Event Scroll(double y) { return {Kind::SCROLL, 0, 0, 0.0, y}; }
Event Char(unsigned int c) { return {Kind::CHAR, static_cast<int>(c)}; }
Event NewFrame() { return {Kind::NEW_FRAME}; }

struct Expected {
    ButtonState key;
    ButtonState button;
    glm::dvec2 delta{0.0};
    int scroll = 0;
    unsigned int last_char = 0;
};

struct Case {
    std::string name;
    std::vector<Event> events;
    Expected expected;
};

void Apply(const Event& e) {
    switch (e.kind) {
        case Kind::KEY: Input::KeyInputCallback(nullptr, e.code, 0, e.action, 0); break;
        case Kind::BUTTON: Input::MouseButtonCallback(nullptr, e.code, e.action, 0); break;
        case Kind::CURSOR: Input::MousePositionCallback(nullptr, e.x, e.y); break;
        case Kind::SCROLL: Input::MouseScrollCallback(nullptr, 0.0, e.y); break;
        case Kind::CHAR: Input::CharInputCallback(nullptr, static_cast<unsigned int>(e.code)); break;
        case Kind::SET_CURSOR: Input::SetMousePosition(e.x, e.y); break;
        case Kind::NEW_FRAME: Input::BeginFrame(); break;
    }
}

// Releases everything and starts a clean frame with the cursor at the origin.
void ResetInput() {
    for (int key = 0; key < Input::KEY_COUNT; ++key) Input::KeyInputCallback(nullptr, key, 0, GLFW_RELEASE, 0);
    for (int b = 0; b < Input::MOUSE_BUTTON_COUNT; ++b) Input::MouseButtonCallback(nullptr, b, GLFW_RELEASE, 0);
    Input::SetMousePosition(0.0, 0.0);
    Input::BeginFrame();
}

ButtonState KeyState(int key) {
    return {Input::IsKeyHeld(key), Input::IsKeyPressed(key), Input::IsKeyReleased(key)};
}

ButtonState ButtonStateOf(int button) {
    return {Input::IsMouseButtonHeld(button), Input::IsMouseButtonPressed(button),
            Input::IsMouseButtonReleased(button)};
}

std::string Describe(const ButtonState& s) {
    return "held=" + std::to_string(s.held) + " pressed=" + std::to_string(s.pressed) +
           " released=" + std::to_string(s.released);
}

class InputSequenceTest : public ::testing::TestWithParam<Case> {};

TEST_P(InputSequenceTest, LeavesTheExpectedFrameState) {
    ResetInput();
    const Case& c = GetParam();
    for (const Event& e : c.events) Apply(e);
    EXPECT_EQ(Describe(KeyState(KEY)), Describe(c.expected.key));
    EXPECT_EQ(Describe(ButtonStateOf(BUTTON)), Describe(c.expected.button));
    EXPECT_DOUBLE_EQ(Input::GetMouseDelta().x, c.expected.delta.x);
    EXPECT_DOUBLE_EQ(Input::GetMouseDelta().y, c.expected.delta.y);
    EXPECT_EQ(Input::GetMouseScroll(), c.expected.scroll);
    EXPECT_EQ(Input::GetLastCharInput(), c.expected.last_char);
}

const ButtonState UP{false, false, false};
const ButtonState WENT_DOWN{true, true, false};
const ButtonState DOWN{true, false, false};
const ButtonState WENT_UP{false, false, true};
const ButtonState TAPPED{false, true, true};

INSTANTIATE_TEST_SUITE_P(
    InputEvents, InputSequenceTest,
    ::testing::Values(
        Case{"Press", {Key(GLFW_PRESS)}, {WENT_DOWN}},
        Case{"PressAndReleaseInOneFrame", {Key(GLFW_PRESS), Key(GLFW_RELEASE)}, {TAPPED}},
        Case{"HeldIntoTheNextFrame", {Key(GLFW_PRESS), NewFrame()}, {DOWN}},
        Case{"RepeatDoesNotPressAgain", {Key(GLFW_PRESS), NewFrame(), Key(GLFW_REPEAT), Key(GLFW_REPEAT)}, {DOWN}},
        Case{"SecondPressWhileHeld", {Key(GLFW_PRESS), NewFrame(), Key(GLFW_PRESS)}, {DOWN}},
        Case{"ReleaseNextFrame", {Key(GLFW_PRESS), NewFrame(), Key(GLFW_RELEASE)}, {WENT_UP}},
        Case{"ReleaseSeenForOneFrame", {Key(GLFW_PRESS), Key(GLFW_RELEASE), NewFrame()}, {UP}},
        Case{"UnnamedAndOutOfRangeKeysIgnored",
             {Key(GLFW_PRESS, GLFW_KEY_UNKNOWN), Key(GLFW_PRESS, Input::KEY_COUNT), Key(GLFW_PRESS, 100000)},
             {UP}},
        Case{"MouseTap", {Button(GLFW_PRESS), Button(GLFW_RELEASE)}, {UP, TAPPED}},
        Case{"MouseSecondPressWhileHeld", {Button(GLFW_PRESS), NewFrame(), Button(GLFW_PRESS)}, {UP, DOWN}},
        Case{"OutOfRangeButtonsIgnored",
             {Button(GLFW_PRESS, -1), Button(GLFW_PRESS, Input::MOUSE_BUTTON_COUNT)},
             {UP, UP}},
        Case{"TwoCursorEventsSumWithYUp", {Cursor(10.0, 20.0), Cursor(15.0, 30.0)}, {UP, UP, {15.0, -30.0}}},
        Case{"CursorTenPixelsDown", {SetCursor(50.0, 50.0), Cursor(50.0, 60.0)}, {UP, UP, {0.0, -10.0}}},
        Case{"CursorAfterSetPositionGivesTrueMovement",
             {SetCursor(800.0, 600.0), Cursor(803.0, 598.0)},
             {UP, UP, {3.0, 2.0}}},
        Case{"DeltaClearedByNewFrame", {Cursor(40.0, 40.0), NewFrame()}, {}},
        Case{"ScrollTruncatesUp", {Scroll(1.7)}, {UP, UP, {}, 1}},
        Case{"ScrollTruncatesTowardZero", {Scroll(-0.5)}, {}},
        Case{"ScrollStepsAddUp", {Scroll(1.0), Scroll(1.0), Scroll(1.0)}, {UP, UP, {}, 3}},
        Case{"OpposedScrollStepsCancel", {Scroll(3.0), Scroll(-2.9)}, {}},
        Case{"ScrollClearedByNewFrame", {Scroll(2.0), NewFrame()}, {}},
        Case{"LastCharWins", {Char('a'), Char(0x263A)}, {UP, UP, {}, 0, 0x263A}},
        Case{"CharClearedByNewFrame", {Char('a'), NewFrame()}, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(InputVirtualMouse, MapsWindowPixelsToTheCanvas) {
    ResetInput();
    Viewport::SetDimensions(960, 540);
    // The interface's canvas-to-window transform at 960 x 540: half scale.
    const glm::mat4 to_window = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 1.0f));
    struct Probe {
        glm::dvec2 window;
        glm::dvec2 canvas;
    };
    const Probe probes[] = {
        {{0.0, 0.0}, {0.0, 1080.0}},    // top-left corner of the window
        {{480.0, 270.0}, {960.0, 540.0}},
        {{960.0, 540.0}, {1920.0, 0.0}},  // bottom-right corner
    };
    for (const Probe& p : probes) {
        Input::SetMousePosition(p.window.x, p.window.y);
        const glm::dvec2 canvas = Input::GetVirtualMousePosition(to_window);
        EXPECT_NEAR(canvas.x, p.canvas.x, 1e-3) << p.window.x << "," << p.window.y;
        EXPECT_NEAR(canvas.y, p.canvas.y, 1e-3) << p.window.x << "," << p.window.y;
    }
}

// The window library's cursor as it behaves on X11. Capturing reads where
// the pointer is, warps it to the window's centre and lets raw motion move an
// unbounded position from where it was; freeing warps the pointer back there
// and reports nothing. No motion onto the pixel of the last warp is reported.
class StandInWindow final : public CursorWindow {
public:
    void SetCursorCaptured(bool captured) override {
        captured_ = captured;
        if (captured) {
            unbounded_ = restore_ = pointer_;
            pointer_ = warped_ = CENTRE;
        } else {
            pointer_ = warped_ = restore_;
        }
    }
    glm::dvec2 GetCursorPosition() const override { return captured_ ? unbounded_ : pointer_; }

    // The user moves the pointer; while captured, by raw motion.
    void Move(glm::dvec2 to) {
        pointer_ = to;
        if (to != warped_) Input::MousePositionCallback(nullptr, to.x, to.y);
    }
    void Look(glm::dvec2 by) {
        unbounded_ += by;
        Input::MousePositionCallback(nullptr, unbounded_.x, unbounded_.y);
    }

private:
    static constexpr glm::dvec2 CENTRE{480.0, 270.0};
    bool captured_ = false;
    glm::dvec2 pointer_{0.0}, unbounded_{0.0}, restore_{0.0}, warped_{CENTRE};
};

// One motion of the pointer: to a window pixel while free, by raw motion
// while captured.
struct Motion {
    bool look;
    glm::dvec2 v;
};
Motion MoveTo(double x, double y) { return {false, {x, y}}; }
Motion LookBy(double x, double y) { return {true, {x, y}}; }

// A frame as the loop runs it: the one-frame state cleared, the motions
// polled, the free cursor followed; then the screens may capture or free it.
struct CursorFrame {
    std::vector<Motion> motions;
    std::optional<bool> capture;
};
constexpr bool CAPTURE = true;
constexpr bool FREE = false;

struct CursorCase {
    std::string name;
    std::vector<CursorFrame> frames;
    glm::dvec2 position;  // where the interface sees the cursor in the last frame
    glm::dvec2 delta;     // and the motion of that frame
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

std::string Describe(glm::dvec2 v) { return std::to_string(v.x) + ", " + std::to_string(v.y); }

class CursorCaptureTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorCaptureTest, InterfaceSeesThePointerAndTheViewMovesOnlyByLooking) {
    ResetInput();
    StandInWindow window;
    CursorCapture cursor(window);
    for (const CursorFrame& frame : GetParam().frames) {
        Input::BeginFrame();
        for (const Motion& m : frame.motions) m.look ? window.Look(m.v) : window.Move(m.v);
        cursor.FollowFreeCursor();
        if (frame.capture) cursor.SetCaptured(*frame.capture);
    }
    EXPECT_EQ(Describe(Input::GetMousePosition()), Describe(GetParam().position));
    EXPECT_EQ(Describe(Input::GetMouseDelta()), Describe(GetParam().delta));
}

// Moon A's button, where the pointer was when play began, and Save & Quit.
constexpr double AX = 502.0, AY = 162.0, SX = 480.0, SY = 360.0;

INSTANTIATE_TEST_SUITE_P(
    CursorCapture, CursorCaptureTest,
    ::testing::Values(
        CursorCase{"FreeMotionCountsOnce", {{{MoveTo(100, 100)}}, {{MoveTo(110, 90), MoveTo(130, 95)}}},
                   {130, 95}, {30, 5}},
        CursorCase{"CaptureMakesNoMotion", {{{MoveTo(AX, AY)}, CAPTURE}, {}}, {AX, AY}, {0, 0}},
        CursorCase{"LookingMovesByTheRawMotion", {{{MoveTo(AX, AY)}, CAPTURE}, {{LookBy(3, -2)}}},
                   {AX + 3, AY - 2}, {3, 2}},
        CursorCase{"FreeingShowsThePointerWhereItWentBack",
                   {{{MoveTo(AX, AY)}, CAPTURE}, {{LookBy(40, 10)}, FREE}, {}}, {AX, AY}, {0, 0}},
        CursorCase{"JumpBackOntoWherePlayBeganIsSeen",
                   {{{MoveTo(AX, AY)}, CAPTURE}, {{LookBy(40, 10)}, FREE}, {}, {{MoveTo(SX, SY)}}, {{MoveTo(AX, AY)}}},
                   {AX, AY}, {AX - SX, SY - AY}}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return info.param.name; });

}  // namespace
