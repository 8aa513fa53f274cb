/*
 * Edits one directory path or, with MultipleDirs, several paths separated by ';'. The button opens
 * a directory chooser and puts the chosen directory in front of the text, or in place of it. A
 * dropped file name is turned into its directory first. LongPathText and ShortPathText run every
 * path of the text through the same converter.
 */
#include "widgets/edits/TDirectoryEdit.h"

#include "widgets/edits/FileNameText.h"
#include "widgets/files/FileNameTests.h"
#include "widgets/files/TBrowseFolderDlg.h"

#include <QStringList>
#include <filesystem>

namespace kd {

namespace {

// Without multiple, the whole text is converted at once. With multiple, each ';' piece is
// converted on its own, and pieces whose conversion is empty are left out, so the joined result
// never has an empty entry between separators.
std::string convertList(const std::string& text, bool multiple,
                        std::string (*convert)(const std::string&)) {
    if (!multiple)
        return convert(text);
    QStringList results;
    for (const QString& piece : QString::fromStdString(text).split(';')) {
        const std::string converted = convert(piece.toStdString());
        if (!converted.empty())
            results << QString::fromStdString(converted);
    }
    return results.join(';').toStdString();
}

} // namespace

std::string TDirectoryEdit::LongPathText() const {
    return convertList(text().toStdString(), MultipleDirs(), LongPathOf);
}

std::string TDirectoryEdit::ShortPathText() const {
    return convertList(text().toStdString(), MultipleDirs(), ShortPathOf);
}

void TDirectoryEdit::ButtonAction() {
    TFileDirEdit::ButtonAction();
    std::string name = text().toStdString();
    bool action = true;
    NotifyBeforeDialog(name, action);
    if (!action)
        return;
    // An empty text starts the dialog at the remembered initialDir_, or at "/" when there is none.
    // A start that is not an existing directory also falls back to "/".
    if (name.empty())
        name = initialDir_.empty() ? std::string("/") : initialDir_;
    if (!IsExistingDirectory(name))
        name = std::string("/");
    if (dialogKind_ == TDirDialogKind::dkWin32) {
        action = BrowseForDirectory(ui(), name, dialogText_);
    } else {
        const std::optional<std::string> chosen = ui().chooseDirectory(dialogText_, name);
        action = chosen.has_value();
        if (chosen)
            name = *chosen;
    }
    // Focus returns to the edit before the after-notification, but only when it is enabled and can
    // take focus.
    if (isEnabled() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::OtherFocusReason);
    NotifyAfterDialog(name, action);
    if (!action)
        return;
    // A selection is deleted first, so what prependName reads as the rest no longer holds it.
    if (hasSelectedText())
        del();
    prependName(name);
    // Only a directory that exists is remembered as the next dialog start.
    if (IsExistingDirectory(name))
        initialDir_ = name;
}

void TDirectoryEdit::AcceptDroppedName(const std::string& name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        prependName(DirectoryPart(name)); // a file stands for its directory
    else
        prependName(name);
}

// With an empty text or without MultipleDirs, the name replaces the text. Otherwise it goes first:
// "/b" onto "/a" gives "/b;/a".
void TDirectoryEdit::prependName(const std::string& name) {
    const QString rest = text();
    if (!rest.isEmpty() && MultipleDirs())
        setText(QString::fromStdString(name) + ';' + rest);
    else
        setText(QString::fromStdString(name));
}

} // namespace kd
