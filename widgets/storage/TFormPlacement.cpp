/*
 * Stores and restores a window's placement through a component that is a QObject child of the
 * window. Hooks on the window call FormShow before the first Show, which restores, and
 * FormCloseQuery after an accepted Close, which saves. A second hook is active only while resizing
 * is prevented or size limits are set, and it reapplies the minimum and maximum sizes on Show and
 * Resize. Each read or write goes through a StoreScope that opens the store (the registry, or an
 * INI file beside the executable) unless one is already open. The scope closes the store on commit
 * and drops it otherwise. Defaults for the key, file name and section come from the executable and
 * class names.
 */
#include "widgets/storage/TFormPlacement.h"

#include "platform/Paths.h"
#include "platform/RegistryStore.h"
#include "platform/qt/OwnMessages.h"
#include "platform/qt/QtUiHost.h"
#include "widgets/hooks/TKitWindowHook.h"
#include "widgets/storage/PlacementStoreFactory.h"
#include "widgets/storage/PlacementValues.h"

#include <QCloseEvent>
#include <QEvent>
#include <exception>

namespace kd {
namespace {

// Cuts at the last dot, unless that dot comes first: "app.bin" gives "app", "a.b.c" gives "a.b"
// and ".rc" stays as it is.
std::string withoutExtension(std::string name) {
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string programName() {
    const std::string name = fileNameOf(executablePath());
    return name.empty() ? "kordyne" : name;
}

std::string classNameOf(const QObject& object) {
    // Drops the namespace qualifier: "kd::MainForm" gives "MainForm".
    std::string name = object.metaObject()->className();
    if (const auto colon = name.rfind(':'); colon != std::string::npos)
        name.erase(0, colon + 1);
    return name;
}

} // namespace

std::string DefaultRegistryKey() {
    return "Software\\" + withoutExtension(programName());
}

std::string DefaultIniFileName() {
    return withoutExtension(programName()) + ".INI";
}

// Null gives an empty string, and a window gives its class name. A widget inside a window gives
// the window's class name joined directly to its object name, so edit "Name" in MainForm gives
// "MainFormName". A non-widget child of a window gets a dot between the two, such as
// "MainForm.Placement". Any other object gives only its object name.
std::string DefaultSection(const QObject* component) {
    if (!component)
        return "";
    const std::string name = component->objectName().toStdString();
    if (const auto* widget = qobject_cast<const QWidget*>(component)) {
        if (widget->isWindow())
            return classNameOf(*widget);
        if (widget->window() != widget)
            return classNameOf(*widget->window()) + name;
    }
    if (const auto* owner = qobject_cast<const QWidget*>(component->parent());
        owner && owner->isWindow())
        return classNameOf(*owner) + "." + name;
    return name;
}

TFormPlacement::TFormPlacement(QWidget* form)
    : QObject(form), form_(form), formHook_(std::make_unique<TKitWindowHook>()),
      WinHook(std::make_unique<TKitWindowHook>()), minMaxInfo_([this] {
          toggleSizeHook();
          applySizeLimits();
      }) {
    // Without a form, all options are cleared. Otherwise the window's original maximise button is
    // remembered.
    if (!form_)
        options_ = {};
    else
        defMaximize_ = form_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
    // The size hook starts inactive; toggleSizeHook turns it on when it is needed.
    WinHook->setActive(false);
    WinHook->BeforeMessage = [this](TKitWindowHook&, THookMessage& message, bool&) {
        if (message.event->type() == QEvent::Show || message.event->type() == QEvent::Resize)
            applySizeLimits();
    };
    // The window's show and close reach the component before and after the window's
    // own handling.
    formHook_->BeforeMessage = [this](TKitWindowHook&, THookMessage& message, bool&) {
        if (message.event->type() == QEvent::Show)
            FormShow();
    };
    formHook_->AfterMessage = [this](TKitWindowHook&, THookMessage& message, bool&) {
        if (message.event->type() == QEvent::Close)
            FormCloseQuery(message.event->isAccepted());
    };
    // Only Close is asked for after the window's own handling, so FormCloseQuery sees whether the
    // close was accepted.
    formHook_->AfterMessageTypes = {QEvent::Close};
    formHook_->setWinControl(form_);
}

TFormPlacement::~TFormPlacement() {
    // The store is reset rather than closed, just like a StoreScope left without commit.
    store_.reset();
    formHook_.reset();
    WinHook.reset();
}

void TFormPlacement::setPreventResize(bool value) {
    if (!form_ || value == preventResize_)
        return;
    preventResize_ = value;
    // Records whether the maximise button was there before it is taken away, so it can be given
    // back when resizing is allowed again.
    if (value)
        defMaximize_ = form_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
    const bool maximize = !value && defMaximize_;
    if (form_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint) != maximize) {
        // New window flags hide a shown window: it is shown again.
        const bool visible = form_->isVisible();
        // Active is off while the flags change and the window is shown again, and is put back
        // afterwards.
        const bool active = Active;
        Active = false;
        form_->setWindowFlag(Qt::WindowMaximizeButtonHint, maximize);
        if (visible)
            form_->show();
        Active = active;
    }
    toggleSizeHook();
    applySizeLimits();
}

void TFormPlacement::toggleSizeHook() {
    // The hook is on when resizing is prevented or limits exist. Turning it on records the
    // window's own minimum and maximum sizes, and turning it off puts them back.
    const bool on = form_ && (preventResize_ || !minMaxInfo_.empty());
    if (on == WinHook->Active())
        return;
    if (on) {
        ownMinimum_ = form_->minimumSize();
        ownMaximum_ = form_->maximumSize();
        WinHook->setWinControl(form_);
        WinHook->setActive(true);
    } else {
        WinHook->setActive(false);
        if (form_) {
            form_->setMinimumSize(ownMinimum_);
            form_->setMaximumSize(ownMaximum_);
        }
    }
}

void TFormPlacement::applySizeLimits() {
    if (!form_ || !WinHook->Active())
        return;
    // A prevented resize fixes a visible window at its current size. A hidden window is fixed on
    // its next Show, through the hook.
    if (preventResize_) {
        if (form_->isVisible())
            form_->setFixedSize(form_->size());
        return;
    }
    using I = TWinMinMaxInfo;
    // A limit of 0 means no limit, so the recorded own size applies.
    const auto limit = [this](I::Index index, int own) {
        const int value = minMaxInfo_.value(index);
        return value != 0 ? value : own;
    };
    form_->setMinimumSize(limit(I::MinTrackWidth, ownMinimum_.width()),
                          limit(I::MinTrackHeight, ownMinimum_.height()));
    form_->setMaximumSize(limit(I::MaxTrackWidth, ownMaximum_.width()),
                          limit(I::MaxTrackHeight, ownMaximum_.height()));
}

std::string TFormPlacement::IniFileName() const {
    if (!iniFileName_.empty())
        return iniFileName_;
    return UseRegistry ? DefaultRegistryKey() : DefaultIniFileName();
}

std::string TFormPlacement::IniSection() const {
    return iniSection_.empty() ? DefaultSection(form_) : iniSection_;
}

// An error of the action goes to OnError when it is set, or otherwise to the warning log. It never
// leaves the hook.
template <class F> void TFormPlacement::guarded(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        if (OnError)
            OnError(e.what());
        else
            qCWarning(ownMessages, "%s", e.what());
    }
}

void TFormPlacement::FormShow() {
    // Only the first show restores: a window shown again (say from the tray) stays
    // where the user left it.
    if (shown_)
        return;
    shown_ = true;
    if (Active)
        guarded([this] { RestoreFormPlacement(); });
}

void TFormPlacement::FormCloseQuery(bool canClose) {
    // Only a close that was accepted saves.
    if (canClose && Active && form_)
        guarded([this] { SaveFormPlacement(); });
}

void TFormPlacement::FormDestroy() {
    // destroying_ makes SavePlacement write Visible as true.
    if (Active && !saved_) {
        destroying_ = true;
        guarded([this] { SaveFormPlacement(); });
        destroying_ = false;
    }
}

TFormPlacement::StoreScope::StoreScope(TFormPlacement& owner) : owner_(owner) {
    // A store is opened only when none is open, so nested scopes share the outer store and leave
    // closing it to the outer scope.
    if (!owner_.store_) {
        owner_.openStore();
        opened_ = true;
    }
}

TFormPlacement::StoreScope::~StoreScope() {
    // Left early by an error: what was not made lasting yet is dropped.
    if (opened_)
        owner_.store_.reset();
}

void TFormPlacement::StoreScope::commit() {
    if (opened_) {
        opened_ = false;
        owner_.closeStore();
    }
}

void TFormPlacement::openStore() {
    if (store_)
        return;
    if (UseRegistry) {
        if (!registry_) {
            if (!ownRegistry_)
                ownRegistry_ = std::make_unique<RegistryStore>(programName());
            registry_ = ownRegistry_.get();
        }
        store_ = std::make_unique<RegistryPlacementStore>(*registry_, IniFileName(), RegistryRoot);
    } else {
        std::string path = IniFileName();
        // A relative name is taken beside the executable: "app.INI" becomes
        // executableDirectory()/app.INI.
        if (!path.empty() && path.front() != '/')
            path = executableDirectory() + "/" + path;
        store_ = openIniPlacementStore(path);
    }
}

void TFormPlacement::closeStore() {
    // store_ is emptied before close, so even a close that throws leaves no store open.
    const std::unique_ptr<PlacementStore> store = std::move(store_);
    if (store)
        store->close();
}

void TFormPlacement::SaveFormPlacement() {
    // An active component saves only after a restore has been tried, so a window that was never
    // restored does not overwrite the stored values. An inactive one saves whenever it is called.
    if (!restored_ && Active)
        return;
    StoreScope scope(*this);
    store_->writeInteger(IniSection(), "FormVersion", Version);
    SavePlacement();
    if (OnSavePlacement)
        OnSavePlacement(*this);
    scope.commit();
    saved_ = true;
}

void TFormPlacement::RestoreFormPlacement() {
    saved_ = false;
    {
        StoreScope scope(*this);
        // The stored placement is applied only when its FormVersion is at least Version. A missing
        // entry reads as 0.
        if (store_->readInteger(IniSection(), "FormVersion", 0) >= Version) {
            RestorePlacement();
            restored_ = true;
            if (OnRestorePlacement)
                OnRestorePlacement(*this);
            if (options_.testFlag(fpActiveControl) && form_) {
                const std::string name = ReadPlacementString("ActiveControl", "");
                auto* control = name.empty()
                                    ? nullptr
                                    : form_->findChild<QWidget*>(QString::fromStdString(name));
                if (control && control->focusPolicy() != Qt::NoFocus && control->isEnabled())
                    control->setFocus();
            }
        }
        // restored_ is set even when the stored version is too old, so the next save writes the
        // current version over it.
        restored_ = true;
    }
}

void TFormPlacement::SavePlacement() {
    // Nothing is saved without a form, or when it is not on display according to onDisplay_ (or
    // QtUiHost::interactive when that is unset).
    if (!form_ || !(onDisplay_ ? onDisplay_() : QtUiHost::interactive()))
        return;
    SavePlacementValues(*form_, *store_, IniSection());
    if (options_.testFlag(fpActiveControl))
        if (const QWidget* focused = form_->focusWidget())
            WritePlacementString("ActiveControl", focused->objectName().toStdString());
    // Visible is true only for a save made from FormDestroy.
    store_->writeBool(IniSection(), "Visible", destroying_);
}

void TFormPlacement::RestorePlacement() {
    // placementApplied_ records whether a stored rectangle was actually applied.
    if (form_)
        placementApplied_ =
            RestorePlacementValues(*form_, *store_, IniSection(), options_.testFlag(fpPosition),
                                   options_.testFlag(fpState));
}

std::string TFormPlacement::ReadString(const std::string& section, const std::string& name,
                                       const std::string& def) {
    // Read only: the scope never commits, so a store it opened is dropped rather than closed.
    StoreScope scope(*this);
    return store_->readString(section, name, def);
}

void TFormPlacement::WriteString(const std::string& section, const std::string& name,
                                 const std::string& value) {
    StoreScope scope(*this);
    store_->writeString(section, name, value);
    scope.commit();
}

std::string TFormPlacement::ReadPlacementString(const std::string& name, const std::string& def) {
    return ReadString(IniSection(), name, def);
}

void TFormPlacement::WritePlacementString(const std::string& name, const std::string& value) {
    WriteString(IniSection(), name, value);
}

int TFormPlacement::ReadPlacementInteger(const std::string& name, int def) {
    StoreScope scope(*this);
    return store_->readInteger(IniSection(), name, def);
}

void TFormPlacement::WritePlacementInteger(const std::string& name, int value) {
    StoreScope scope(*this);
    store_->writeInteger(IniSection(), name, value);
    scope.commit();
}

} // namespace kd
