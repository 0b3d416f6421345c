// The foreground-window module on a private X server (Xvfb), with the title ticker on top of
// it: real windows, real properties.
#include "title_ticker.h"

#include "platform/foreground.h"

#include "tests/support/installed.h"
#include "tests/support/x_server.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

using platform::foreground::WindowHandle;

// The test opens its own xcb connection to the first screen's root and acts as the window manager.
// connectX11Desktop gives the module's desktop for the same display.
class ForegroundX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.isRunning()) << server_.error().toStdString();
        display_ = server_.display();
        c_ = xcb_connect(display_.toLatin1().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        desktop_ = platform::foreground::connectX11Desktop(display_);
        ASSERT_TRUE(desktop_);
    }

    void TearDown() override {
        // The module's desktop is released before the test's connection closes.
        desktop_.reset();
        if (c_)
            xcb_disconnect(c_);
    }

    xcb_atom_t atom(const char* name) {
        // only_if_exists is 0, so the server creates the atom if it does not have it yet.
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        free(r);
        return a;
    }

    void setProperty(xcb_window_t w, const char* name, xcb_atom_t type, int format, const void* data, uint32_t n) {
        // Replace mode overwrites the whole property. n counts items of the given format, 8 or 32
        // bits.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(name), type, uint8_t(format), n, data);
        sync();
    }

    // The server has handled everything this connection sent, before the module asks on its own.
    void sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    // Each window is 50x50 at the root's origin, mapped and synced before it is returned.
    xcb_window_t window() {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c_, w);
        sync();
        return w;
    }

    // No window manager runs here, so the test sets _NET_ACTIVE_WINDOW on the root itself.
    void activate(xcb_window_t w) { setProperty(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 32, &w, 1); }

    // The whole title, however long.
    QString netWmName(xcb_window_t w) {
        // The length argument counts 32-bit units, so UINT32_MAX / 4 asks for the whole property.
        // Only a UTF8_STRING value is read.
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, UINT32_MAX / 4), nullptr);
        const QString text =
            QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return text;
    }

    testing_support::PrivateXServer server_;
    QString display_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    std::unique_ptr<platform::foreground::Desktop> desktop_;
};

TEST_F(ForegroundX11, NoActiveWindowWithoutAWindowManager) {
    // With _NET_ACTIVE_WINDOW never set, the foreground window is 0, and the ticker takes no
    // window to carry its text.
    EXPECT_EQ(desktop_->foregroundWindow(), 0u);
    BBS::TitleTicker ticker;
    testing_support::ScopedInstall installed(desktop_.get());
    ticker.tick("台風");
    EXPECT_EQ(ticker.carrier(), 0u);
}

TEST_F(ForegroundX11, ReadsAndWritesTitlesAndKnowsCaptions) {
    const xcb_window_t editor = window();
    const QByteArray editorTitle = QStringLiteral("メモ帳 - 日記.txt").toUtf8();
    setProperty(editor, "_NET_WM_NAME", atom("UTF8_STRING"), 8, editorTitle.constData(), editorTitle.size());
    const xcb_window_t term = window();
    // The terminal has only a plain WM_NAME, which windowText still reads when _NET_WM_NAME is
    // absent.
    setProperty(term, "WM_NAME", XCB_ATOM_STRING, 8, "xterm", 5);
    const xcb_window_t board = window();
    // Motif hints with flags 2 and decorations 0 ask for no decorations, and the module counts
    // such a window as having no caption.
    const quint32 noDecorations[5] = {2, 0, 0, 0, 0};
    setProperty(board, "_MOTIF_WM_HINTS", atom("_MOTIF_WM_HINTS"), 32, noDecorations, 5);

    activate(editor);
    EXPECT_EQ(desktop_->foregroundWindow(), WindowHandle(editor));
    EXPECT_TRUE(desktop_->hasCaption(editor));
    EXPECT_FALSE(desktop_->hasCaption(board));
    EXPECT_EQ(desktop_->windowText(editor), QStringLiteral("メモ帳 - 日記.txt"));
    EXPECT_EQ(desktop_->windowText(term), QStringLiteral("xterm"));
    EXPECT_TRUE(desktop_->setWindowText(editor, QStringLiteral("台風17号")));
    EXPECT_EQ(netWmName(editor), QStringLiteral("台風17号"));

    // Once the window is destroyed, hasCaption and setWindowText both answer false for it.
    xcb_destroy_window(c_, board);
    sync();
    EXPECT_FALSE(desktop_->hasCaption(board));
    EXPECT_FALSE(desktop_->setWindowText(board, QStringLiteral("x")));
}

TEST_F(ForegroundX11, TitleTickerHandsTitlesBackOnRealWindows) {
    const xcb_window_t first = window();
    const xcb_window_t second = window();
    const xcb_window_t board = window();
    setProperty(first, "_NET_WM_NAME", atom("UTF8_STRING"), 8, "first", 5);
    setProperty(second, "_NET_WM_NAME", atom("UTF8_STRING"), 8, "second", 6);
    const quint32 noDecorations[5] = {2, 0, 0, 0, 0};
    setProperty(board, "_MOTIF_WM_HINTS", atom("_MOTIF_WM_HINTS"), 32, noDecorations, 5);
    testing_support::ScopedInstall installed(desktop_.get());
    BBS::TitleTicker ticker;

    // The ticker writes into the caption of the foreground window. It keeps its carrier while a
    // captionless window is active. It gives the old title back when another captioned window
    // comes forward. restore returns the last carrier's own title.
    activate(first);
    ticker.tick(QStringLiteral("台風"));
    EXPECT_EQ(netWmName(first), QStringLiteral("台風"));
    activate(board); // the board itself has no caption: the text stays where it is
    ticker.tick(QStringLiteral("台風2"));
    EXPECT_EQ(netWmName(first), QStringLiteral("台風2"));
    activate(second);
    ticker.tick(QStringLiteral("台風3"));
    EXPECT_EQ(netWmName(first), QStringLiteral("first"));
    EXPECT_EQ(netWmName(second), QStringLiteral("台風3"));
    ticker.restore();
    EXPECT_EQ(netWmName(second), QStringLiteral("second"));
}

// A ticker line of a whole page once went out as one property change larger than the server
// accepts, and the server closed the connection. The line is cut; a long title of the window's
// own is read and given back whole.
TEST_F(ForegroundX11, LongTitlesKeepTheConnectionAndComeBackWhole) {
    const xcb_window_t editor = window();
    QString ownTitle;
    // The loop stops once the title reaches 400 * 1024 characters. Its CJK characters take three
    // UTF-8 bytes each.
    for (int i = 0; ownTitle.size() < 400 * 1024; ++i)
        ownTitle += QStringLiteral("議事録 第%1回 ").arg(i);
    const QByteArray ownUtf8 = ownTitle.toUtf8(); // about 1 MB, far over what was once read
    setProperty(editor, "_NET_WM_NAME", atom("UTF8_STRING"), 8, ownUtf8.constData(), uint32_t(ownUtf8.size()));
    const QString line = QStringLiteral("台風17号 強い勢力で北上中。").repeated(1400 * 1024); // about 20 MB
    // xcb reports the maximum request length in 4-byte units. At three UTF-8 bytes per character,
    // the line is larger than one request may be.
    ASSERT_GT(qsizetype(line.size()) * 3, qsizetype(xcb_get_maximum_request_length(c_)) * 4);

    testing_support::ScopedInstall installed(desktop_.get());
    BBS::TitleTicker ticker;
    activate(editor);
    ticker.tick(line);
    // The second tick uses the same connection after the first, so a lost connection would show
    // here.
    ticker.tick(line);
    const QString shown = netWmName(editor);
    // The shown title is cutTitle's result, a prefix of the line, and within 4 bytes of
    // kMaxTitleBytes, since one UTF-8 character takes at most 4 bytes.
    EXPECT_EQ(shown, platform::foreground::cutTitle(line));
    EXPECT_TRUE(line.startsWith(shown));
    EXPECT_GT(shown.toUtf8().size(), platform::foreground::kMaxTitleBytes - 4);

    // The module's connection still answers, and the title comes back whole.
    EXPECT_EQ(desktop_->foregroundWindow(), WindowHandle(editor));
    ticker.restore();
    // The editor's own title was read in full before the ticker replaced it, so restore brings it
    // back unchanged. Both the test's read and the module's read see it.
    EXPECT_EQ(netWmName(editor), ownTitle);
    EXPECT_EQ(desktop_->windowText(editor), ownTitle);
}

} // namespace
