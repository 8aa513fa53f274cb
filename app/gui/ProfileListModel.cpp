/*
 * Presents a ProfileList as a flat Qt table and keeps attached views in step with it. The list
 * calls the model's observer hooks around each insert, removal, row change and reorder, and the
 * model turns them into Qt's begin/end and change notifications. The model registers as the list's
 * observer when built and unregisters when destroyed. Cells show the list's texts, cut short. The
 * period column is worded again in the current language on each paint, and paused profiles can be
 * marked red and bold.
 */
#include "app/gui/ProfileListModel.h"

#include "app/core/profiles/ProfileListTexts.h"
#include "lang/TResourceStrings.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QStyle>

namespace kd {
namespace {

// The column of the automatic backup's period kind.
constexpr int kPeriodColumn = 6;

// A cell shows one line of at most this many characters, cut with "…": a mask list may
// hold thousands of masks, and the column's width is measured from what its cells show.
constexpr int kShownCharacters = 128;

// end advances one code point at a time, so a cut never splits a multi-byte UTF-8 sequence. A
// 200-code-point text becomes its first 128 plus "…". One of exactly 128 stops with end equal to
// its size and gets no mark.
QString shownText(std::string_view text) {
    std::size_t end = 0;
    for (int shown = 0; end < text.size() && shown < kShownCharacters; ++shown)
        nextCodePoint(text, end);
    const QString head = QString::fromUtf8(text.data(), static_cast<qsizetype>(end));
    return end < text.size() ? head + QChar(0x2026) : head;
}

QStringList builtInCaptions() {
    QStringList captions;
    for (const auto& column : kProfileListColumns)
        captions.append(QString::fromUtf8(column.caption.data(),
                                          static_cast<qsizetype>(column.caption.size())));
    return captions;
}

} // namespace

ProfileListModel::ProfileListModel(ProfileList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list),
      icon_(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon)),
      captions_(builtInCaptions()) {
    list_.setObserver(this);
}

ProfileListModel::~ProfileListModel() {
    list_.setObserver(nullptr);
}

int ProfileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.count();
}

int ProfileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kProfileListColumns.size());
}

QVariant ProfileListModel::data(const QModelIndex& index, int role) const {
    // A row at or past the list's count gets an empty value rather than reaching the list.
    if (!index.isValid() || index.row() >= list_.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The period kind follows a language chosen since the row was made.
        if (index.column() == kPeriodColumn)
            return QString::fromStdString(PeriodKindText(list_.record(index.row()), LanguageCode));
        return shownText(list_.texts(index.row())[static_cast<std::size_t>(index.column())]);
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(icon_) : QVariant();
    case Qt::ForegroundRole:
        // The red text here and the bold font below apply only while marking is on and the profile
        // is paused.
        if (markPaused_ && list_.record(index.row()).Paused)
            return QColor(255, 0, 0);
        return {};
    case Qt::FontRole:
        if (markPaused_ && list_.record(index.row()).Paused) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant ProfileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return captions_.headerData(section, orientation, role);
}

bool ProfileListModel::setHeaderData(int section, Qt::Orientation orientation,
                                     const QVariant& value, int role) {
    if (!captions_.setHeaderData(section, orientation, value, role))
        return false;
    emit headerDataChanged(orientation, section, section);
    return true;
}

void ProfileListModel::setMarkPaused(bool mark) {
    if (mark == markPaused_)
        return;
    markPaused_ = mark;
    // With an empty list, index(-1, …) would be invalid, so nothing is emitted. Otherwise one
    // range covering every cell makes views refetch colour and font.
    if (list_.count() > 0)
        emit dataChanged(index(0, 0), index(list_.count() - 1, columnCount() - 1));
}

void ProfileListModel::beforeInsert(int row) {
    beginInsertRows({}, row, row);
}
void ProfileListModel::afterInsert() {
    endInsertRows();
}
void ProfileListModel::beforeRemove(int row) {
    beginRemoveRows({}, row, row);
}
void ProfileListModel::afterRemove() {
    endRemoveRows();
}

void ProfileListModel::rowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ProfileListModel::beforeReorder() {
    emit layoutAboutToBeChanged();
}

// newRowOf maps each old row to its new one. With {2, 0, 1}, a persistent index at row 0 moves to
// row 2 and one at row 1 moves to row 0, keeping its column. at() throws for an old row outside
// the map.
void ProfileListModel::afterReorder(const std::vector<int>& newRowOf) {
    for (const QModelIndex& old : persistentIndexList()) {
        const int row = newRowOf.at(static_cast<std::size_t>(old.row()));
        changePersistentIndex(old, index(row, old.column()));
    }
    emit layoutChanged();
}

} // namespace kd
