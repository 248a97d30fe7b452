// The help window: one ordinary top-level window per help document, a text
// browser over the document with its contents and links, two buttons, and
// the keys of the help viewer (Tab and Enter through the links, Alt+Left
// back, Escape closes).  Nothing of it is remembered: a closed window is
// gone, the next one starts afresh.
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "qt_private.h"

namespace px {
namespace {

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(const QString& html, const QString& fallbackTitle) {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("PxHelpWindow"));
        view_ = new QTextBrowser(this);
        // Only the document's own anchors are followed: nothing is loaded
        // from elsewhere and nothing is handed to another program.
        view_->setOpenLinks(false);
        view_->setOpenExternalLinks(false);
        QFont font = QApplication::font();
        font.setPixelSize(15);
        view_->document()->setDefaultFont(font);
        view_->document()->setDocumentMargin(12);
        view_->setHtml(html);
        // The first place in the history, for the way back to the contents.
        view_->setSource(Top());
        connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) view_->setSource(url);
        });

        auto* contents = new QPushButton(QStringLiteral("目次(&C)"), this);
        auto* back = new QPushButton(QStringLiteral("戻る(&B)"), this);
        back->setEnabled(false);
        connect(contents, &QPushButton::clicked, this, [this] { ShowContents(); });
        connect(back, &QPushButton::clicked, view_, &QTextBrowser::backward);
        connect(view_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        for (QPushButton* button : {contents, back}) button->setAutoDefault(false);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contents);
        buttons->addWidget(back);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addLayout(buttons);
        layout->addWidget(view_, 1);

        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
        auto* backKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
        connect(backKey, &QShortcut::activated, view_, &QTextBrowser::backward);

        const QString title = view_->documentTitle();
        setWindowTitle(title.isEmpty() ? fallbackTitle : title);
        resize(560, 480);
        view_->setFocus();
    }

    // The contents are at the top; going there is a step of the history.
    void ShowContents() {
        view_->setSource(Top());
        view_->verticalScrollBar()->setValue(0);
        view_->setFocus();
    }

private:
    static QUrl Top() { return QUrl(QStringLiteral("#top")); }

    QTextBrowser* view_;
};

// The open help windows by document path.
QMap<QString, QPointer<HelpWindow>>& Open() {
    static QMap<QString, QPointer<HelpWindow>> open;
    return open;
}

}  // namespace

namespace qt {

bool ShowHelp(std::string_view path, std::string_view document) {
    if (QApplication::instance() == nullptr) return false;
    const QString key = QString::fromUtf8(path.data(), qsizetype(path.size()));
    QPointer<HelpWindow>& window = Open()[key];
    if (window.isNull()) {
        const QString name = key.mid(key.lastIndexOf('/') + 1);
        window = new HelpWindow(FromCp932(document), name);
        window->show();
        window->ShowContents();  // the page's own top, margin included
    } else {
        // Asked again for the index: the same window, back at its top.
        window->ShowContents();
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
    return true;
}

void CloseHelp() {
    for (const QPointer<HelpWindow>& window : Open())
        if (!window.isNull()) window->close();
    Open().clear();
}

}  // namespace qt
}  // namespace px
