// The controls storage reads and writes through the dialog port: the sliders, edits
// and check boxes config.inf is read into and saved from, the Save button, and the
// on-screen run log. Numbered as the resource script declares them; ui/ControlIds.h
// lists them with the window's other controls.
#pragma once

namespace torvik::ctl {

constexpr int kTimeoutLabel = 1020;
constexpr int kTimeoutSlider = 1021;
constexpr int kDaysLabel = 1023;
constexpr int kDaysSlider = 1024;
constexpr int kWebsiteEdit = 1025;
constexpr int kProgramEdit = 1026;
constexpr int kSave = 1027;
constexpr int kVideoCardCheck = 1028;
constexpr int kLog = 1029;
constexpr int kShowTimeCheck = 1041;
constexpr int kShowCardsCheck = 1052;
constexpr int kSoundCheck = 1055;

}  // namespace torvik::ctl
