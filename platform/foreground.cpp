/*
 * Reads and sets the title of the foreground window through the Desktop interface. desktop() hands
 * out an installed Desktop first, else an X11Desktop over Qt's own xcb connection made on first
 * need, else a NullDesktop that finds no window; connectX11Desktop opens a separate, owned
 * connection to a named display. X11Desktop takes the active window from the root window, judges
 * its title bar from Motif hints and window types, and reads titles from _NET_WM_NAME or WM_NAME.
 * Titles it reads are remembered per window, so writing the same text back keeps it whole, while
 * any other text is cut by cutTitle.
 */
#include "foreground.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstring>
#include <vector>

#ifdef OMBRIX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace platform::foreground {

// Returns the longest prefix whose UTF-8 form fits kMaxTitleBytes, then steps back to a grapheme
// boundary, so a letter with its combining mark, or a surrogate pair, is kept or dropped as one.
QString cutTitle(const QString& text) {
    // A UTF-16 unit is at most 3 UTF-8 bytes (a pair is 4).
    if (text.size() * 3 <= kMaxTitleBytes)
        return text;
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < text.size()) {
        const char16_t u = text.at(end).unicode();
        const bool pair =
            QChar::isHighSurrogate(u) && end + 1 < text.size() && QChar::isLowSurrogate(text.at(end + 1).unicode());
        // UTF-8 length of each unit: "a" 1, "é" 2, "台" 3, a well-formed surrogate pair 4 for both
        // units together; a lone surrogate is counted as 3.
        const qsizetype length = pair ? 4 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        // The loop stops at the first character that would overflow, so with two bytes left a
        // 3-byte "台" ends the prefix even if an "a" after it would still fit.
        if (bytes + length > kMaxTitleBytes)
            break;
        bytes += length;
        end += pair ? 2 : 1;
    }
    // The quick check above only covers the 3-byte worst case; text that fits by its real byte
    // count is returned here unchanged.
    if (end == text.size())
        return text;
    // A few units past the cut are enough to tell whether it falls inside a character.
    const QString around = text.left(end + 8);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, around);
    graphemes.setPosition(end);
    // When the cut splits a grapheme, end moves back to its start; if that start is 0 (the allowed
    // bytes hold only part of one grapheme) the cut stays, so the title never becomes empty.
    if (!graphemes.isAtBoundary()) {
        const qsizetype previous = graphemes.toPreviousBoundary();
        if (previous > 0)
            end = previous;
    }
    return text.left(end);
}

namespace {

// Used when no X11 session can be reached: no foreground window, no caption, no text, and every
// write fails.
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
        // The first screen's root, on which the window manager publishes the active window.
        root_ = xcb_setup_roots_iterator(setup).data->root;
        activeWindow_ = atom("_NET_ACTIVE_WINDOW");
        netWmName_ = atom("_NET_WM_NAME");
        utf8String_ = atom("UTF8_STRING");
        motifHints_ = atom("_MOTIF_WM_HINTS");
        windowType_ = atom("_NET_WM_WINDOW_TYPE");
        // hasCaption treats a window of any of these types as having no title bar.
        for (const char* name :
             {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_SPLASH",
              "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_NOTIFICATION"})
            captionlessTypes_.push_back(atom(name));
    }
    // Only a connection opened by connectX11Desktop is closed here; Qt's own connection stays with
    // Qt.
    ~X11Desktop() override {
        if (owned_)
            xcb_disconnect(c_);
    }

    WindowHandle foregroundWindow() override {
        // One 32-bit window id; an absent property or an error yields fewer than 4 bytes and so 0,
        // meaning no window.
        const QByteArray v = property(root_, activeWindow_, XCB_ATOM_WINDOW, 1);
        if (v.size() < 4)
            return 0;
        return *reinterpret_cast<const quint32*>(v.constData());
    }

    bool hasCaption(WindowHandle window) override {
        // exists rejects an id whose window is gone, such as one closed after it was reported
        // active.
        if (!window || !exists(window))
            return false;
        const QByteArray hints = property(window, motifHints_, XCB_ATOM_ANY, 5);
        // The first three 32-bit fields are flags, functions and decorations; with the decorations
        // flag set and neither "all" nor "title" among the decorations, the window has no title
        // bar.
        if (hints.size() >= 12) {
            const auto* h = reinterpret_cast<const quint32*>(hints.constData());
            const quint32 decorationsFlag = 0x2, all = 0x1, title = 0x8;
            if ((h[0] & decorationsFlag) && !(h[2] & (all | title)))
                return false;
        }
        // Up to 16 type atoms are checked; a captionless type wins even when the Motif hints allow
        // a title.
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
        QString title;
        const QByteArray utf8 = wholeProperty(window, netWmName_, utf8String_, &type);
        // _NET_WM_NAME counts only when its actual type is UTF8_STRING; otherwise WM_NAME is read,
        // as UTF-8 when so typed and as Latin-1 otherwise.
        if (type == utf8String_) {
            title = QString::fromUtf8(utf8);
        } else {
            const QByteArray name = wholeProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, &type);
            title = type == utf8String_ ? QString::fromUtf8(name) : QString::fromLatin1(name);
        }
        ownTitles_.insert(window, title);
        return title;
    }

    bool setWindowText(WindowHandle window, const QString& wanted) override {
        if (!window)
            return false;
        const auto own = ownTitles_.constFind(window);
        // Writing back exactly the text last read for this window restores it whole, even past
        // kMaxTitleBytes, and forgets the entry; any other text is cut. So read, change, restore
        // leaves the first title intact.
        const bool giveBack = own != ownTitles_.cend() && *own == wanted;
        const QString text = giveBack ? wanted : cutTitle(wanted);
        if (giveBack)
            ownTitles_.erase(own);
        const auto id = static_cast<xcb_window_t>(window);
        const QByteArray utf8 = text.toUtf8();
        bool ok = change(id, netWmName_, utf8String_, utf8);
        // WM_NAME as Latin-1 where it fits, as most clients do; UTF-8 otherwise.
        const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x100; });
        // The change call comes first in the expression so WM_NAME is written even when
        // _NET_WM_NAME failed; the result is true only when both writes succeeded.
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

    // The whole value of a property, read in pieces; empty when absent or on error.
    QByteArray wholeProperty(WindowHandle window, xcb_atom_t name, xcb_atom_t type, xcb_atom_t* actualType) {
        // Pieces of 64 Ki 32-bit units, 256 KiB per request.
        constexpr uint32_t kPieceLongs = 64 * 1024;
        QByteArray value;
        for (uint32_t offset = 0;;) {
            xcb_generic_error_t* error = nullptr;
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, static_cast<xcb_window_t>(window), name, type, offset, kPieceLongs),
                &error);
            free(error);
            // An error part-way discards what was already read, so the caller gets an empty value.
            if (!r)
                return {};
            const int bytes = xcb_get_property_value_length(r);
            if (bytes > 0)
                value.append(static_cast<const char*>(xcb_get_property_value(r)), bytes);
            *actualType = r->type;
            // Stopping on an empty piece too keeps a reply with bytes_after but no data from
            // looping forever; the offset counts 32-bit units, hence bytes / 4.
            const bool more = r->bytes_after > 0 && bytes > 0;
            free(r);
            if (!more)
                return value;
            offset += static_cast<uint32_t>(bytes / 4);
        }
    }

    // The value of a property in 32-bit units (at most `longs`); empty when absent or on error.
    QByteArray property(WindowHandle window, xcb_atom_t name, xcb_atom_t type, uint32_t longs) {
        if (name == XCB_ATOM_NONE)
            return {};
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, static_cast<xcb_window_t>(window), name, type, 0, longs), &error);
        QByteArray value;
        if (r) {
            const int bytes = xcb_get_property_value_length(r);
            if (bytes > 0)
                value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), bytes);
        }
        free(r);
        free(error);
        return value;
    }

    // Sends the value in pieces that each fit the server's largest request.
    bool change(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const QByteArray& value) {
        if (name == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
            return false;
        constexpr qsizetype kRequestHeaderBytes = 32; // with the big-request length field
        // The maximum request length comes in 4-byte units: a server allowing 65535 units gives
        // 262140 - 32 = 262108 bytes per piece, under the 256 KiB cap.
        const qsizetype piece =
            std::min<qsizetype>(256 * 1024, qsizetype(xcb_get_maximum_request_length(c_)) * 4 - kRequestHeaderBytes);
        qsizetype at = 0;
        // As a do-while, an empty value still sends one REPLACE of length 0, clearing the
        // property; every later piece is appended.
        do {
            const qsizetype n = std::min(piece, value.size() - at);
            // A checked request with xcb_request_check waits for the server's answer, so a failure
            // stops at the piece that caused it.
            xcb_generic_error_t* error = xcb_request_check(
                c_, xcb_change_property_checked(c_, at == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND, window,
                                                name, type, 8, static_cast<uint32_t>(n), value.constData() + at));
            const bool failed = error != nullptr;
            free(error);
            if (failed)
                return false;
            at += n;
        } while (at < value.size());
        return true;
    }

    xcb_connection_t* c_;
    bool owned_;
    xcb_window_t root_ = 0;
    xcb_atom_t activeWindow_ = 0, netWmName_ = 0, utf8String_ = 0, motifHints_ = 0, windowType_ = 0;
    std::vector<xcb_atom_t> captionlessTypes_;
    QHash<WindowHandle, QString> ownTitles_; // as last read, to be given back whole
};

// Needs a running QGuiApplication on the xcb platform; the X11Desktop borrows Qt's connection and
// does not own it.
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

// An installed Desktop wins; otherwise the session desktop is made once, on the first call that
// gets here, and kept for the life of the program.
Desktop& desktop() {
    if (installed)
        return *installed;
    static NullDesktop none;
    static std::unique_ptr<Desktop> session = sessionDesktop();
    return session ? *session : none;
}

// nullptr returns to the session desktop or the NullDesktop.
void setDesktop(Desktop* desktop) {
    installed = desktop;
}

// Opens a connection of its own to `display`, closed with the returned object; nullptr without xcb
// support or when the connection fails.
std::unique_ptr<Desktop> connectX11Desktop(const QString& display) {
#ifdef OMBRIX_HAVE_XCB
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // freed with xcb_disconnect.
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
