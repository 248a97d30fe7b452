// The file and colour dialogs of the Qt driver, over QFileDialog and
// QColorDialog.
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMimeDatabase>
#include <QTreeView>

#include <memory>

#include "qt_private.h"

namespace {

// A toolkit name filter showing exactly the program's description.  "*.*"
// means every file, as on Windows.
QString NameFilter(const std::pair<std::string, std::string>& f) {
    QStringList patterns;
    for (const QString& p : px::FromCp932(f.second).split(u';', Qt::SkipEmptyParts)) {
        QString t = p.trimmed();
        patterns << (t == u"*.*" ? QStringLiteral("*") : t);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    return px::FromCp932(f.first) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// Types and icons told by the names alone.  The toolkit's own look into a
// file whose name says too little, and the open waits for good where the
// file is a FIFO by then (swapped in after the listing).
class IconsByName : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::icon(info.isDir() ? Folder : File);
        const QMimeType type = Type(info);
        return QIcon::fromTheme(type.iconName(),
                                QIcon::fromTheme(type.genericIconName(), QFileIconProvider::icon(File)));
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);
        const QMimeType type = Type(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType Type(const QFileInfo& info) const {
        return names_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase names_;
};

// Windows fills the custom row of 2 x 8 line by line, Qt column by column.
int CustomSlot(int i) { return (i % 8) * 2 + i / 8; }

// The file list's sizes and dates in Japanese: Qt writes them in the
// system's locale, which the environment decides.
class JapaneseFileCells : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files == nullptr || role != Qt::DisplayRole || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == 1)
            return files->isDir(source) ? QString() : px::JapaneseLocale().formattedDataSize(files->size(source));
        return px::JapaneseLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
};

COLORREF FromQColor(const QColor& c) { return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue())); }

}  // namespace

namespace px {

namespace qt {

std::unique_ptr<QFileDialog> MakeFileDialog(const FileRequest& request) {
    static IconsByName* icons = new IconsByName;  // for every dialog, to the end
    auto made = std::make_unique<QFileDialog>(WidgetOf(request.owner));
    QFileDialog& dialog = *made;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(icons);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowTitle(request.title.empty() ? QStringLiteral("ファイルを開く") : FromCp932(request.title));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new JapaneseFileCells(&dialog));
    // Every column as wide as what it shows, so no cell is cut short.
    if (auto* list = dialog.findChild<QTreeView*>()) {
        for (int column = 0; column < list->header()->count(); ++column)
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    QStringList names;
    for (const auto& f : request.filters) names << NameFilter(f);
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        DWORD index = request.filterIndex;
        dialog.selectNameFilter(names[index >= 1 && index <= DWORD(names.size()) ? index - 1 : 0]);
    }
    const std::string& initial = request.initialName;
    QString dir = request.initialDir ? QFile::decodeName(QByteArray::fromStdString(*request.initialDir))
                                     : QDir::currentPath();
    QFileInfo start(QFile::decodeName(QByteArray::fromStdString(initial)));
    if (!initial.empty() && initial.find('/') != std::string::npos) dir = start.absolutePath();
    dialog.setDirectory(dir);
    if (!initial.empty()) dialog.selectFile(start.fileName());
    return made;
}

std::optional<std::string> OpenFile(const FileRequest& request) {
    std::unique_ptr<QFileDialog> dialog = MakeFileDialog(request);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        return QFile::encodeName(dialog->selectedFiles().first()).toStdString();
    return std::nullopt;
}

void SetCustomColors(const std::array<COLORREF, 16>& custom) {
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(CustomSlot(i), ToQColor(custom[i]));
}

void GetCustomColors(std::array<COLORREF, 16>& custom) {
    for (int i = 0; i < 16; ++i) custom[i] = FromQColor(QColorDialog::customColor(CustomSlot(i)));
}

std::optional<COLORREF> ChooseColor(ColorRequest& request) {
    SetCustomColors(request.custom);
    QColorDialog dialog(ToQColor(request.initial), WidgetOf(request.owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("色の設定"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    GetCustomColors(request.custom);
    return FromQColor(dialog.selectedColor());
}

}  // namespace qt
}  // namespace px
