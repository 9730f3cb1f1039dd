// SPDX-License-Identifier: MIT
// Desktop entries through GIO, which reads them, expands the Exec line's field codes and
// starts the entry (directly, through Flatpak's Exec line, or by D-Bus activation)
// exactly as the desktops built on it do. The GIO module's one source.
// Before Qt's headers, whose `signals` keyword would rename a field of GIO's D-Bus types.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "shell/calculator/calculator.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace velmorix {

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GDesktopAppInfo, GObjectUnref>;
using LaunchContext = std::unique_ptr<GAppLaunchContext, GObjectUnref>;

// Each desktop's own calculator, by the names XDG_CURRENT_DESKTOP uses.
struct OwnCalculator {
    const char* desktop;
    const char* entry;
};
const OwnCalculator kOwnCalculators[] = {
    {"GNOME", "org.gnome.Calculator.desktop"},
    {"Unity", "org.gnome.Calculator.desktop"},
    {"X-Cinnamon", "org.gnome.Calculator.desktop"},
    {"Budgie", "org.gnome.Calculator.desktop"},
    {"KDE", "org.kde.kcalc.desktop"},
    {"MATE", "mate-calc.desktop"},
    {"Pantheon", "io.elementary.calculator.desktop"},
};

// The fixed order among the others; entries not named here follow, by name.
const char* const kFixedOrder[] = {
    "org.gnome.Calculator.desktop", "org.kde.kcalc.desktop", "mate-calc.desktop",
    "qalculate-gtk.desktop",        "galculator.desktop",    "io.elementary.calculator.desktop",
};

QStringList stringList(GDesktopAppInfo* info, const char* key) {
    QStringList values;
    gchar** list = g_desktop_app_info_get_string_list(info, key, nullptr);
    for (gchar** value = list; value != nullptr && *value != nullptr; ++value)
        values << QString::fromUtf8(*value);
    g_strfreev(list);
    return values;
}

bool isCalculator(GDesktopAppInfo* info) {
    const char* categories = g_desktop_app_info_get_categories(info);
    return categories != nullptr &&
           QString::fromUtf8(categories).split(u';').contains(QStringLiteral("Calculator"));
}

struct Candidate {
    AppInfo info;
    std::tuple<int, int, int, QString> rank; // smaller first
};

// Where an entry stands for a user of `desktops` (XDG_CURRENT_DESKTOP, most specific
// first): the desktop's own calculator, then those the desktop shows, then those it would
// hide (NoDisplay, or OnlyShowIn/NotShowIn for other desktops), which still beat none.
std::tuple<int, int, int, QString> rankOf(GDesktopAppInfo* info, const QStringList& desktops) {
    const QString id = QString::fromUtf8(g_app_info_get_id(G_APP_INFO(info)));
    const QStringList onlyShowIn = stringList(info, "OnlyShowIn");
    const QStringList notShowIn = stringList(info, "NotShowIn");
    const auto fixed = std::find_if(std::begin(kFixedOrder), std::end(kFixedOrder),
                                    [&id](const char* entry) { return id == entry; });
    const int order = int(fixed - std::begin(kFixedOrder));
    for (int position = 0; position < desktops.size(); ++position) {
        const QString& desktop = desktops[position];
        if (notShowIn.contains(desktop))
            continue;
        const bool named = std::any_of(
            std::begin(kOwnCalculators), std::end(kOwnCalculators),
            [&](const OwnCalculator& own) { return desktop == own.desktop && id == own.entry; });
        if (named || onlyShowIn.contains(desktop))
            return {0, position, order, id};
    }
    const bool shownHere =
        !g_desktop_app_info_get_nodisplay(info) &&
        (desktops.isEmpty()
             ? onlyShowIn.isEmpty()
             : std::any_of(desktops.begin(), desktops.end(), [&](const QString& desktop) {
                   return g_desktop_app_info_get_show_in(info, desktop.toUtf8().constData());
               }));
    return {shownHere ? 1 : 2, 0, order, id};
}

std::vector<Candidate> calculators(const QStringList& desktops) {
    std::vector<Candidate> found;
    // All entries GIO could load: those marked Hidden, or whose TryExec or Exec program
    // is not an executable file on PATH, it leaves out itself.
    GList* all = g_app_info_get_all();
    for (GList* item = all; item != nullptr; item = item->next) {
        AppInfo info(G_IS_DESKTOP_APP_INFO(item->data)
                         ? G_DESKTOP_APP_INFO(g_object_ref(item->data))
                         : nullptr);
        if (info && isCalculator(info.get())) {
            auto rank = rankOf(info.get(), desktops);
            found.push_back({std::move(info), std::move(rank)});
        }
    }
    g_list_free_full(all, g_object_unref);
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    return found;
}

// A launch context that hands the program exactly `environment`: whatever this process
// has and the user's environment has not is taken out.
LaunchContext contextFor(const QProcessEnvironment& environment) {
    LaunchContext context(g_app_launch_context_new());
    gchar** own = g_get_environ();
    for (gchar** variable = own; *variable != nullptr; ++variable) {
        const QByteArray variableText(*variable);
        const QByteArray name = variableText.left(variableText.indexOf('='));
        if (!environment.contains(QString::fromLocal8Bit(name)))
            g_app_launch_context_unsetenv(context.get(), name.constData());
    }
    g_strfreev(own);
    for (const QString& name : environment.keys())
        g_app_launch_context_setenv(context.get(), name.toLocal8Bit().constData(),
                                    environment.value(name).toLocal8Bit().constData());
    return context;
}

} // namespace

Q_DECL_EXPORT bool velmorixStartDesktopCalculator(const QProcessEnvironment& environment) {
    const QStringList desktops =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    const std::vector<Candidate> found = calculators(desktops);
    if (found.empty())
        return false;
    const LaunchContext context = contextFor(environment);
    for (const Candidate& candidate : found) {
        // No files and no URLs: the entry's field codes for them expand to nothing.
        GError* error = nullptr;
        if (g_app_info_launch(G_APP_INFO(candidate.info.get()), nullptr, context.get(), &error))
            return true;
        g_clear_error(&error); // a broken entry: the next one may start
    }
    return false;
}

} // namespace velmorix
