#include "foreground.h"

#include <QByteArray>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <vector>

#ifdef OMBRIX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace platform::foreground {

namespace {

class NullDesktop : public Desktop {
public:
    WindowHandle foregroundWindow() override { return 0; }
    bool hasCaption(WindowHandle) override { return false; }
    QString windowText(WindowHandle) override { return {}; }
    bool setWindowText(WindowHandle, const QString&) override { return false; }
};

#ifdef OMBRIX_HAVE_XCB

class X11Desktop : public Desktop {
public:
    // Takes over `connection` when `owned` (closes it at the end).
    X11Desktop(xcb_connection_t* connection, bool owned) : c_(connection), owned_(owned) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        netWmName_ = atom("_NET_WM_NAME");
        utf8String_ = atom("UTF8_STRING");
        motifHints_ = atom("_MOTIF_WM_HINTS");
        windowType_ = atom("_NET_WM_WINDOW_TYPE");
        for (const char* name :
             {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_SPLASH",
              "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_NOTIFICATION"})
            captionlessTypes_.push_back(atom(name));
    }
    ~X11Desktop() override {
        if (owned_)
            xcb_disconnect(c_);
    }

    WindowHandle foregroundWindow() override {
        const QByteArray v = property(root_, activeWindow_, XCB_ATOM_WINDOW, 1);
        if (v.size() < 4)
            return 0;
        return *reinterpret_cast<const quint32*>(v.constData());
    }

    bool hasCaption(WindowHandle window) override {
        if (!window || !exists(window))
            return false;
        const QByteArray hints = property(window, motifHints_, XCB_ATOM_ANY, 5);
        if (hints.size() >= 12) {
            const auto* h = reinterpret_cast<const quint32*>(hints.constData());
            const quint32 decorationsFlag = 0x2, all = 0x1, title = 0x8;
            if ((h[0] & decorationsFlag) && !(h[2] & (all | title)))
                return false;
        }
        const QByteArray types = property(window, windowType_, XCB_ATOM_ATOM, 16);
        const auto* t = reinterpret_cast<const quint32*>(types.constData());
        for (qsizetype i = 0; i < types.size() / 4; ++i)
            for (xcb_atom_t captionless : captionlessTypes_)
                if (t[i] == captionless)
                    return false;
        return true;
    }

    QString windowText(WindowHandle window) override {
        if (!window)
            return {};
        xcb_atom_t type = XCB_ATOM_NONE;
        const QByteArray utf8 = property(window, netWmName_, utf8String_, 4096, &type);
        if (type == utf8String_)
            return QString::fromUtf8(utf8);
        const QByteArray name = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 4096, &type);
        return type == utf8String_ ? QString::fromUtf8(name) : QString::fromLatin1(name);
    }

    bool setWindowText(WindowHandle window, const QString& text) override {
        if (!window)
            return false;
        const auto id = static_cast<xcb_window_t>(window);
        const QByteArray utf8 = text.toUtf8();
        bool ok = change(id, netWmName_, utf8String_, utf8);
        // WM_NAME as Latin-1 where it fits, as most clients do; UTF-8 otherwise.
        const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x100; });
        ok = change(id, XCB_ATOM_WM_NAME, latin1 ? xcb_atom_t(XCB_ATOM_STRING) : utf8String_,
                    latin1 ? text.toLatin1() : utf8) &&
             ok;
        xcb_flush(c_);
        return ok;
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    bool exists(WindowHandle window) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
            c_, xcb_get_window_attributes(c_, static_cast<xcb_window_t>(window)), &error);
        const bool ok = r != nullptr;
        free(r);
        free(error);
        return ok;
    }

    // The value of a property in 32-bit units (at most `longs`); empty when absent or on error.
    QByteArray property(WindowHandle window, xcb_atom_t name, xcb_atom_t type, uint32_t longs,
                        xcb_atom_t* actualType = nullptr) {
        if (name == XCB_ATOM_NONE)
            return {};
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, static_cast<xcb_window_t>(window), name, type, 0, longs), &error);
        QByteArray value;
        if (r) {
            if (actualType)
                *actualType = r->type;
            const int bytes = xcb_get_property_value_length(r);
            if (bytes > 0)
                value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), bytes);
        }
        free(r);
        free(error);
        return value;
    }

    bool change(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const QByteArray& value) {
        if (name == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
            return false;
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_change_property_checked(c_, XCB_PROP_MODE_REPLACE, window, name, type, 8,
                                                              static_cast<uint32_t>(value.size()), value.constData()));
        const bool ok = error == nullptr;
        free(error);
        return ok;
    }

    xcb_connection_t* c_;
    bool owned_;
    xcb_window_t root_ = 0;
    xcb_atom_t activeWindow_ = 0, netWmName_ = 0, utf8String_ = 0, motifHints_ = 0, windowType_ = 0;
    std::vector<xcb_atom_t> captionlessTypes_;
};

std::unique_ptr<Desktop> sessionDesktop() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11Desktop>(x11->connection(), false);
}

#else

std::unique_ptr<Desktop> sessionDesktop() {
    return nullptr;
}

#endif

Desktop* installed = nullptr;

} // namespace

Desktop& desktop() {
    if (installed)
        return *installed;
    static NullDesktop none;
    static std::unique_ptr<Desktop> session = sessionDesktop();
    return session ? *session : none;
}

void setDesktop(Desktop* desktop) {
    installed = desktop;
}

std::unique_ptr<Desktop> connectX11Desktop(const QString& display) {
#ifdef OMBRIX_HAVE_XCB
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    return std::make_unique<X11Desktop>(c, true);
#else
    Q_UNUSED(display);
    return nullptr;
#endif
}

} // namespace platform::foreground
