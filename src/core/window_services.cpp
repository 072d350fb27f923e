/*
 * Shared window helpers that reach the user only through Ui. The warning box runs between two
 * calls of an optional hook, so a missing hook just skips those steps. Each centring has a pure
 * rectangle function and a Ui wrapper that reads the loaded window's bounds, computes the new
 * place and moves the window there.
 */
#include "core/window_services.h"

#include <algorithm>
#include <cmath>

namespace kv {

void FloatWindowsAsk(const FloatWindowsHook& floatWindows, bool topMost) {
  if (floatWindows) floatWindows(topMost);
}

void WarnMsgBox(Ui& ui, std::string_view text, const FloatWindowsHook& floatWindows) {
  // The floating windows leave the topmost band, then pending events run, then the modal box
  // shows; they return to the band only after OK.
  FloatWindowsAsk(floatWindows, false);
  ui.ProcessEvents();
  ui.MsgBox(text, vbOKOnly + vbExclamation, kMsgTitle);
  FloatWindowsAsk(floatWindows, true);
}

void ProgressMsgShow(Ui& ui, std::string_view caption, std::string_view text) {
  ui.SetWindowText(kBusyWindow, "", caption);
  ui.ShowModeless(kBusyWindow);
  ui.SetWindowText(kBusyWindow, "Label", text);
  ui.ProcessEvents();
}

WindowRect CenterFormRect(TextSize screen, WindowRect form) {
  form.left = screen.width / 2 - form.width / 2;
  form.top = screen.height / 2 - form.height / 2;
  return form;
}

WindowRect CenterFormIfNormalRect(TextSize screen, WindowRect form) {
  // Unlike CenterFormRect this halves the difference once: screen 1000 and form 303 give 349 there
  // but 697 / 2.0 = 348.5, which rounds to 348 here.
  form.left = static_cast<int>(std::nearbyint((screen.width - form.width) / 2.0));
  form.top = static_cast<int>(std::nearbyint((screen.height - form.height) / 2.0));
  return form;
}

WindowRect FitRectInArea(WindowRect window, WindowRect area) {
  // Sizes are clamped first so that the position bounds below keep low at most high, as std::clamp
  // needs; e.g. area 0..800 and window left 700 width 300 gives left 500.
  window.width = std::clamp(window.width, 0, std::max(area.width, 0));
  window.height = std::clamp(window.height, 0, std::max(area.height, 0));
  window.left = std::clamp(window.left, area.left, area.left + std::max(area.width, 0) - window.width);
  window.top = std::clamp(window.top, area.top, area.top + std::max(area.height, 0) - window.height);
  return window;
}

void CenterForm(Ui& ui, std::string_view windowName) {
  auto bounds = ui.WindowBounds(windowName);
  // A window with no bounds is left unmoved.
  if (!bounds) return;
  WindowRect r = CenterFormRect(ui.ScreenSize(), *bounds);
  ui.MoveWindow(windowName, r.left, r.top);
}

void CenterFormIfNormal(Ui& ui, std::string_view windowName) {
  auto bounds = ui.WindowBounds(windowName);
  if (!bounds || ui.GetWindowState(windowName) != WindowState::Normal) return;
  WindowRect r = CenterFormIfNormalRect(ui.ScreenSize(), *bounds);
  ui.MoveWindow(windowName, r.left, r.top);
}

void TouchEditForm(Ui& ui) { ui.TouchWindow(kEditWindow); }

}  // namespace kv
