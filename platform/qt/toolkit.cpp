// What Qt shows on the program's behalf, set up once the application exists:
// Japanese words, numbers and dates whatever the locale variables say, one
// proportional Japanese face for the toolkit's widgets, and no settings file
// of the toolkit's own.
#include <QApplication>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include "qt_private.h"

namespace px {
namespace {

// Words Qt's Japanese catalogue lacks.
class MissingWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        struct Word {
            const char* context;
            const char* source;
            const char* japanese;
        };
        static const Word words[] = {
            {"QAbstractFileIconProvider", "Folder", "フォルダー"},
            {"QAbstractFileIconProvider", "Drive", "ドライブ"},
            {"QAbstractFileIconProvider", "File", "ファイル"},
            {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
            {"QAbstractFileIconProvider", "Unknown", "不明"},
            {"QColorDialog", "&HTML:", "HTML(&H):"},
        };
        for (const Word& w : words)
            if (qstrcmp(context, w.context) == 0 && qstrcmp(source, w.source) == 0) return QString::fromUtf8(w.japanese);
        return {};
    }
};

}  // namespace

bool LoadToolkitTexts(QTranslator& texts) {
    return texts.load(JapaneseLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

const QLocale& JapaneseLocale() {
    static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    return japanese;
}

QFont ToolkitFont() {
    QFont font = QApplication::font();
    const Face face = MatchFace("MS UI Gothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS, FW_NORMAL, false,
                                QFontInfo(font).pixelSize());
    if (!face.family.isEmpty()) font.setFamilies({face.family});
    return font;
}

void PrepareToolkit(QApplication& app) {
    // The file and colour dialogs keep their history, last directory and
    // custom colours in ~/.config/QtProject.conf.  The program's only
    // settings file is its own: Qt's user settings go where no file can be
    // made, and none is read from there either.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    // Widgets, spin boxes and file types follow the default locale.
    QLocale::setDefault(JapaneseLocale());
    auto* texts = new QTranslator(&app);
    if (LoadToolkitTexts(*texts)) QApplication::installTranslator(texts);
    // Installed last, asked first.
    QApplication::installTranslator(new MissingWords(&app));
    QApplication::setFont(ToolkitFont());
}

}  // namespace px
