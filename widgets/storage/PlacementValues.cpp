/*
 * Saves a window's placement into a PlacementStore section and restores it from there. The saved
 * values are the show state, the screen's pixels per inch and two four-number positions given as
 * left,top,right,bottom. Each position is written twice: once under a name tagged with the primary
 * screen's size and once plainly. Reading prefers the tagged entry, so each screen size keeps its
 * own layout. Restore applies the rectangle only when the stored pixels per inch match the current
 * ones. It then widens the rectangle by the frame margins, clamps it onto the available screen
 * areas and places the frame on show, after which the stored show state sets the window state.
 */
#include "widgets/storage/PlacementValues.h"

#include "widgets/storage/NumberText.h"
#include "widgets/storage/OnScreen.h"
#include "widgets/storage/PlacementStore.h"
#include "widgets/window/FrameMargins.h"
#include "widgets/window/FramePositionOnShow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>

namespace kd {
namespace {

using Numbers = std::array<int, 4>;

// The minimised and maximised positions have no use here; they are kept with the
// window as read, so that a save writes back what the last restore found.
constexpr const char* kMinMaxProperty = "kordyne_minMaxPos";

// No blanks between the numbers: {10,20,810,620} gives "10,20,810,620".
std::string numbersText(const Numbers& n) {
    return std::to_string(n[0]) + "," + std::to_string(n[1]) + "," + std::to_string(n[2]) + "," +
           std::to_string(n[3]);
}

void writePosition(PlacementStore& store, const std::string& section, const std::string& name,
                   const std::string& text) {
    // The tagged key comes first, such as "NormPos(1920x1080)". The plain key serves screens of
    // other sizes as a fallback.
    store.writeString(section, name + screenSizeSuffix(), text);
    store.writeString(section, name, text);
}

// The words of a position string (separated by blanks and commas) over the defaults:
// a missing or non-numeric word keeps its default. False when nothing is stored.
bool readPosition(PlacementStore& store, const std::string& section, const std::string& name,
                  Numbers& numbers) {
    // The plain entry is read only when the tagged one is empty or missing.
    std::string text = store.readString(section, name + screenSizeSuffix(), "");
    if (text.empty())
        text = store.readString(section, name, "");
    if (text.empty())
        return false;
    const QStringList words =
        QString::fromStdString(text).split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
    // Only the first four words count. With "5,abc,7", numbers 0 and 2 become 5 and 7, while
    // numbers 1 and 3 keep their defaults.
    for (qsizetype i = 0; i < words.size() && i < 4; ++i) {
        int value = 0;
        if (parseWholeNumber(words[i].toStdString(), value))
            numbers[static_cast<std::size_t>(i)] = value;
    }
    return true;
}

// Returns the MinMaxPos numbers kept on the window by the last restore, or four -1 values when
// there are none or not exactly four.
Numbers minMaxOf(const QWidget& form) {
    const QVariant stored = form.property(kMinMaxProperty);
    if (stored.canConvert<QList<int>>()) {
        const QList<int> list = stored.value<QList<int>>();
        if (list.size() == 4)
            return {list[0], list[1], list[2], list[3]};
    }
    return {-1, -1, -1, -1};
}

// The normal (not maximised) rectangle: frame position and the window's own size.
QRect normalRect(const QWidget& form) {
    QRect normal = form.geometry();
    if (form.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        if (form.normalGeometry().isValid())
            normal = form.normalGeometry();
    // The client area's offset from the frame corner. Subtracting it gives a rectangle at the
    // frame position that keeps the client size.
    const QPoint frameOffset = form.geometry().topLeft() - form.pos();
    return QRect(normal.topLeft() - frameOffset, normal.size());
}

// Equal minimum and maximum sizes mean the window cannot be resized.
bool isSizeable(const QWidget& form) {
    return form.minimumSize() != form.maximumSize();
}

} // namespace

std::string screenSizeSuffix() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the size is a default QSize of -1 by -1, so the suffix becomes
    // "(-1x-1)".
    const QSize size = screen ? screen->geometry().size() : QSize();
    return std::string("(").append(std::to_string(size.width())) + "x" +
           std::to_string(size.height()) + ")";
}

int screenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 96 is used when there is no primary screen.
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

void SavePlacementValues(QWidget& form, PlacementStore& store, const std::string& section) {
    // Show commands are 1 for normal, 2 for minimised and 3 for maximised. On restore, 5 and 9
    // also read as normal, and 6 and 7 as minimised.
    int showCmd = 1;
    if (form.isMinimized())
        showCmd = 2;
    else if (form.isMaximized())
        showCmd = 3;
    store.writeInteger(section, "Flags", 0);
    store.writeInteger(section, "ShowCmd", showCmd);
    store.writeInteger(section, "PixelsPerInch", screenPixelsPerInch());
    writePosition(store, section, "MinMaxPos", numbersText(minMaxOf(form)));
    const QRect normal = normalRect(form);
    // Right and bottom are left plus width and top plus height: 100,50 with a size of 800x600 is
    // stored as "100,50,900,650".
    writePosition(store, section, "NormPos",
                  numbersText({normal.left(), normal.top(), normal.left() + normal.width(),
                               normal.top() + normal.height()}));
}

bool RestorePlacementValues(QWidget& form, PlacementStore& store, const std::string& section,
                            bool loadPosition, bool loadState) {
    // Neither part is asked for, so the window is left untouched, not even updated.
    if (!loadPosition && !loadState)
        return false;
    bool placed = false;
    if (loadPosition) {
        store.readInteger(section, "Flags", 0);
        bool found = false;
        Numbers minMax{0, 0, 0, 0};
        if (readPosition(store, section, "MinMaxPos", minMax)) {
            form.setProperty(kMinMaxProperty,
                             QVariant::fromValue(QList<int>(minMax.begin(), minMax.end())));
            found = true;
        }
        const QRect current = normalRect(form);
        // The current rectangle serves as the default, so a word missing from NormPos keeps the
        // window's own value.
        Numbers normal{current.left(), current.top(), current.left() + current.width(),
                       current.top() + current.height()};
        // readPosition comes first so that it always runs. A stored MinMaxPos alone also sets
        // found.
        found = readPosition(store, section, "NormPos", normal) || found;
        const int pixelsPerInch =
            store.readInteger(section, "PixelsPerInch", screenPixelsPerInch());
        // A missing PixelsPerInch reads as the current value. A different stored value skips the
        // geometry altogether.
        if (found && pixelsPerInch == screenPixelsPerInch()) {
            // The height is floored at 0, but the width may come out negative.
            StoredRect rect{normal[0], normal[1], qint64(normal[2]) - normal[0],
                            std::max<qint64>(0, qint64(normal[3]) - normal[1])};
            // A window of fixed size takes over the position only.
            if (!isSizeable(form)) {
                rect.width = form.width();
                rect.height = form.height();
            }
            // A width of zero or less (right at or before left) leaves the window where it is, and
            // placed stays false.
            if (rect.width > 0) {
                // The screen is to hold the window with its frame.
                const QMargins margins = frameMarginsOf(form);
                rect.width += margins.left() + margins.right();
                rect.height += margins.top() + margins.bottom();
                const QRect frame = clampedOntoScreens(rect, availableScreenAreas());
                // Back to the client size after clamping. A fixed-size window is only moved, not
                // resized.
                const QSize inside = frame.size().shrunkBy(margins);
                if (isSizeable(form) && inside.height() > 0)
                    form.resize(inside);
                FramePositionOnShow::place(form, frame.topLeft());
                placed = true;
            }
        }
    }
    if (loadState) {
        Qt::WindowState state = Qt::WindowNoState;
        switch (store.readInteger(section, "ShowCmd", 0)) {
        case 1:
        case 5:
        case 9:
            state = Qt::WindowNoState;
            break;
        case 2:
        case 6:
        case 7:
            state = Qt::WindowMinimized;
            break;
        case 3:
            state = Qt::WindowMaximized;
            break;
        default:
            break;
        }
        // The minimised state is applied later. For now the window leaves the minimised and
        // maximised states, and showMinimized runs from the event loop. This path returns without
        // calling update.
        if (state == Qt::WindowMinimized && form.isWindow()) {
            // Minimised once the window is up, as the system would do it.
            form.setWindowState(form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            // The QPointer skips the call if the window has gone by then.
            QTimer::singleShot(0, &form, [window = QPointer<QWidget>(&form)] {
                if (window)
                    window->showMinimized();
            });
            return placed;
        }
        // Only the minimised and maximised bits are replaced. Other state bits, such as full
        // screen, stay as they are.
        form.setWindowState((form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) |
                            state);
    }
    form.update();
    return placed;
}

} // namespace kd
