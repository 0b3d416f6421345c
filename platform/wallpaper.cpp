/*
 * Sets the desktop picture by driving whatever the session's desktop offers: a backend chosen from
 * environment variables, then settings tools or helper programs run as child processes, or on a
 * plain X11 session the root window's pixmap drawn over XCB. The default Wallpaper first
 * hard-links or copies the bitmap to a fresh numbered name beside it, hands that name to the
 * backend, and on success removes the older numbered names, so each call gives the desktop a name
 * it is not already showing. Commands go through a replaceable CommandRunner whose default runs
 * each program with a time limit and, when a CommandWait is installed, inside that wait. Tests may
 * install their own Wallpaper and runner; the statics here hold only pointers to them.
 */
#include "wallpaper.h"

#include "core/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <unistd.h>

#ifdef OMBRIX_HAVE_XCB
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#endif

namespace platform::wallpaper {

namespace {

// Empty until setCommandWait installs one; ProcessRunner then runs every command inside it.
CommandWait& commandWait() {
    static CommandWait wait;
    return wait;
}

class ProcessRunner : public CommandRunner {
public:
    // Available only means found on the search path; it does not mean the program works, which
    // plasma() allows for.
    bool available(const QString& program) override { return !QStandardPaths::findExecutable(program).isEmpty(); }
    CommandResult run(const QString& program, const QStringList& arguments) override {
        CommandResult result;
        // The wait runs the lambda, which fills result by reference; if the wait returns without
        // running it, the result is returned untouched.
        if (const CommandWait& wait = commandWait())
            wait([&] { result = runHere(program, arguments); });
        else
            result = runHere(program, arguments);
        return result;
    }

private:
    static CommandResult runHere(const QString& program, const QStringList& arguments) {
        CommandResult result;
        QProcess process;
        // Standard output and error are kept apart so that output holds only what went to stdout.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, arguments, QIODevice::ReadOnly);
        // A program that does not start in time returns the result untouched.
        if (!process.waitForStarted(kCommandTimeoutMs))
            return result;
        // A program that overruns is killed and given up to one more second to be reaped, and the
        // result is again returned untouched.
        if (!process.waitForFinished(kCommandTimeoutMs)) {
            process.kill();
            process.waitForFinished(1000);
            return result;
        }
        // A crash leaves finished false even though an exit code is read.
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.output = process.readAllStandardOutput();
        return result;
    }
};

class DesktopWallpaper : public Wallpaper {
public:
    bool set(const QString& bitmap, std::optional<Style> style) override {
        const Backend backend = sessionBackend();
        // No known desktop and no X11 session means nothing is tried and no link is made.
        if (backend == Backend::None)
            return false;
        const QString fresh = linkFresh(bitmap);
        if (fresh.isEmpty())
            return false;
        // The desktop keeps showing the name it had until it takes the new one.
        if (!setWith(backend, fresh, style)) {
            // Only the new name is removed on failure; the older numbered names stay, as the
            // desktop may still show one of them.
            QFile::remove(fresh);
            return false;
        }
        // Only after success go the other numbered names, leaving the one the desktop now shows.
        removeLinks(bitmap, fresh);
        return true;
    }
};

} // namespace

void setCommandWait(CommandWait wait) {
    commandWait() = std::move(wait);
}

namespace {

Wallpaper*& installedWallpaper() {
    // A raw pointer: the installer keeps ownership and has to set it back to null before that
    // object is destroyed.
    static Wallpaper* installed = nullptr;
    return installed;
}

CommandRunner*& installedRunner() {
    static CommandRunner* installed = nullptr;
    return installed;
}

// Output is copied out whether or not the command succeeded.
bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    const CommandResult result = commandRunner().run(program, arguments);
    if (output)
        *output = result.output;
    return result.ok();
}

QString fileUri(const QString& path) {
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

const char* gnomeOption(Style style) {
    switch (style) {
    case Style::Center:
        return "centered";
    case Style::Tile:
        return "wallpaper";
    case Style::Stretch:
        return "stretched";
    }
    // Reached only for a value outside the enumerators, which is then treated as stretched.
    return "stretched";
}

bool gsettings(const QString& schema, const QString& pictureKey, const QString& value, std::optional<Style> style,
               bool darkToo) {
    const QString gs = QStringLiteral("gsettings");
    // The style is set before the picture, and a failure to set it stops before the picture is
    // touched.
    if (style && !run(gs, {QStringLiteral("set"), schema, QStringLiteral("picture-options"),
                           QString::fromLatin1(gnomeOption(*style))}))
        return false;
    if (!run(gs, {QStringLiteral("set"), schema, pictureKey, value}))
        return false;
    // The dark key is written only when list-keys names it, so a schema without one is no error; a
    // failed list-keys also counts as success, while a failed write of a listed key fails the
    // call.
    if (darkToo) {
        QByteArray keys;
        const QString dark = pictureKey + QStringLiteral("-dark");
        if (run(gs, {QStringLiteral("list-keys"), schema}, &keys) &&
            QString::fromUtf8(keys).split(QLatin1Char('\n')).contains(dark))
            return run(gs, {QStringLiteral("set"), schema, dark, value});
    }
    return true;
}

bool xfce(const QString& picture, std::optional<Style> style) {
    const QString xq = QStringLiteral("xfconf-query");
    const QStringList channel{QStringLiteral("-c"), QStringLiteral("xfce4-desktop")};
    QByteArray listing;
    // The listing gives one property path per line; lines that are not paths ending in /last-image
    // are skipped below.
    if (!run(xq, channel + QStringList{QStringLiteral("-l")}, &listing))
        return false;
    const QString suffix = QStringLiteral("/last-image");
    bool any = false;
    for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n'))) {
        const QString property = line.trimmed();
        if (!property.startsWith(QLatin1Char('/')) || !property.endsWith(suffix))
            continue;
        any = true;
        if (style) {
            // The style path is the picture path with its last part swapped: /a/b/last-image gives
            // /a/b/image-style; Center writes 1, Tile 2 and anything else 3.
            const QString styleProperty = property.chopped(suffix.size()) + QStringLiteral("/image-style");
            const int value = *style == Style::Center ? 1 : *style == Style::Tile ? 2 : 3;
            // -n creates the property if it is missing, and -t gives its type.
            if (!run(xq, channel + QStringList{QStringLiteral("-p"), styleProperty, QStringLiteral("-n"),
                                               QStringLiteral("-t"), QStringLiteral("int"), QStringLiteral("-s"),
                                               QString::number(value)}))
                return false;
        }
        if (!run(xq, channel + QStringList{QStringLiteral("-p"), property, QStringLiteral("-s"), picture}))
            return false;
    }
    // False when no property matched, as it is for any failed write along the way.
    return any;
}

// Every character but a few plain ones as \uXXXX, so that no path ends the script's string.
QString jsString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            QStringLiteral("/:._-%").contains(c))
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out + QLatin1Char('"');
}

// A GVariant text string for gdbus, which otherwise guesses how to read its argument.
QString gvariantString(const QString& text) {
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash added for each quote. it's a\b becomes 'it\'s a\\b'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

bool plasma(const QString& picture, std::optional<Style> style) {
    // The script switches each desktop to the image plugin and writes the picture's file URI into
    // its General group; the loop's closing brace is added after the optional style line.
    QString script = QStringLiteral("var all = desktops();\n"
                                    "for (var i = 0; i < all.length; i++) {\n"
                                    "  var d = all[i];\n"
                                    "  d.wallpaperPlugin = \"org.kde.image\";\n"
                                    "  d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
                                    "  d.writeConfig(\"Image\", %1);\n")
                         .arg(jsString(fileUri(picture)));
    if (style)
        script += QStringLiteral("  d.writeConfig(\"FillMode\", %1);\n")
                      .arg(*style == Style::Center ? 6
                           : *style == Style::Tile ? 3
                                                   : 0);
    script += QStringLiteral("}\n");
    const QString method = QStringLiteral("org.kde.PlasmaShell.evaluateScript");
    // A qdbus that is there may still not work (qtchooser without a matching Qt): gdbus next.
    if (commandRunner().available(QStringLiteral("qdbus")) &&
        run(QStringLiteral("qdbus"),
            {QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"), method, script}))
        return true;
    // gdbus gets the script as one quoted GVariant string and is tried both when qdbus is missing
    // and when it failed.
    return run(QStringLiteral("gdbus"),
               {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                QStringLiteral("org.kde.plasmashell"), QStringLiteral("--object-path"), QStringLiteral("/PlasmaShell"),
                QStringLiteral("--method"), method, gvariantString(script)});
}

bool pcmanfm(const QString& program, const QString& picture, std::optional<Style> style) {
    // The path travels as part of one argument with no shell in between, so spaces in it need no
    // quoting.
    QStringList arguments{QStringLiteral("--set-wallpaper=") + picture};
    if (style)
        arguments << QStringLiteral("--wallpaper-mode=") + (*style == Style::Center ? QStringLiteral("center")
                                                            : *style == Style::Tile ? QStringLiteral("tile")
                                                                                    : QStringLiteral("stretch"));
    return run(program, arguments);
}

// The picture that a pcmanfm-qt profile's desktop holds, for every profile.
QStringList pcmanfmQtWallpapers() {
    QStringList pictures;
    // Each subfolder of pcmanfm-qt under the user's config location is a profile; one without
    // settings.conf adds nothing, and one without the key adds an empty string.
    const QDir profiles(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/pcmanfm-qt"));
    for (const QString& profile : profiles.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString file = profiles.filePath(profile + QStringLiteral("/settings.conf"));
        if (QFileInfo::exists(file))
            pictures << QSettings(file, QSettings::IniFormat).value(QStringLiteral("Desktop/Wallpaper")).toString();
    }
    return pictures;
}

// pcmanfm-qt hands the picture to the running desktop, which stores it in its profile; with no
// desktop running it stores nothing and still succeeds. The store decides, once the desktop has
// had a moment to write it.
bool lxqt(const QString& picture, std::optional<Style> style) {
    if (!pcmanfm(QStringLiteral("pcmanfm-qt"), picture, style))
        return false;
    constexpr int kChecks = 30;
    constexpr int kPauseMs = 100;
    // Up to 30 checks 100 ms apart: about three seconds of polling, plus the time of each read,
    // before giving up.
    for (int check = 0; check < kChecks; ++check) {
        // Compared as exact strings, so the profile must hold the path spelled as it was passed.
        if (pcmanfmQtWallpapers().contains(picture))
            return true;
        platform::pause(kPauseMs);
    }
    return false;
}

bool x11(const QString& picture, std::optional<Style> style) {
    if (commandRunner().available(QStringLiteral("feh"))) {
        // feh is always given a style, stretch when none was asked for.
        const Style s = style.value_or(Style::Stretch);
        const QString option = s == Style::Center ? QStringLiteral("--bg-center")
                               : s == Style::Tile ? QStringLiteral("--bg-tile")
                                                  : QStringLiteral("--bg-scale");
        return run(QStringLiteral("feh"), {option, picture});
    }
    return setRootPixmap(picture);
}

Backend fromToken(const QString& token) {
    // Tokens compare trimmed and lower-cased, so " KDE" and "kde" both give Plasma.
    const QString t = token.trimmed().toLower();
    if (t == u"gnome" || t == u"unity" || t == u"budgie" || t == u"budgie-desktop" || t == u"gnome-classic" ||
        t == u"ubuntu")
        return Backend::Gnome;
    if (t == u"x-cinnamon" || t == u"cinnamon")
        return Backend::Cinnamon;
    if (t == u"mate")
        return Backend::Mate;
    if (t == u"xfce" || t == u"xubuntu")
        return Backend::Xfce;
    if (t == u"kde" || t == u"plasma" || t == u"plasmawayland")
        return Backend::Plasma;
    if (t == u"lxqt")
        return Backend::LxQt;
    if (t == u"lxde")
        return Backend::Lxde;
    return Backend::None;
}

QString linkPattern(const QString& bitmap) {
    const QFileInfo info(bitmap);
    // Matches the base name, a dash, a number and the suffix: for sky.png it matches sky-1.png and
    // sky-12.png but not sky.png or sky-x.png.
    return QRegularExpression::escape(info.completeBaseName()) + QStringLiteral("-(\\d+)") +
           (info.suffix().isEmpty() ? QString() : QStringLiteral("\\.") + QRegularExpression::escape(info.suffix()));
}

} // namespace

Wallpaper& wallpaper() {
    static DesktopWallpaper desktop;
    // An installed wallpaper wins; the desktop one is made on first call and used whenever none is
    // installed.
    return installedWallpaper() ? *installedWallpaper() : desktop;
}

void setWallpaper(Wallpaper* wallpaper) {
    installedWallpaper() = wallpaper;
}

bool set(const QString& bitmap, std::optional<Style> style) {
    return wallpaper().set(bitmap, style);
}

CommandRunner& commandRunner() {
    static ProcessRunner processes;
    return installedRunner() ? *installedRunner() : processes;
}

void setCommandRunner(CommandRunner* runner) {
    installedRunner() = runner;
}

Backend backendFor(const QString& currentDesktop, const QString& desktopSession, bool x11) {
    // XDG_CURRENT_DESKTOP is tried before DESKTOP_SESSION, each as colon-separated tokens in
    // order, and the first known token decides: "ubuntu:GNOME" gives Gnome at ubuntu.
    for (const QString& list : {currentDesktop, desktopSession})
        for (const QString& token : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            if (const Backend b = fromToken(token); b != Backend::None)
                return b;
    // With no known token an X11 session falls back to the direct root-window backend; anything
    // else gives None.
    return x11 ? Backend::X11 : Backend::None;
}

Backend sessionBackend() {
    const QString session = qEnvironmentVariable("XDG_SESSION_TYPE").toLower();
    // Wayland is taken when either variable says so, and then DISPLAY is ignored, so the X11
    // fallback is never chosen under Wayland.
    const bool wayland = session == u"wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool x11 = !wayland && !qEnvironmentVariableIsEmpty("DISPLAY");
    return backendFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), qEnvironmentVariable("DESKTOP_SESSION"), x11);
}

bool setWith(Backend backend, const QString& picture, std::optional<Style> style) {
    switch (backend) {
    case Backend::None:
        return false;
    case Backend::Gnome:
        // Gnome also writes the dark-variant key; Cinnamon takes a file URI without it, and Mate a
        // plain path in picture-filename.
        return gsettings(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"),
                         fileUri(picture), style, true);
    case Backend::Cinnamon:
        return gsettings(QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"),
                         fileUri(picture), style, false);
    case Backend::Mate:
        return gsettings(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), picture, style,
                         false);
    case Backend::Xfce:
        return xfce(picture, style);
    case Backend::Plasma:
        return plasma(picture, style);
    case Backend::LxQt:
        return lxqt(picture, style);
    case Backend::Lxde:
        return pcmanfm(QStringLiteral("pcmanfm"), picture, style);
    case Backend::X11:
        return x11(picture, style);
    }
    // Reached only for a value outside the enumerators.
    return false;
}

QString linkFresh(const QString& bitmap) {
    const QFileInfo info(bitmap);
    // Only an existing regular file gets a new name; anything else gives an empty string, which
    // set() treats as failure.
    if (!info.isFile())
        return {};
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(linkPattern(bitmap)));
    // The new number is one above the highest present: with sky-3.png and sky-7.png beside sky.png
    // the fresh name is sky-8.png, and with none it is sky-1.png.
    long long highest = 0;
    for (const QString& name : info.dir().entryList(QDir::Files)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (m.hasMatch())
            highest = std::max(highest, m.captured(1).toLongLong());
    }
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString fresh =
        info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(highest + 1) + suffix);
    // Whatever sits at that name is removed first, since link() will not replace an existing file.
    QFile::remove(fresh);
    // A hard link shares the bitmap's data without copying it; where linking fails, a copy is made
    // instead, and a failed copy gives an empty name.
    if (::link(QFile::encodeName(bitmap).constData(), QFile::encodeName(fresh).constData()) == 0)
        return fresh;
    return QFile::copy(bitmap, fresh) ? fresh : QString();
}

void removeLinks(const QString& bitmap, const QString& keep) {
    const QFileInfo info(bitmap);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(linkPattern(bitmap)));
    const QString kept = QFileInfo(keep).fileName();
    QDir dir = info.dir();
    // Compared by file name within the bitmap's folder, which is where linkFresh puts the name to
    // keep.
    for (const QString& name : dir.entryList(QDir::Files))
        if (name != kept && pattern.match(name).hasMatch())
            dir.remove(name);
}

#ifdef OMBRIX_HAVE_XCB

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    // A failed request gives XCB_ATOM_NONE; only_if_exists is 0, so the server creates the atom if
    // it is missing.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return atom;
}

xcb_pixmap_t pixmapProperty(xcb_connection_t* c, xcb_window_t root, xcb_atom_t name) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, name, XCB_ATOM_PIXMAP, 0, 1), nullptr);
    xcb_pixmap_t pixmap = XCB_NONE;
    // Only one 32-bit value of type PIXMAP counts; a property of any other shape reads as no
    // pixmap.
    if (r && r->type == XCB_ATOM_PIXMAP && r->format == 32 && xcb_get_property_value_length(r) == 4)
        memcpy(&pixmap, xcb_get_property_value(r), 4);
    free(r);
    return pixmap;
}

} // namespace

bool setRootPixmap(const QString& picture, const QString& display) {
    QImage image(picture);
    if (image.isNull())
        return false;
    int screenNumber = 0;
    const QByteArray name = display.toLocal8Bit();
    // An empty name connects to the display in DISPLAY; screenNumber comes back as the screen the
    // name selects.
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // Steps to that screen, stopping early if the server lists fewer.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    // Our pixels are 32-bit BGRX in memory: only a 24- or 32-bit screen of that layout takes them.
    bool fits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth && f.data->bits_per_pixel == 32)
            fits = true;
    if (!screen || !fits || (screen->root_depth != 24 && screen->root_depth != 32) ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        xcb_disconnect(c);
        return false;
    }
    const int w = screen->width_in_pixels;
    const int h = screen->height_in_pixels;
    // The picture is stretched to the whole screen whatever the style or aspect; Format_RGB32
    // holds 4 bytes a pixel, matching the 32-bit format checked above.
    const QImage pixels =
        image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const xcb_window_t root = screen->root;

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, root, uint16_t(w), uint16_t(h));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In strips that fit the largest request the server takes.
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
    const int rowBytes = w * 4;
    // At least one row per strip, even when a row is wider than the limit.
    const int rowsPerStrip = std::max(1, int(maxBytes / size_t(rowBytes)));
    for (int y = 0; y < h; y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, h - y);
        QByteArray strip;
        strip.reserve(rows * rowBytes);
        for (int r = 0; r < rows; ++r)
            strip.append(reinterpret_cast<const char*>(pixels.constScanLine(y + r)), rowBytes);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(w), uint16_t(rows), 0, int16_t(y), 0,
                      screen->root_depth, uint32_t(strip.size()), reinterpret_cast<const uint8_t*>(strip.constData()));
    }
    xcb_free_gc(c, gc);

    const xcb_atom_t rootPmap = internAtom(c, "_XROOTPMAP_ID");
    const xcb_atom_t esetroot = internAtom(c, "ESETROOT_PMAP_ID");
    // The pixmap a setter left behind is that setter's only remaining resource: freeing its
    // client frees it, as the setters of this convention do.
    const xcb_pixmap_t previous = pixmapProperty(c, root, rootPmap);
    // The old pixmap is let go only when both properties name it; one named by just one of them is
    // left alone.
    if (previous != XCB_NONE && previous == pixmapProperty(c, root, esetroot))
        xcb_kill_client(c, previous);
    // Both properties point at the new pixmap, for programs that read either.
    for (xcb_atom_t atom : {rootPmap, esetroot})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    // The root's background becomes the pixmap, and the clear with zero width and height covers
    // the whole root, so it repaints at once.
    xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, root, 0, 0, 0, 0);
    // RETAIN_PERMANENT keeps the pixmap after this connection closes; it goes only when a later
    // setter kills this client through that pixmap, as done above.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // A round trip: every request above has been handled before the connection goes.
    xcb_generic_error_t* error = nullptr;
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), &error));
    // An error on the round trip or a broken connection counts as failure.
    const bool ok = error == nullptr && !xcb_connection_has_error(c);
    free(error);
    xcb_disconnect(c);
    return ok;
}

#else

// Without XCB support this backend always fails, so an X11 session without feh cannot set a
// picture.
bool setRootPixmap(const QString&, const QString&) {
    return false;
}

#endif

} // namespace platform::wallpaper
