#pragma once
// The pointer of the X server a test shows its windows on, moved and pressed through XTEST as a
// user's hand would. Header only: the tests that use it link xcb-xtest themselves.

#include <QGuiApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

class XPointer {
public:
    XPointer() : c_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    void moveTo(QPoint at) { send(XCB_MOTION_NOTIFY, 0, at); }
    void press() { send(XCB_BUTTON_PRESS, 1); }
    void release() { send(XCB_BUTTON_RELEASE, 1); }
    // A quick click: the release follows the press at once, as a hand's does.
    void click() {
        send(XCB_BUTTON_PRESS, 1, {}, false);
        send(XCB_BUTTON_RELEASE, 1);
    }

    // Where the server has the window: its top-left corner on the root.
    QPoint placeOf(const QWidget* window) const {
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, xcb_window_t(window->winId()), root_, 0, 0), nullptr);
        const QPoint place = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
        free(reply);
        return place;
    }

private:
    void send(uint8_t type, uint8_t detail, QPoint at = {}, bool settle = true) {
        xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME,
                            type == XCB_MOTION_NOTIFY ? root_ : xcb_window_t(XCB_WINDOW_NONE), int16_t(at.x()),
                            int16_t(at.y()), 0);
        xcb_flush(c_);
        // The step reaches the program and the window manager before the next.
        if (settle)
            QTest::qWait(60);
    }
    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};
