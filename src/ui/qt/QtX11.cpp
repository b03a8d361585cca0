/*
 * Reads the window's WM_HINTS from the X server over Qt's xcb connection and, when its state hint
 * says iconic, writes the same nine words back with the state set to normal. xcb allocates the
 * reply with malloc, so the unique_ptr frees it with std::free; the change is flushed at once
 * rather than left queued on the connection.
 */
#include "ui/qt/QtX11.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ui::qt {

namespace {

// WM_HINTS: flags, input, initial_state, icon pixmap, icon window, icon x, icon y, icon mask,
// window group.
constexpr std::uint32_t kHintWords = 9;
constexpr std::uint32_t kStateHint = 1u << 1;
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;

}  // namespace

void ResetIconicStateHint(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || window.windowHandle() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintWords);
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (!reply || reply->format != 32 || reply->value_len != kHintWords) return;
  std::array<std::uint32_t, kHintWords> hints{};
  std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof hints);
  // Index 0 holds the flags and index 2 the initial state; nothing is written unless the flag
  // marks that state as set and it is iconic.
  if ((hints[0] & kStateHint) == 0 || hints[2] != kIconicState) return;
  hints[2] = kNormalState;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                      32, kHintWords, hints.data());
  xcb_flush(connection);
}

}  // namespace ui::qt
