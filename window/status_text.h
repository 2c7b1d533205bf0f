#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace txrv::window {

// The designed window caption, shown until the first status message.
inline constexpr const char* kDesignedCaption = "TXRV   Orvik-(Xervalo)";
// The application title: taskbar button and error-box caption.
inline constexpr const char* kApplicationTitle = "Orvik-XRV";

// The more significant half of the program's file version: major in the high
// 16 bits, minor in the low 16 bits (set once in the build).
std::uint32_t ExeFileVersion();

// major + minor * 0.1 in extended precision, with one decimal: 2.2 for 2.2.0.0, 0.0 for 0.
std::string FormatVersion(std::uint32_t fileVersion);

// The caption a status message gives: "   TXRV " + version + "   " + message.
std::string StatusCaption(std::string_view versionText, std::string_view message);

// The error box's text: the message, with a full stop appended when its last
// character comes after "." in code order.
std::string ErrorBoxMessage(std::string_view message);

}  // namespace txrv::window
