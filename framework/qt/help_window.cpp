#include "framework/qt/help_window.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

namespace {

const QUrl homePage("qrc:/help/index.html");

QPointer<HelpWindow>& TheWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

QToolButton* NavigationButton(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus); // the keys stay with the page
    return button;
}

// The pixel size a picture of the page has in its file.
QSize NaturalSize(const QUrl& page, const QString& name) {
    QUrl url = page.resolved(QUrl(name));
    QString path = url.scheme() == "qrc" ? ":" + url.path() : url.toLocalFile();
    return QImageReader(path).size();
}

} // namespace

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Velmora help"));
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    back_ = NavigationButton(tr("Back"), this);
    forward_ = NavigationButton(tr("Forward"), this);
    home_ = NavigationButton(tr("Home"), this);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QToolButton::clicked, browser_, [this] { browser_->setSource(homePage); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { fitPictures(); });
    // The pictures follow the width of the page's view, whatever changes it (the layout
    // when the window first shows, the operator resizing it).
    browser_->viewport()->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(home_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(660, 600);
}

HelpWindow* HelpWindow::show(const QString& page, QWidget* asker) {
    QWidget* owner = asker ? asker->window() : nullptr;
    QPointer<HelpWindow>& window = TheWindow();
    if (!window)
        window = new HelpWindow;
    window->belongTo(owner);
    window->browser_->setFocus();
    const QString file = page.section('#', 0, 0);
    if (QFile::exists(file))
        window->browser_->setSource(QUrl("qrc" + page));
    else
        window->browser_->setPlainText(tr("There is no help page %1.").arg(page));
    window->QWidget::show();
    window->placed_ = true;
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow* HelpWindow::current() {
    return TheWindow().data();
}

void HelpWindow::closeAll() {
    if (HelpWindow* window = TheWindow().data())
        window->close();
}

void HelpWindow::belongTo(QWidget* owner) {
    if (owner == owner_)
        return;
    if (owner_)
        owner_->removeEventFilter(this);
    // A new parent hides the window and may move it: a window that has been on screen comes
    // back where it was (the dialog going may have hidden it already); one never shown yet
    // is placed by the window system.
    const QRect where = geometry();
    const bool wasShown = isVisible();
    setParent(owner, Qt::Window);
    if (placed_)
        setGeometry(where);
    owner_ = owner;
    if (qobject_cast<QDialog*>(owner))
        owner->installEventFilter(this);
    if (wasShown)
        QWidget::show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == browser_->viewport() && event->type() == QEvent::Resize)
        fitPictures();
    // The dialog that asked is going (its window is hidden before it is destroyed): the
    // help passes to the dialog's owner and stays open.
    if (watched == owner_ && event->type() == QEvent::Hide) {
        QWidget* next = owner_->parentWidget() ? owner_->parentWidget()->window() : nullptr;
        belongTo(next);
        QWidget::show();
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::fitPictures() {
    QTextDocument* document = browser_->document();
    const qreal room = browser_->viewport()->width() - 2 * document->documentMargin() - 8;
    if (room <= 0)
        return;
    struct Picture {
        int position, length;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.push_back({fragment.position(), fragment.length(),
                                    fragment.charFormat().toImageFormat()});
        }
    for (Picture& p : pictures) {
        const QSize natural = NaturalSize(browser_->source(), p.format.name());
        if (natural.isEmpty())
            continue;
        // Pictures narrower than the window keep their size; wider ones shrink to fit.
        const qreal width = std::min<qreal>(natural.width(), room);
        if (qFuzzyCompare(p.format.width(), width))
            continue;
        p.format.setWidth(width);
        p.format.setHeight(natural.height() * width / natural.width());
        QTextCursor cursor(document);
        cursor.setPosition(p.position);
        cursor.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(p.format);
    }
}
