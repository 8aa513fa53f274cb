/*
 * Wraps the Qt application with kit-level settings, a hint text and callbacks. SetMainWindow
 * starts the event source and puts one event filter on qApp. That filter reports activation and
 * deactivation, runs the main-window hooks in order and reports minimize and restore. Exceptions
 * go to OnException, else to ExceptionDisplay, else to a warning log. Application() returns one
 * function-static instance.
 */
#include "widgets/appevents/KitApplication.h"

#include "platform/qt/OwnMessages.h"
#include "widgets/appevents/AppEventSource.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyleHints>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace kd {

void KitApplication::SetSettings(const KitApplicationSettings& settings) {
    settings_ = settings;
    // Settings are stored even before a QApplication exists. Only the tooltip background waits for
    // one.
    if (qApp == nullptr)
        return;
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, ColorToRGB(settings.HintColor));
    QToolTip::setPalette(palette);
}

int KitApplication::MouseDragThreshold() const {
    return QApplication::startDragDistance();
}

void KitApplication::SetMouseDragThreshold(int pixels) {
    QApplication::setStartDragDistance(pixels);
}

void KitApplication::StartWatching() {
    // The event source is made once, and only when qApp exists.
    if (!source_ && qApp != nullptr)
        source_ = new AppEventSource(*this);
}

void KitApplication::SetHint(const QString& hint) {
    // OnHint fires only when the text really changes.
    if (hint == hint_)
        return;
    hint_ = hint;
    if (OnHint)
        OnHint(this);
}

void KitApplication::SetMainWindow(QWidget* window) {
    // The filter on the application sees the main window's events too.
    mainWindow_ = window;
    StartWatching();
    // filterOnApp_ makes the filter and the two focus connections happen once, even if another
    // main window is set later.
    if (!filterOnApp_ && qApp != nullptr) {
        filterOnApp_ = true;
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this] {
            if (screen_.OnActiveControlChange)
                screen_.OnActiveControlChange(&screen_);
        });
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
            if (screen_.OnActiveFormChange)
                screen_.OnActiveFormChange(&screen_);
        });
    }
}

int KitApplication::HookMainWindow(WindowHook hook) {
    // Ids come from a counter that only grows, so a removed id is not given out again.
    const int id = nextHook_++;
    hooks_.emplace(id, std::move(hook));
    return id;
}

void KitApplication::UnhookMainWindow(int id) {
    hooks_.erase(id);
}

void KitApplication::HandleException(QObject* sender, const std::exception& e) {
    if (OnException)
        OnException(sender, e);
    else
        ShowException(e);
}

void KitApplication::ShowException(const std::exception& e) {
    if (ExceptionDisplay)
        ExceptionDisplay(e);
    else
        qCWarning(ownMessages, "%s", e.what());
}

bool KitApplication::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp) {
        if (event->type() == QEvent::ApplicationActivate && OnActivate)
            OnActivate(this);
        else if (event->type() == QEvent::ApplicationDeactivate && OnDeactivate)
            OnDeactivate(this);
        return false;
    }
    if (watched != mainWindow_)
        return false;
    // A hook may remove itself or another one: walk a copy of the ids.
    std::vector<int> ids;
    for (const auto& [id, hook] : hooks_)
        ids.push_back(id);
    for (int id : ids) {
        const auto found = hooks_.find(id);
        if (found == hooks_.end())
            continue;
        // The hook is copied so it stays alive if it removes itself while running.
        const WindowHook hook = found->second;
        if (hook(*event))
            return true;
    }
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // The old state comes from the event and the new one from the window. Only a change in the
        // minimized flag fires OnMinimize or OnRestore.
        const bool was = change->oldState().testFlag(Qt::WindowMinimized);
        const bool now = mainWindow_->windowState().testFlag(Qt::WindowMinimized);
        if (!was && now && OnMinimize)
            OnMinimize(this);
        else if (was && !now && OnRestore)
            OnRestore(this);
    }
    return false;
}

KitApplication& Application() {
    // The instance is built on the first call and shared by all later calls.
    static KitApplication application;
    return application;
}

} // namespace kd
