/*
 * Locates the directory of the bundled help pages and shows those pages in a top-level window
 * built around a QTextBrowser. Each page is named by its context number in hexadecimal.
 * ShowContext loads the matching file when it exists; otherwise it writes a small fallback page
 * that names the context and links to index.html.
 */
#include "ui/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/qt_texts.h"

namespace delvane::ui {

QString FindHelpDirectory() {
    const QString program = QCoreApplication::applicationDirPath();
    // The candidates are tried in order and the first one holding index.html wins; canonicalPath
    // resolves the "..". An empty string means no help was found.
    for (const QString& candidate : {program + "/help", program + "/../share/delvane/help"}) {
        if (QFileInfo::exists(candidate + "/index.html")) return QDir(candidate).canonicalPath();
    }
    return QString();
}

// Lowercase hexadecimal without padding: context 0x1A2B gives "1a2b.html".
QString HelpPageName(std::uint32_t context) { return QString("%1.html").arg(context, 0, 16); }

HelpWindow::HelpWindow(QString directory) : QWidget(nullptr, Qt::Window), directory_(std::move(directory)) {
    setWindowTitle(Text(kStrHelpTitle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(true);
    // The search path lets relative links in the pages resolve against the help directory.
    browser_->setSearchPaths({directory_});
    layout->addWidget(browser_);
    resize(640, 520);
}

void HelpWindow::ShowContext(std::uint32_t context) {
    const QString page = HelpPageName(context);
    // An empty directory skips the file lookup and always leads to the fallback page.
    if (!directory_.isEmpty() && QFileInfo::exists(directory_ + "/" + page)) {
        browser_->setSource(QUrl::fromLocalFile(directory_ + "/" + page));
    } else {
        const QString index = QUrl::fromLocalFile(directory_ + "/index.html").toString();
        // The texts are HTML-escaped before insertion, and the context is printed in hex after a
        // literal "0x".
        browser_->setHtml(QString("<html><body><h2>%1</h2><p>0x%2</p><p><a href=\"%3\">%4</a></p></body></html>")
                              .arg(Text(kStrNoHelpTopic).toHtmlEscaped())
                              .arg(context, 0, 16)
                              .arg(index, Text(kStrHelpTitle).toHtmlEscaped()));
    }
    // Raising after showing brings a window that is already open to the front.
    show();
    raise();
}

void HelpWindow::ShowIndex() {
    browser_->setSource(QUrl::fromLocalFile(directory_ + "/index.html"));
    show();
    raise();
}

QString HelpWindow::CurrentText() const { return browser_->toPlainText(); }

}  // namespace delvane::ui
