#pragma once
// The audio extraction dialog: converts the merge's audio file into the
// working WAV file the mixer reads ("mix_newaudio.wav" in the working
// folder), with an encoder of its own and a gauge, and closes itself once
// the conversion has ended.
//
// The merge shows it modally after setting `source`, then asks converted():
// only a conversion that ran to its end without a failure and left the file
// counts. A refused file keeps the dialog open, idle, until Cancel.

#include "engine/records.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QProgressBar;
class QPushButton;
class QTimer;
class TFFEncoder;

class Textractnewaudio : public QDialog {
    Q_OBJECT
public:
    explicit Textractnewaudio(QWidget* parent = nullptr);
    ~Textractnewaudio() override;

    // Loads the media libraries into the dialog's encoder unless they are
    // loaded already, trying each folder in turn; when all fail shows "load
    // DLL error!" (empty caption, error icon) and returns false. The program
    // goes on either way.
    bool ensureLibraries(const QStringList& folders);

    // The audio file to convert; set before each showing.
    QString source;
    // Where the conversion writes: the working folder + "mix_newaudio.wav".
    QString target() const;

    // The last showing converted source completely into target().
    bool converted() const { return state_ == State::Converted; }

    TFFEncoder& FFVCL;
    QProgressBar* Gauge1 = nullptr; // 0..100
    QPushButton* Button1 = nullptr; // "Cancel", also Escape
    QTimer* Timer1 = nullptr;       // 1 ms, one-shot: starts the conversion
    QTimer* Timer2 = nullptr;       // 1 ms, one-shot: closes the dialog

    // Handlers.
    void Timer1Timer();
    void Timer2Timer();
    void Button1Click();
    void FFVCLProgress(QObject* sender, PProgressInfo info);
    void FFVCLTerminate(QObject* sender, const TTerminateInfo& info);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    enum class State { Idle, Converting, Converted, Failed, Cancelled };
    bool startConversion();

    State state_ = State::Idle;
    bool taskFailed_ = false;
};
