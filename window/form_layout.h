#pragma once

namespace txrv::window {

// The window's designed look, which every toolkit's view reads: pixels of the client area.

// The controls, in creation (and stacking) order.
enum class Control { MonthLabel, Firm, Ledger, TheEnd, Statement, Go, MonthLimit };

// A control's place: left, top, width, height.
struct ControlBox {
    int left, top, width, height;
};

// Where a control stands and, for a combo, how many items its dropped-down list shows at first
// (0 for the label and the buttons).
struct ControlPlacement {
    Control control;
    ControlBox box;
    int visibleItems;
};

inline constexpr ControlPlacement kControlPlacements[] = {
    {Control::MonthLabel, {193, 53, 187, 22}, 0}, {Control::Firm, {10, 10, 130, 30}, 10},
    {Control::Ledger, {10, 50, 170, 30}, 10},     {Control::TheEnd, {300, 10, 150, 28}, 0},
    {Control::Statement, {10, 90, 440, 30}, 10},  {Control::Go, {190, 10, 100, 28}, 0},
    {Control::MonthLimit, {390, 50, 60, 30}, 12},
};

// The control's designed place and list length.
constexpr ControlPlacement DesignedPlacement(Control control) {
    for (const ControlPlacement& placement : kControlPlacements) {
        if (placement.control == control) return placement;
    }
    return {control, {}, 0};
}

// The window's size as it opens, at the top left corner of the screen.
inline constexpr int kDesignedWidth = 468;
inline constexpr int kDesignedHeight = 157;
// The client size once a remembered firm was found in the settings file.
inline constexpr int kRememberedFirmWidth = 495;
inline constexpr int kRememberedFirmHeight = 128;
// The height of a dropped-down list's items.
inline constexpr int kItemHeight = 22;
// How many items the firm, ledger and statement lists show once filled.
inline constexpr int kFilledVisibleItems = 30;

// The font: Courier New bold, this many pixels high.
inline constexpr const char* kFontFace = "Courier New";
inline constexpr int kFontPixels = 19;

// The message line under the designed controls: the whole last message, wrapped, read-only and
// selectable, which the caption may cut. It starts at kMessageLineTop and fills the client area
// below, less kMessageLineMargin on the left, the right and the bottom; the window opens (and
// is resized to a remembered firm) taller by kMessageLineGrowth, and the designed controls keep
// their places. Its font is the designed face, regular, kMessageFontPixels high: three lines
// show without scrolling.
inline constexpr int kMessageLineTop = 128;
inline constexpr int kMessageLineMargin = 10;
inline constexpr int kMessageLineHeight = 60;
inline constexpr int kMessageLineGrowth = kMessageLineHeight + kMessageLineMargin;
inline constexpr int kMessageFontPixels = 15;

}  // namespace txrv::window
