// SPDX-License-Identifier: MIT
// What a field of the running program shows on the screen, from its pixels: the text from
// its first character. The program's main window is photographed from outside; each named
// field's inside is compared with the same field of the layout, built here, drawn by Qt
// at the screen's pixel ratio with the longest start of its expected text that fits it
// whole (a text that fits is shown from its start, wherever the cursor is). Both are
// reduced to ink (how far a pixel is from the field's ground, 0 to 1), so that the
// comparison holds in a light and a dark scheme alike.
//
//   shown_text_check WINDOW WORK_DIR FIELD=TEXT...
//       Linux: the program's window WINDOW (an X window id) is up, the coefficients typed
//       and «Решить!» clicked (shown_text_test.sh does that).
//   shown_text_check ROWS WORK_DIR EXE DPI
//       Windows: for each row of the table ROWS (shown_text_rows.txt), starts EXE, types
//       the coefficients and clicks «Решить!»; the screen at DPI (under Wine, LogPixels is
//       set for the run and put back).
//
// It waits until every named field shows some ink and two photographs in a row are alike,
// then judges once. Prints one line per field; exit status 0 when all show their text from
// the start. It leaves the photograph in WORK_DIR, and on a failure each failed field's
// inside and the field as drawn here, four times enlarged.
#include "main_window/form1.h"
#include "shell/startup/process.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QThread>

#ifdef _WIN32
#include "probe.h"

#include <QFile>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace {

// A pixel counts as differing when its ink differs by more than this; the same fuzz as the
// committed screenshot's.
constexpr double kFuzz = 0.25;
// Ink of at least this much marks where a text ends.
constexpr double kEdgeInk = 0.3;

// Printed as UTF-8 on both systems (qPrintable gives Windows' ANSI code page).
QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

struct Expected {
    QString field;
    QString text;
};

// How far each pixel is from the ground, 0 (ground) to 1 (the farthest pixel found).
class Ink {
public:
    explicit Ink(const QImage& image) : width_(image.width()), height_(image.height()) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> counts;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                ++counts[rgb.pixel(x, y) & 0xffffff];
        QRgb ground = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        values_.resize(std::size_t(width_) * std::size_t(height_));
        int farthest = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const QRgb p = rgb.pixel(x, y);
                const int d = std::max({std::abs(qRed(p) - qRed(ground)),
                                        std::abs(qGreen(p) - qGreen(ground)),
                                        std::abs(qBlue(p) - qBlue(ground))});
                values_[index(x, y)] = d;
                farthest = std::max(farthest, d);
            }
        // A field with nothing in it differs from its ground by a shade at most.
        contrast_ = farthest;
        for (double& v : values_)
            v = farthest > 0 ? v / farthest : 0.0;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasText() const { return contrast_ >= 64; }
    double at(int x, int y) const {
        return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0.0 : values_[index(x, y)];
    }
    // The first and last column, and the first row, with ink of kEdgeInk or more.
    std::optional<QRect> extent() const {
        int left = width_, right = -1, top = height_, bottom = -1;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (at(x, y) >= kEdgeInk) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0)
            return std::nullopt;
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + x; }
    int width_, height_;
    int contrast_ = 0;
    std::vector<double> values_;
};

// A field's inside, less its frame, in device pixels: in the photograph of its window
// and, moved by `fieldOrigin`, in a picture of the field alone.
QRect insideOf(const QLineEdit* field, qreal ratio) {
    const QRect logical(field->mapTo(field->window(), QPoint(0, 0)), field->size());
    const int left = int(std::lround(logical.left() * ratio));
    const int top = int(std::lround(logical.top() * ratio));
    const int right = int(std::lround((logical.left() + logical.width()) * ratio));
    const int bottom = int(std::lround((logical.top() + logical.height()) * ratio));
    const int frame = int(std::ceil(2 * ratio));
    return QRect(QPoint(left + frame, top + frame), QPoint(right - 1 - frame, bottom - 1 - frame));
}

QPoint fieldOrigin(const QLineEdit* field, qreal ratio) {
    const QPoint at = field->mapTo(field->window(), QPoint(0, 0));
    return QPoint(int(std::lround(at.x() * ratio)), int(std::lround(at.y() * ratio)));
}

// The longest start of `text` that the field shows whole, less one character for safety:
// a text that fits is shown from its first character wherever the cursor stands, so
// no scrolling of the field's own comes into the picture of it.
QString fittingStart(const QLineEdit* field, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(field);
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    // Qt's line edits keep 2 pixels of margin on either side, and room for the cursor.
    const qreal room = field->width() - 2 * frame - 2 * 2 - 1;
    const QFontMetricsF metrics(field->font());
    qsizetype length = text.size();
    while (length > 0 && metrics.horizontalAdvance(text.left(length)) > room)
        --length;
    return length == text.size() ? text : text.left(std::max<qsizetype>(0, length - 1));
}

struct Verdict {
    bool ok = false;
    int differing = 0;
    QString why;
    QImage expected;
};

// The field's inside on the screen against the layout's own field showing the start of
// the text that fits it, drawn here by Qt in the same font, frame and pixel ratio: alike
// pixel for pixel as far as that start's ink reaches.
Verdict judge(const QImage& inside, QLineEdit* field, const QString& text, qreal ratio) {
    Verdict verdict;
    const QString start = fittingStart(field, text);
    field->setText(start);
    verdict.expected =
        field->grab().toImage().copy(insideOf(field, ratio).translated(-fieldOrigin(field, ratio)));
    const Ink shown(inside);
    const Ink expected(verdict.expected);
    const std::optional<QRect> seen = shown.extent();
    const std::optional<QRect> wanted = expected.extent();
    if (!seen || !wanted) {
        verdict.why = !seen ? "the field shows no text" : "no start of the text fits the field";
        return verdict;
    }
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x <= wanted->right(); ++x)
            if (std::abs(shown.at(x, y) - expected.at(x, y)) > kFuzz)
                ++verdict.differing;
    // A renderer's rounding at a glyph's edge; a character other than the expected one, or
    // the same one moved by a pixel, differs in tens.
    const int allowed = int(std::ceil(4 * ratio * ratio));
    if (verdict.differing > allowed)
        verdict.why = QString("%1 pixels differ from «%2», the start of the text that fits, "
                              "drawn by Qt in the field (at most %3 allowed)")
                          .arg(verdict.differing)
                          .arg(start)
                          .arg(allowed);
    verdict.ok = verdict.why.isEmpty();
    return verdict;
}

QImage enlarged(const QImage& image) {
    return image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

std::vector<Expected> expectations(const QStringList& arguments) {
    std::vector<Expected> expected;
    for (const QString& argument : arguments) {
        const qsizetype equals = argument.indexOf('=');
        if (equals <= 0)
            return {};
        expected.push_back({argument.left(equals), argument.mid(equals + 1)});
    }
    return expected;
}

int usage() {
#ifdef _WIN32
    std::fputs("usage: shown_text_check ROWS WORK_DIR EXE DPI\n", stderr);
#else
    std::fputs("usage: shown_text_check WINDOW WORK_DIR FIELD=TEXT...\n", stderr);
#endif
    return 2;
}

// Photographs the window until every expected field shows ink and two photographs in a row
// are alike (twenty seconds at most: a sanitized program on a loaded machine is slow).
std::optional<QImage> photographAtRest(WId window, const std::vector<QRect>& insides) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage previous;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        const QImage photo = screen->grabWindow(window).toImage();
        const bool inked = std::all_of(insides.begin(), insides.end(), [&](const QRect& r) {
            return photo.rect().contains(r) && Ink(photo.copy(r)).hasText();
        });
        if (inked && photo == previous)
            return photo;
        previous = photo;
        QThread::msleep(50);
    }
    return std::nullopt;
}

// Photographs the program's window `window` and judges each expected field in it against
// `layout`, the same window built here; one line for each. True when all pass.
bool checkShown(WId window, const QString& work, const std::vector<Expected>& expected,
                const velmorix::Form1& layout) {
    const qreal ratio = layout.devicePixelRatioF();
    std::vector<QLineEdit*> fields;
    std::vector<QRect> insides;
    for (const Expected& e : expected) {
        auto* field = layout.findChild<QLineEdit*>(e.field);
        if (field == nullptr) {
            std::printf("FAIL: the layout has no field %s\n", utf8(e.field).constData());
            return false;
        }
        fields.push_back(field);
        insides.push_back(insideOf(field, ratio));
    }

    const std::optional<QImage> photo = photographAtRest(window, insides);
    QDir().mkpath(work);
    if (!photo) {
        QGuiApplication::primaryScreen()->grabWindow(window).save(work + "/window.png");
        std::printf("FAIL: the fields were not drawn to rest with text in each within twenty "
                    "seconds; see %s/window.png\n",
                    utf8(work).constData());
        return false;
    }
    bool allOk = true;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QImage inside = photo->copy(insides[i]);
        const Verdict verdict = judge(inside, fields[i], expected[i].text, ratio);
        std::printf("%s: %s shows «%s» from its start at scale %g%s%s (%d pixels differ)\n",
                    verdict.ok ? "ok  " : "FAIL", utf8(expected[i].field).constData(),
                    utf8(expected[i].text).constData(), ratio, verdict.ok ? "" : ": ",
                    utf8(verdict.why).constData(), verdict.differing);
        if (!verdict.ok) {
            allOk = false;
            const QString name = work + "/" + expected[i].field;
            enlarged(inside).save(name + "-shown.png");
            if (!verdict.expected.isNull())
                enlarged(verdict.expected).save(name + "-expected.png");
        }
    }
    photo->save(work + "/window.png");
    if (!allOk)
        std::printf("the photograph and each failed field (shown, expected; four times "
                    "enlarged) are in %s\n",
                    utf8(work).constData());
    std::fflush(stdout);
    return allOk;
}

#ifdef _WIN32
// One line of the table of equations (shown_text_rows.txt).
struct Row {
    QString name;
    QString folder;
    QStringList coefficients;
    std::vector<Expected> expected;
};

std::optional<std::vector<Row>> readRows(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    std::vector<Row> rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList cells = line.split('|');
        if (cells.size() != 6)
            return std::nullopt;
        // Blanks in the texts are written as _ in the table.
        QStringList written;
        for (const QString& one : cells[5].split(' '))
            written << QString(one).replace('_', ' ');
        rows.push_back({cells[0], cells[1], cells.mid(2, 3), expectations(written)});
        if (rows.back().expected.empty())
            return std::nullopt;
    }
    return rows;
}

// Types `text` into the field with layout rectangle (in twips) as a user does: a click into
// it, then each character as Windows hands a key's character to the window.
void typeInto(HWND main, const int (&field)[4], const QString& text) {
    if (text.isEmpty())
        return;
    probe::clickControl(main, field[0], field[1], field[2], field[3]);
    for (const QChar c : text)
        PostMessageW(main, WM_CHAR, WPARAM(c.unicode()), 1);
}

// Each row in a Velmorix.exe of its own: coefficients typed, «Решить!» clicked, then the
// About box opened and closed, so that every posted message before has been handled.
int runRows(const QString& rowsFile, const QString& work, const QString& exe) {
    const std::optional<std::vector<Row>> rows = readRows(rowsFile);
    if (!rows) {
        std::printf("FAIL: cannot read the table %s\n", utf8(rowsFile).constData());
        return 1;
    }
    velmorix::Form1 layout;
    layout.ensurePolished();
    // The layout rectangles of a, b, c and «Решить!» (main_window/form1.ui), in twips.
    constexpr int fieldA[4] = {1080, 960, 1095, 285};
    constexpr int fieldB[4] = {1080, 1440, 1095, 285};
    constexpr int fieldC[4] = {1080, 1920, 1095, 285};
    bool allOk = true;
    for (const Row& row : *rows) {
        std::printf("— %s, %u dpi\n", utf8(row.name).constData(), probe::screenDpi());
        probe::Program program(probe::windowsPath(exe.toUtf8().constData()));
        if (!program.started()) {
            std::printf("FAIL: Velmorix.exe did not start: error %lu\n",
                        static_cast<unsigned long>(program.error()));
            return 1;
        }
        HWND main = probe::waitForWindow(program.id(), probe::kMainTitle);
        if (main == nullptr) {
            std::puts("FAIL: Velmorix.exe did not show its main window");
            return 1;
        }
        typeInto(main, fieldA, row.coefficients[0]);
        typeInto(main, fieldB, row.coefficients[1]);
        typeInto(main, fieldC, row.coefficients[2]);
        probe::clickControl(main, 240, 2880, 1335, 495); // Command1, «Решить!»
        if (!probe::aboutBoxComesAndGoes(main, program.id())) {
            std::puts("FAIL: the About box did not come and go after the Solve");
            return 1;
        }
        allOk = checkShown(WId(main), work + "/" + row.folder, row.expected, layout) && allOk;
        probe::clickExit(main);
        program.finish();
    }
    return allOk ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char* argv[]) {
    // As the program does: no bus daemon autolaunched on a virtual screen without one.
    velmorix::skipSessionBusAutolaunch();
    QApplication app(argc, argv);
    velmorix::installFontSubstitutes();
    QStringList arguments = QApplication::arguments().mid(1);
#ifdef _WIN32
    if (arguments.size() != 4)
        return usage();
    // Qt has made this process DPI aware by now.
    if (const std::optional<int> elsewhere = probe::rerunUnlessAtDpi(arguments[3].toUInt()))
        return *elsewhere;
    // Paths as the build gives them, on Linux, reached through Wine's drive Z:.
    const auto windowsPath = [](const QString& path) {
        return QString::fromStdWString(probe::windowsPath(path.toUtf8().constData()));
    };
    return runRows(windowsPath(arguments[0]), windowsPath(arguments[1]), arguments[2]);
#else
    if (arguments.size() < 3)
        return usage();
    bool parsed = false;
    const WId window = WId(arguments.front().toULongLong(&parsed, 0));
    if (!parsed)
        return usage();
    arguments.removeFirst();
    const QString work = arguments.takeFirst();
    const std::vector<Expected> expected = expectations(arguments);
    if (expected.empty())
        return usage();
    // The layout as the program builds it, for each field's place, font and colours.
    velmorix::Form1 layout;
    layout.ensurePolished();
    return checkShown(window, work, expected, layout) ? 0 : 1;
#endif
}
