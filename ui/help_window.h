// The help window: the bundled HTML pages, one per help context, opened at
// the context asked for; a context without a page shows a page that says so.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QTextBrowser;

namespace delvane::ui {

// Where the pages are: beside the program in a build, under share/ once
// installed.
QString FindHelpDirectory();
// The page of a help context ("70000.html" style names in hexadecimal).
QString HelpPageName(std::uint32_t context);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QString directory);
    void ShowContext(std::uint32_t context);
    void ShowIndex();
    QString CurrentText() const;
    const QString& Directory() const { return directory_; }

private:
    QString directory_;
    QTextBrowser* browser_;
};

}  // namespace delvane::ui
