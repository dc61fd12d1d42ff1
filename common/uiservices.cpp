#include "common/uiservices.h"

namespace {

// Answers every question with "no" and every dialog with "cancel", so that
// code running before the real services are installed never blocks.
class SilentUi final : public UiServices {
public:
    void message(const QString&, const QString&, MsgIcon) override {}
    bool confirm(const QString&, const QString&, MsgIcon) override { return false; }
    QStringList openFiles(const OpenFileRequest&) override { return {}; }
    QString saveFile(const SaveFileRequest&) override { return {}; }
    bool pickFolder(const QString&, const QString&, QString&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
};

SilentUi silent;
UiServices* current = &silent;

} // namespace

bool UiServices::report(const MessageReport& report) {
    message(report.text, report.caption, report.icon);
    return false;
}

UiServices& ui() {
    return *current;
}

void setUi(UiServices* services) {
    current = services ? services : &silent;
}
