// SPDX-License-Identifier: MIT
// Which platform the program starts on, or why it cannot start, from the session alone.
#include "shell/startup/platform.h"
#include "shell/startup/xwayland_scale.h"

#include "test_support/environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using velmorix::DisplayVerdict;
using velmorix::WaylandOutputPixels;

namespace {

// A session with the answers its looks give, and how often each kind was asked.
class FakeSession final : public velmorix::Session {
public:
    // The defaults describe a session where everything works at scale 1, so a test states just
    // what is different.
    bool xServer = true;
    bool plugin = true;
    bool socket = true;
    bool scaled = false;
    bool x11Sharp = false;        // X11 programs drawn at that scale, unstretched
    // Mutable because the looks are const methods in Session, yet each has to count its call.
    mutable int xServerLooks = 0; // the X server, and what it draws X11 programs at
    mutable int waylandLooks = 0; // plugin, compositor and its scale together

    // The comma counts the call first and then gives the answer, so a look that says no is counted
    // like one that says yes.
    bool xServerAnswers() const override { return ++xServerLooks, xServer; }
    bool waylandPluginInstalled() const override { return ++waylandLooks, plugin; }
    bool compositorListens() const override { return ++waylandLooks, socket; }
    bool outputScaled() const override { return ++waylandLooks, scaled; }
    // Counted with the X server's looks, since it needs a connection to that server too. Asking
    // this and xServerAnswers() in one choice would make the count 2.
    bool xwaylandDrawsAtOutputScale() const override { return ++xServerLooks, x11Sharp; }
};

} // namespace

// Lets the three types be test columns; each must be declared outside the unnamed namespaces.
Q_DECLARE_METATYPE(FakeSession)
Q_DECLARE_METATYPE(DisplayVerdict)
Q_DECLARE_METATYPE(WaylandOutputPixels)

namespace {

// The variables that factsFromTheEnvironment changes or that could change its results. The place
// of a name here is also the place of its value in saved_.
constexpr std::array<const char*, 6> kVariables{"DISPLAY",         "WAYLAND_DISPLAY",
                                                "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                                                "QT_PLUGIN_PATH",  "WAYLAND_SOCKET"};

// No value at all, as opposed to "", which is a variable set to nothing. The rows test both, since
// they are different facts even where they lead to the same choice.
const std::optional<std::string> unset;

// A session on X11 and Wayland systems, with the answers the looks would give.
FakeSession facts(std::optional<std::string> display, std::optional<std::string> wayland,
                  std::optional<std::string> platform, bool plugin = true, bool socket = true,
                  bool xServer = true, bool scaled = false, bool x11Sharp = false) {
    // Five yes-or-no answers follow the three texts, in the order plugin, socket, X server,
    // scaled, sharp. So facts(":97", unset, unset, true, true, false) is a session whose X server
    // is silent while its Wayland side is fine.
    FakeSession session;
    session.display = std::move(display);
    session.waylandDisplay = std::move(wayland);
    session.platform = std::move(platform);
    session.plugin = plugin;
    session.socket = socket;
    session.xServer = xServer;
    session.scaled = scaled;
    session.x11Sharp = x11Sharp;
    return session;
}

// The same session on a compositor that draws its output at scale 2.
FakeSession scaled(std::optional<std::string> display, std::optional<std::string> wayland,
                   bool plugin = true, bool socket = true, bool xServer = true) {
    // The last true is the scale. The X11 sharpness keeps its default of false, which is what sets
    // this session apart from scaledX11Sharp.
    return facts(std::move(display), std::move(wayland), unset, plugin, socket, xServer, true);
}

// The same session where the desktop has X11 programs draw at that scale themselves, and
// XWayland's screen has the output's own pixels.
FakeSession scaledX11Sharp(std::optional<std::string> display, std::optional<std::string> wayland,
                           bool plugin = true) {
    // Socket, X server, scale and sharpness are all true here; the plugin alone can be taken away.
    return facts(std::move(display), std::move(wayland), unset, plugin, true, true, true, true);
}

// Where Qt has a platform of its own.
FakeSession native(std::optional<std::string> platform) {
    // With no display, plugin, compositor or X server, such a session would be refused elsewhere,
    // so a verdict of Run can come from nativePlatform alone.
    FakeSession session = facts(unset, unset, std::move(platform), false, false, false);
    session.nativePlatform = true;
    return session;
}

// A listening Unix socket, as a compositor makes one.
class Socket {
public:
    // A failed socket() leaves -1 in fd_. The constructor does not throw; a test has to ask
    // bound() before it relies on the socket.
    explicit Socket(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        // Zeroed as a whole, so the path is followed by a zero byte however short it is.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        // Copies one byte less than the field holds, which keeps the closing zero byte.
        std::memcpy(address.sun_path, name.constData(),
                    std::min(sizeof address.sun_path - 1, std::size_t(name.size())));
        bound_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing leaves the socket's file in its folder. The QTemporaryDir there removes it, and
    // being declared earlier it outlives the socket.
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had gone to
    // another file.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

} // namespace

class DisplayCheckTest : public QObject {
    Q_OBJECT

private slots:
    // qgetenv gives a null array for a variable that is not set, so "unset" and "empty" stay apart
    // until they are put back.
    void initTestCase() {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            saved_[i] = qgetenv(kVariables[i]);
    }

    // Runs once after the last test, also when one of them failed halfway through its changes.
    void cleanupTestCase() {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            velmorix::testing::setOrUnset(kVariables[i], saved_[i]);
    }

    // The rows go from what the program picks by itself to what the user has asked for through the
    // platform setting. In the second group the platform column is empty, because the program
    // leaves the user's value alone.
    void choosePlatform_data() {
        QTest::addColumn<FakeSession>("facts");
        QTest::addColumn<DisplayVerdict>("verdict");
        QTest::addColumn<QString>("platform"); // the one the program sets; empty: none
        // What the program says should Qt fail to start all the same; refused: the verdict.
        QTest::addColumn<DisplayVerdict>("ifQtFails");

        // Short names for verdicts that many rows share, so that a row fits on a line or two.
        const auto run = DisplayVerdict::Run;
        const auto noneStarts = DisplayVerdict::NoPlatformStarts;
        const auto silent = DisplayVerdict::X11Unreachable;
        const auto noCompositor = DisplayVerdict::NoWaylandCompositor;
        QTest::newRow("nothing set") << facts(unset, unset, unset) << DisplayVerdict::NoDisplay
                                     << "" << DisplayVerdict::NoDisplay;
        QTest::newRow("both displays empty")
            << facts("", "", unset) << DisplayVerdict::NoDisplay << "" << DisplayVerdict::NoDisplay;
        QTest::newRow("empty platform counts as unset, as in Qt")
            << facts(unset, unset, "") << DisplayVerdict::NoDisplay << ""
            << DisplayVerdict::NoDisplay;
        // Splitting ";;" leaves no platform name, so the session decides as if nothing had been
        // asked for, and DISPLAY leads to xcb.
        QTest::newRow("a list of separators alone counts as unset")
            << facts(":0", unset, ";;") << run << "xcb" << silent;
        QTest::newRow("X11") << facts(":0", unset, unset) << run << "xcb" << silent;
        // The Wayland answers are true here, but WAYLAND_DISPLAY is not set, so they offer no way
        // out and the start is refused.
        QTest::newRow("X11, no X server answers")
            << facts(":97", unset, unset, true, true, false) << silent << "" << silent;
        // With both ways open and nothing scaled, X11 is preferred to native Wayland.
        QTest::newRow("Plasma on Wayland with XWayland, output at scale 1: X11")
            << facts(":0", "wayland-0", unset) << run << "xcb" << silent;
        // X11 programs would be stretched here, so Wayland goes first. The value is a list in Qt's
        // own form: Qt tries xcb if wayland does not start.
        QTest::newRow("GNOME on Wayland with XWayland, output at scale 2: Wayland, then X11")
            << scaled(":0", "wayland-0") << run << "wayland;xcb" << noneStarts;
        // The one difference from the row above is that X11 programs are sharp already, which
        // removes the reason to leave X11.
        QTest::newRow("GNOME or Plasma at scale 2, X11 programs drawn at it unstretched: X11")
            << scaledX11Sharp(":0", "wayland-0") << run << "xcb" << silent;
        QTest::newRow("scale 2, X11 drawn at it, Wayland plugin missing: X11")
            << scaledX11Sharp(":0", "wayland-0", false) << run << "xcb" << silent;
        // An empty DISPLAY counts as none, so the sharp X11 drawing is of no use and Wayland
        // stands alone, without xcb after it.
        QTest::newRow("scale 2, X11 drawn at it, but DISPLAY empty: native")
            << scaledX11Sharp("", "wayland-0") << run << "wayland" << noCompositor;
        QTest::newRow("Wayland alone, output at scale 2: native")
            << scaled(unset, "wayland-0") << run << "wayland" << noCompositor;
        // Scaling asks for Wayland, but the missing plugin rules it out. The result is plain xcb,
        // not a list with an entry known to fail.
        QTest::newRow("scale 2, Wayland plugin missing: X11")
            << scaled(":0", "wayland-0", false, true) << run << "xcb" << silent;
        QTest::newRow("XWayland, Wayland plugin missing: X11")
            << facts(":0", "wayland-0", unset, false, false) << run << "xcb" << silent;
        // DISPLAY is set but nobody answers, so the compositor is used even at scale 1. xcb is
        // left out of the value, as it is known not to work.
        QTest::newRow("XWayland silent: native Wayland")
            << facts(":0", "wayland-0", unset, true, true, false) << run << "wayland"
            << noCompositor;
        // Both ways fail, and the message is about the X server, the one that would have been
        // preferred.
        QTest::newRow("XWayland silent, no compositor either")
            << facts(":0", "wayland-0", unset, true, false, false) << silent << "" << silent;
        QTest::newRow("Wayland alone: native")
            << facts(unset, "wayland-0", unset) << run << "wayland" << noCompositor;
        QTest::newRow("Wayland alone, empty DISPLAY: native")
            << facts("", "wayland-0", unset) << run << "wayland" << noCompositor;
        // The compositor listens, so the plugin is the thing to name; the row after it has the
        // plugin but no compositor.
        QTest::newRow("Wayland alone without the plugin")
            << facts(unset, "wayland-0", unset, false, true) << DisplayVerdict::NoWaylandPlugin
            << "" << DisplayVerdict::NoWaylandPlugin;
        QTest::newRow("Wayland alone, no compositor there")
            << facts(unset, "wayland-9", unset, true, false) << noCompositor << "" << noCompositor;
        // By itself the program would take xcb in this session. The user's wayland stands, and
        // nothing is set in its place.
        QTest::newRow("user's wayland with DISPLAY stands")
            << facts(":0", "wayland-0", "wayland") << run << "" << noneStarts;
        // A working X server is there, but it does not step in for a platform the user named
        // alone.
        QTest::newRow("user's wayland, no compositor")
            << facts(":0", unset, "wayland", true, false) << noCompositor << "" << noCompositor;
        // wayland-egl needs the same plugin as wayland and is checked in the same way.
        QTest::newRow("user's wayland-egl, no plugin")
            << facts(unset, "wayland-0", "wayland-egl", false, true)
            << DisplayVerdict::NoWaylandPlugin << "" << DisplayVerdict::NoWaylandPlugin;
        QTest::newRow("user's offscreen needs no display")
            << facts(unset, unset, "offscreen") << run << "" << noneStarts;
        // A name the program does not know is no reason to refuse: it may be a plugin that Qt can
        // load.
        QTest::newRow("user's platform unknown here: Qt finds out")
            << facts(":0", unset, "nosuchplatform") << run << "" << noneStarts;
        QTest::newRow("user's xcb with DISPLAY")
            << facts(":0", unset, "xcb") << run << "" << noneStarts;
        // The fourth true is the scale, which would have led to Wayland had the user not chosen.
        QTest::newRow("user's xcb stands over a scaled output")
            << facts(":0", "wayland-0", "xcb", true, true, true, true) << run << "" << noneStarts;
        // Without the change to lower case, XCB would pass as an unknown name and be left to Qt,
        // and the silent X server would go unreported.
        QTest::newRow("user's XCB, in Qt's lower case, no X server answers")
            << facts(":97", unset, "XCB", true, true, false) << silent << "" << silent;
        QTest::newRow("user's xcb without DISPLAY")
            << facts(unset, unset, "xcb") << DisplayVerdict::NoX11Display << ""
            << DisplayVerdict::NoX11Display;
        // What follows the colon is an option for the plugin and is not part of the name, so this
        // is judged as xcb. The compositor that is there does not replace it.
        QTest::newRow("user's xcb with options, Wayland only")
            << facts(unset, "wayland-0", "xcb:foo=1") << DisplayVerdict::NoX11Display << ""
            << DisplayVerdict::NoX11Display;
        // One platform that can start is enough for the whole list. xcb fails for want of DISPLAY,
        // wayland does not.
        QTest::newRow("user's list with a fallback past xcb")
            << facts(unset, "wayland-0", "xcb;wayland") << run << "" << noneStarts;
        QTest::newRow("user's list with a fallback past wayland")
            << facts(":0", unset, "wayland;xcb", true, false) << run << "" << noneStarts;
        // Each item fails for a reason of its own, so neither single reason is given and the
        // verdict is the general one.
        QTest::newRow("user's list of which nothing can start")
            << facts(":97", unset, "wayland;xcb", true, false, false) << noneStarts << ""
            << noneStarts;
        // minimal needs no display, so the list can start although xcb cannot.
        QTest::newRow("user's list ending on minimal: the user's own choice")
            << facts(":97", unset, "xcb;minimal", true, true, false) << run << "" << noneStarts;
        // No display is set and still the start is not refused. Nor is a platform set: Qt's own
        // default is left to apply.
        QTest::newRow("Qt's own platform") << native(unset) << run << "" << noneStarts;
        QTest::newRow("Qt's own platform, named") << native("windows") << run << "" << noneStarts;
    }

    void choosePlatform() {
        QFETCH(FakeSession, facts);
        QFETCH(DisplayVerdict, verdict);
        QFETCH(QString, platform);
        QFETCH(DisplayVerdict, ifQtFails);
        // The same choice goes on to whyQtFailed, which turns a refused one into its own verdict
        // and an accepted one into the likely cause, should Qt fail after all.
        const velmorix::PlatformChoice choice = velmorix::choosePlatform(facts);
        QCOMPARE(choice.verdict, verdict);
        QCOMPARE(QString::fromStdString(choice.platform), platform);
        QCOMPARE(velmorix::whyQtFailed(choice), ifQtFails);
    }

    // The X server, the plugin folders and the compositor are looked at only for a
    // platform about to be used, once: a start on X11 pays for one connection to the X
    // server, and in a Wayland session for one to the compositor as well.
    void looksOnlyWhereNeeded_data() {
        QTest::addColumn<FakeSession>("facts");
        QTest::addColumn<int>("xServerLooks");
        QTest::addColumn<int>("waylandLooks"); // plugin, compositor and its scale together
        // WAYLAND_DISPLAY is not set, so the three Wayland questions are never asked.
        QTest::newRow("X11") << facts(":0", unset, unset) << 1 << 0;
        // Three looks, one each at the plugin, the compositor and the scale. The scale has to be
        // known before X11 can be preferred.
        QTest::newRow("X11 in a Wayland session") << facts(":0", "wayland-0", unset) << 1 << 3;
        // Without DISPLAY there is no X server to ask.
        QTest::newRow("Wayland alone") << facts(unset, "wayland-0", unset) << 0 << 3;
        // At scale 2 one look at the X server tells both that it answers and what it draws at.
        QTest::newRow("scale 2, X11 drawn at it") << scaledX11Sharp(":0", "wayland-0") << 1 << 3;
        QTest::newRow("Wayland alone at scale 2") << scaled(unset, "wayland-0") << 0 << 3;
        // Two looks, not three: the user's order stands, so the scale does not matter. Wayland can
        // start, so xcb, second in the list, is not examined.
        QTest::newRow("user's wayland first") << facts(":0", "wayland-0", "wayland;xcb") << 0 << 2;
        // Both displays are set, but offscreen uses neither.
        QTest::newRow("user's offscreen") << facts(":0", "wayland-0", "offscreen") << 0 << 0;
        QTest::newRow("no display") << facts(unset, unset, unset) << 0 << 0;
    }

    void looksOnlyWhereNeeded() {
        QFETCH(FakeSession, facts);
        QFETCH(int, xServerLooks);
        QFETCH(int, waylandLooks);
        // The choice itself is tested in choosePlatform; here the call serves to move the counters
        // of this one object.
        velmorix::choosePlatform(facts);
        QCOMPARE(facts.xServerLooks, xServerLooks);
        QCOMPARE(facts.waylandLooks, waylandLooks);
    }
    // Whether XWayland's X11 programs come out as sharp as native ones, from what the
    // desktops measured here show a client: the output's scale and mode, XWayland's screen
    // size and the X resources their settings write.
    void xwaylandDrawsAtOutputScale_data() {
        // The rows give true when three things agree: the output's scale is above 1, XWayland's
        // screen has the output's own pixels, and Xft.dpi is 96 times the scale, so 192 at scale
        // 2. Most of the others break one of these.
        QTest::addColumn<WaylandOutputPixels>("output");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QString>("resources");
        QTest::addColumn<bool>("sharp");
        // Scale first, then the width and height of the mode in pixels.
        const WaylandOutputPixels gnome{2, 2048, 1536};
        const WaylandOutputPixels plasma{2, 2560, 1600};
        // As a settings daemon writes them, one resource to a line with a tab after the colon. The
        // other resources must be passed over.
        const QString gnomeResources = "Xft.dpi:\t192\nXft.antialias:\t1\nXft.hinting:\t1\n"
                                       "Xcursor.size:\t48\nXcursor.theme:\tAdwaita\n";
        QTest::newRow("GNOME at scale 2, its settings daemon's resources")
            << gnome << 2048 << 1536 << gnomeResources << true;
        // The screen's size fits, but with no Xft.dpi nothing tells X11 programs to draw larger.
        QTest::newRow("GNOME at scale 2 without its settings daemon: drawn at scale 1")
            << gnome << 2048 << 1536 << "" << false;
        // 240 is 2.5 times 96, more than the scale of 2. The figure has to match exactly, not just
        // reach the scale.
        QTest::newRow("GNOME's larger text on top of scale 2: drawn larger than the scale")
            << gnome << 2048 << 1536 << "Xft.dpi:\t240\n"
            << false;
        // The output reports 2 as its scale, but XWayland's screen is 1280 wide against a mode of
        // 1920, so the picture is stretched by 1.5.
        QTest::newRow("GNOME at 1.5, X11 programs scaled by the shell")
            << WaylandOutputPixels{2, 1920, 1440} << 1280 << 960 << "Xft.dpi:\t96\n"
            << false;
        // A blank after the colon is read like the tab in the GNOME rows.
        QTest::newRow("Plasma, apply scaling themselves")
            << plasma << 2560 << 1600 << "Xft.dpi: 192\n"
            << true;
        QTest::newRow("Plasma, scaled by the system") << plasma << 1280 << 800 << "" << false;
        // The screen fits here, and 144 is 1.5 times 96, but the whole-number scale reported is 2
        // and would need 192.
        QTest::newRow("Plasma at 1.5, apply scaling themselves: no whole scale")
            << WaylandOutputPixels{2, 1920, 1200} << 1920 << 1200 << "Xft.dpi:\t144\n"
            << false;
        // Xft.dpi is right for scale 2, but the screen is 1024 by 768 for a mode of 2048 by 1536,
        // which alone is enough for a no.
        QTest::newRow("Weston stretches X11, whatever Xft.dpi says")
            << WaylandOutputPixels{2, 2048, 1536} << 1024 << 768 << "Xft.dpi:\t192\n"
            << false;
        // 1280 by 800 for the stretched output beside one of 2560 by 1440 makes 3840 by 1440. That
        // is wider than the scaled output's mode, but 1440 is less than its 1600, so the width
        // alone must not decide.
        QTest::newRow("two outputs side by side, the scaled one stretched")
            << plasma << 3840 << 1440 << "Xft.dpi:\t192\n"
            << false;
        // 192.0 has to count as 192, and the line need not come first.
        QTest::newRow("a figure with a fraction, among other resources")
            << gnome << 2048 << 1536 << "Xcursor.size:\t48\nXft.dpi:\t192.0\n"
            << true;
        // The name must be followed by the colon at once; comparing just its beginning would take
        // 192 from the wrong line.
        QTest::newRow("a resource whose name only begins the same")
            << gnome << 2048 << 1536 << "Xft.dpiX:\t192\n"
            << false;
        QTest::newRow("no figure") << gnome << 2048 << 1536 << "Xft.dpi:\n" << false;
        // The size and the figure, 96 times 1, agree, but at scale 1 there is no scaling that X11
        // programs could be drawn at.
        QTest::newRow("output at scale 1")
            << WaylandOutputPixels{1, 1280, 800} << 1280 << 800 << "Xft.dpi:\t96\n"
            << false;
        // With a mode of 0 by 0 the comparison of sizes means nothing, so the answer is no in
        // spite of a fitting Xft.dpi.
        QTest::newRow("output with no mode told")
            << WaylandOutputPixels{2, 0, 0} << 2048 << 1536 << "Xft.dpi:\t192\n"
            << false;
    }

    void xwaylandDrawsAtOutputScale() {
        QFETCH(WaylandOutputPixels, output);
        QFETCH(int, screenWidth);
        QFETCH(int, screenHeight);
        QFETCH(QString, resources);
        QFETCH(bool, sharp);
        QCOMPARE(velmorix::xwaylandDrawsAtOutputScale(output, screenWidth, screenHeight,
                                                      resources.toStdString()),
                 sharp);
    }

    // Qt's -platform option, read as Qt reads it.
    void platformArgument_data() {
        QTest::addColumn<QStringList>("arguments"); // after the program's name
        // Index 0 is the program's own name and can never be a value, which leaves it free to mean
        // "none".
        QTest::addColumn<int>("value");             // index of the value in argv; 0: none
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("other options") << QStringList{"-style", "fusion"} << 0;
        QTest::newRow("-platform") << QStringList{"-platform", "wayland;xcb"} << 2;
        // Two dashes work like one, and the options before it still count: -reverse is 1,
        // --platform 2 and xcb 3.
        QTest::newRow("--platform") << QStringList{"-reverse", "--platform", "xcb"} << 3;
        // Indexes 2 and 4 both hold a value; the later one is returned.
        QTest::newRow("the last one counts")
            << QStringList{"-platform", "xcb", "-platform", "offscreen"} << 4;
        // Index 2 would lie past the end of argv here, so the option counts as not given.
        QTest::newRow("without its value, as Qt ignores it") << QStringList{"-platform"} << 0;
        // The whole word is compared. Matching its beginning would return 2, the index of gtk3.
        QTest::newRow("-platformtheme is another option")
            << QStringList{"-platformtheme", "gtk3"} << 0;
    }

    void platformArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(int, value);
        // Holds the bytes that argv points to, so it is filled completely first and must live
        // until after the call.
        std::vector<QByteArray> texts{"velmorix"};
        for (const QString& argument : arguments)
            texts.push_back(argument.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& text : texts)
            argv.push_back(text.constData());
        QCOMPARE(velmorix::platformArgument(int(argv.size()), argv.data()), value);
    }

    // One sequence that changes the environment of the test's own process step by step; each check
    // relies on the variables left by the steps before it, so the order matters.
    void factsFromTheEnvironment() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const Socket compositor(runtime.filePath("wayland-test"));
        QVERIFY(compositor.bound());
        // Takes away what the session running the tests may have set, so that just the values
        // given here are seen.
        qunsetenv("DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

        // A new LocalSession for each question, so that every answer comes from the environment as
        // it is at that moment.
        const auto listens = [] { return velmorix::LocalSession().compositorListens(); };
        // A bare name is looked for in XDG_RUNTIME_DIR; the full path a few lines on is used as it
        // is. Both lead to the same socket.
        qputenv("WAYLAND_DISPLAY", "wayland-test");
        QVERIFY(listens());
        qputenv("WAYLAND_DISPLAY", runtime.filePath("wayland-test").toLocal8Bit());
        QVERIFY(listens());
        qputenv("WAYLAND_DISPLAY", "wayland-none");
        QVERIFY(!listens());
        // WAYLAND_DISPLAY still names a socket that does not exist, so the yes can come from this
        // variable alone.
        qputenv("WAYLAND_SOCKET", "3"); // a connection handed over by the compositor
        QVERIFY(listens());
        // libwayland-client takes such a connection once, and then forgets it: left to Qt.
        QVERIFY(!velmorix::LocalSession().outputScaled());
        // Connecting through libwayland-client would have removed the variable, so finding it
        // unchanged shows that the connection is still there for Qt to take.
        QCOMPARE(qgetenv("WAYLAND_SOCKET"), QByteArray("3"));
        // Has to go before the next steps, where it would turn each expected no into a yes.
        qunsetenv("WAYLAND_SOCKET");
        // The path exists, so a check for mere existence would wrongly say yes.
        qputenv("WAYLAND_DISPLAY", runtime.path().toLocal8Bit()); // a folder, not a socket
        QVERIFY(!listens());
        // Unset, it is libwayland-client's default name.
        qunsetenv("WAYLAND_DISPLAY");
        // The runtime folder has no wayland-0 yet. The same question gives yes once that socket is
        // made below, so the default name is what decides.
        QVERIFY(!listens());
        const Socket defaultCompositor(runtime.filePath("wayland-0"));
        QVERIFY(defaultCompositor.bound());
        QVERIFY(listens());

        // A plugin folder of one's own counts, as it does for Qt.
        QTemporaryDir plugins;
        // Qt looks for platform plugins in a subfolder of this name in each folder of
        // QT_PLUGIN_PATH.
        QVERIFY(QDir(plugins.path()).mkpath("platforms"));
        QFile plugin(plugins.filePath("platforms/libqwayland-generic.so"));
        // Opening for writing is enough to make the file. It stays empty, so the look must go by
        // the file's name and not try to load it.
        QVERIFY(plugin.open(QIODevice::WriteOnly));
        plugin.close();
        qputenv("QT_PLUGIN_PATH", plugins.path().toLocal8Bit());
        QVERIFY(velmorix::LocalSession().waylandPluginInstalled());

        qputenv("DISPLAY", ":7");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Built without arguments, so the platform comes from the variable and platformOption
        // stays false.
        const velmorix::LocalSession x11;
        QCOMPARE(x11.display, std::optional<std::string>(":7"));
        QCOMPARE(x11.platform, std::optional<std::string>("offscreen"));
        QVERIFY(!x11.platformOption);
        // Qt's -platform option stands over QT_QPA_PLATFORM.
        const std::array<const char*, 3> argv{"velmorix", "-platform", "xcb"};
        // QT_QPA_PLATFORM is still offscreen at this point, so xcb shows that the option wins.
        // platformOption records where the value came from, which the messages depend on.
        const velmorix::LocalSession option(int(argv.size()), argv.data());
        QCOMPARE(option.platform, std::optional<std::string>("xcb"));
        QVERIFY(option.platformOption);
        qunsetenv("QT_QPA_PLATFORM");
    }

    void messagesSayWhatToDo_data() {
        QTest::addColumn<DisplayVerdict>("verdict");
        QTest::addColumn<FakeSession>("facts");
        // Pieces that must each occur in the message. They come in Russian and in English, as one
        // message carries both languages.
        QTest::addColumn<QStringList>("phrases");
        // Shared by rows whose verdict does not really fit it, such as NoDisplay with a display
        // set: the verdict picks the message, and the session just fills in the values.
        const FakeSession session = facts(":97", "wayland-9", "xcb");
        QTest::newRow("no display")
            << DisplayVerdict::NoDisplay << session
            << QStringList{"Нет экрана", "No display", "xvfb-run -a /opt/v/velmorix"};
        QTest::newRow("xcb without DISPLAY")
            << DisplayVerdict::NoX11Display << session
            << QStringList{"QT_QPA_PLATFORM=xcb требует", "QT_QPA_PLATFORM=xcb asks",
                           "xvfb-run -a /opt/v/velmorix"};
        QTest::newRow("no X server answers")
            << DisplayVerdict::X11Unreachable << session
            << QStringList{"DISPLAY=:97: X-сервер не отвечает", "DISPLAY=:97: no X server answers",
                           "xvfb-run -a /opt/v/velmorix"};
        // With no platform asked for, the message speaks of WAYLAND_DISPLAY; in the next row the
        // user's QT_QPA_PLATFORM is the cause and is named with its value.
        QTest::newRow("no Wayland plugin")
            << DisplayVerdict::NoWaylandPlugin << facts(unset, "wayland-9", unset)
            << QStringList{"Задан только WAYLAND_DISPLAY, а модуля Wayland", "qt6-wayland",
                           "Only WAYLAND_DISPLAY is set", "XWayland"};
        QTest::newRow("no Wayland plugin for the user's platform")
            << DisplayVerdict::NoWaylandPlugin << facts(":0", unset, "wayland-egl")
            << QStringList{"QT_QPA_PLATFORM=wayland-egl: модуля Wayland",
                           "QT_QPA_PLATFORM=wayland-egl: Qt's Wayland plugin", "qt6-wayland"};
        QTest::newRow("no compositor")
            << DisplayVerdict::NoWaylandCompositor << session
            << QStringList{"WAYLAND_DISPLAY=wayland-9: такого", "WAYLAND_DISPLAY=wayland-9: no"};
        // WAYLAND_DISPLAY is unset, so the message has to name the socket that was really tried,
        // wayland-0, and not an empty value.
        QTest::newRow("no compositor at the default name")
            << DisplayVerdict::NoWaylandCompositor << facts(unset, unset, "wayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0: такого", "WAYLAND_DISPLAY=wayland-0: no"};
        FakeSession option = facts(":0", unset, "nosuch");
        // facts() has no argument for this. With it set, the message must name -platform and
        // advise leaving it out, instead of speaking of a variable the user never set.
        option.platformOption = true;
        QTest::newRow("no platform given by -platform starts")
            << DisplayVerdict::NoPlatformStarts << option
            << QStringList{"-platform nosuch: Qt не может", "Уберите -platform",
                           "-platform nosuch: Qt can start none", "Leave out -platform"};
        // The list is quoted whole, since no one item of it is to blame.
        QTest::newRow("no platform of the list starts")
            << DisplayVerdict::NoPlatformStarts << facts(unset, unset, "nosuch;wayland")
            << QStringList{"QT_QPA_PLATFORM=nosuch;wayland: Qt не может",
                           "QT_QPA_PLATFORM=nosuch;wayland: Qt can start none"};
    }

    void messagesSayWhatToDo() {
        QFETCH(DisplayVerdict, verdict);
        QFETCH(FakeSession, facts);
        QFETCH(QStringList, phrases);
        // The last argument is the program's path, which the advice puts after xvfb-run -a so that
        // the command can be copied as it stands.
        const QString message =
            QString::fromStdString(velmorix::refusalMessage(verdict, facts, "/opt/v/velmorix"));
        for (const QString& phrase : phrases)
            QVERIFY2(message.contains(phrase), qPrintable(message));
    }

private:
    // Sized by kVariables, so a variable added there gets its place here without further change.
    std::array<QByteArray, kVariables.size()> saved_;
};

// Makes no application object, so the test itself needs no display and may change the display
// variables freely.
QTEST_APPLESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
