#pragma once
// The progress dialog of the audio editor's block operations (mixing and
// converting a sound during a merge). The editor reports each block's
// progress; the dialog shows it modelessly, offers Cancel, and a 1 ms timer
// closes it once the editor is no longer busy.

#include <QDialog>

#include <functional>

class QProgressBar;
class QPushButton;
class QTimer;

class Tprocessing2 : public QDialog {
    Q_OBJECT
public:
    explicit Tprocessing2(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr; // "Cancel"
    QTimer* Timer1 = nullptr;       // 1 ms; closes the dialog when the editor is idle

    // Set by Cancel; the next block-progress report then aborts the
    // editor's operation. Cleared once the editor is idle again.
    bool abortRequested = false;

    // The audio editor plugs in here: whether an operation is under way, and
    // how to abort it. Without an editor nothing is ever busy.
    std::function<bool()> editorBusy;
    std::function<void()> abortOperation;

    // One block-progress report of the editor, percent 0..100.
    void blockProgress(int percent);
    // Button1.
    void Button1Click();
    // One tick of Timer1.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void updateTimer();
};
