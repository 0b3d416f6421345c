#pragma once
// An X server's atoms and its 32-bit list properties (client lists, window states), read over
// any connection, for the checks on a private display.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace testing_support::x11 {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The values of `window`'s `property` of `type` (windows, atoms), in the server's order; empty
// when it has none.
inline std::vector<uint32_t> values(xcb_connection_t* c, xcb_window_t window, const char* property, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(c, property), type, 0, 4096), nullptr);
    std::vector<uint32_t> result;
    if (reply && reply->format == 32) {
        const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        result.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return result;
}

} // namespace testing_support::x11
