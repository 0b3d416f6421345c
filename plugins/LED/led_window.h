#pragma once
// The window "台風LED": the figures typed in below, the page built from them shown above.

#include <QTextBrowser>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace Glimora {

// The browser control: shows a local page read as CP932; it follows no link and fetches nothing.
class LedBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit LedBrowser(QWidget* parent = nullptr);
    // "about:blank" or the full path of a local page.
    void Navigate(const QString& address);
    QString LocationURL() const { return location_; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString location_;
};

class LED : public QWidget {
    Q_OBJECT
public:
    explicit LED(QWidget* parent = nullptr);

    static LED* load();

public Q_SLOTS:
    void Form_Load();
    void Command1_Click();

private:
    LedBrowser* WebBrowser1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QPushButton* Command1;
};

// The page file: "\Glimora.html" in the plug-in's folder.
QString pageFilePath();

} // namespace Glimora
